/*
 * Checks that renderer messages survive being written and read again. checkRenderMessageInput
 * wraps the chosen reader in a lambda, check runs it and sorts its exceptions, and roundTrip takes
 * over if a message came out. Messages read from XML are round-tripped through the line format
 * too.
 */
#include "support/RenderMessageCheck.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "service/render/PageImageRenderRequest.h"
#include "service/render/PageImageRenderResponse.h"

namespace folivex::test {

namespace {

using service::render::PageImageRenderRequest;
using service::render::PageImageRenderResponse;

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "renderer message invariant broken: %s\n", what.c_str());
  std::abort();
}

// A message that reads must write a line that reads back equal and writes the same.
template <class Message>
void roundTrip(const Message& first) {
  std::string line;
  try {
    line = first.serialize();
  } catch (const std::invalid_argument&) {
    return;  // a message that cannot travel (a path that is no UTF-8) is refused at writing
  }
  // The line is the unit of the protocol, so a break inside would split one message in two.
  if (line.find_first_of("\r\n") != std::string::npos) broken("a line break inside a line");
  try {
    const Message second = Message::deserialize(line);
    // Equality finds a field lost in writing; the text comparison below finds differences that
    // operator== does not look at.
    if (!(second == first)) broken("a message reads back different: " + first.toString() + " / " + second.toString());
    if (second.serialize() != line) broken("a message writes back different");
  } catch (const std::invalid_argument& e) {
    broken(std::string("a written line does not read: ") + e.what());
  }
}

template <class Message, class Read>
void check(Read&& read) {
  // The optional lets the message be built inside the try and used after it, without a default
  // constructor.
  std::optional<Message> message;
  try {
    message.emplace(read());
  } catch (const std::invalid_argument&) {
    // Refusing input this way is the expected failure. This handler must come before the one for
    // std::exception, its base class.
    return;
  } catch (const std::exception& e) {
    broken(std::string("reading failed with an unexpected exception: ") + e.what());
  }
  roundTrip(*message);
}

}  // namespace

void checkRenderMessageInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  // For example, a first byte of 6 gives 2, a request read from XML.
  switch (data[0] % 4) {
    case 0:
      check<PageImageRenderRequest>([&] { return PageImageRenderRequest::deserialize(text); });
      break;
    case 1:
      check<PageImageRenderResponse>([&] { return PageImageRenderResponse::deserialize(text); });
      break;
    case 2:
      check<PageImageRenderRequest>([&] { return PageImageRenderRequest::fromXml(text); });
      break;
    default:
      check<PageImageRenderResponse>([&] { return PageImageRenderResponse::fromXml(text); });
      break;
  }
}

}  // namespace folivex::test
