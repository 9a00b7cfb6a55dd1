// quillet: the page renderer. Started as
//   quillet BASE64(pdf path)                   page mode: one request line in, one response line out
//   quillet BASE64(pdf path) BASE64(output)    final-PDF mode: writes the output when the input ends
// Standard output carries protocol lines only; standard error one line per problem that kept the
// renderer from answering.
#include <fcntl.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "quillet/FinalPdf.h"
#include "quillet/PageRenderer.h"
#include "zef/ZEFUtils.h"

namespace {

int protocolFd = -1;

void problem(const std::string& text) {
  std::string line = "quillet: " + text;
  // One problem, one line: the client reads lines.
  for (char& c : line) {
    if (c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  line += '\n';
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
}

// Keeps standard output for the protocol alone: the protocol gets a descriptor of its own, and
// descriptor 1, where a library might print, goes nowhere.
bool takeStandardOutput() {
  protocolFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (protocolFd < 0) {
    return false;
  }
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0) {
    return false;
  }
  ::close(nowhere);
  return true;
}

bool writeLine(const std::string& text) {
  const std::string line = text + "\n";
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(protocolFd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      problem(std::string("cannot write a response: ") + std::strerror(errno));
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Lines end at a line feed; a carriage return before it is no part of the line.
bool readLine(std::string& line) {
  if (!std::getline(std::cin, line)) {
    return false;
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return true;
}

int pageMode(const std::string& pdfPath) {
  folivex::quillet::PageRenderer renderer(pdfPath);
  for (std::string line; readLine(line);) {
    if (!writeLine(renderer.renderLine(line).serialize())) {
      return 1;
    }
  }
  return 0;
}

int finalPdfMode(const std::string& pdfPath, const std::string& outputPath) {
  folivex::quillet::watchParent();
  // The client sends nothing; the end of the input is the signal to write, unless the input
  // ended because the client died. A dying process closes its files before its children are
  // handed to another parent, so the check waits a moment for that to show.
  for (std::string line; readLine(line);) {
  }
  for (int i = 0; i < 20 && !folivex::quillet::parentHasGone(); ++i) {
    ::usleep(1000);
  }
  if (folivex::quillet::parentHasGone()) {
    problem("the application has gone; the final PDF is not written");
    return 1;
  }
  try {
    folivex::quillet::writeFinalPdf(pdfPath, outputPath);
    return 0;
  } catch (const std::exception& error) {
    problem(std::string("cannot write the final PDF: ") + error.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A client that has gone away shows up as a failed write, which ends the loop cleanly.
  std::signal(SIGPIPE, SIG_IGN);
  spdlog::set_level(spdlog::level::off);
  std::ios::sync_with_stdio(false);
  if (!takeStandardOutput()) {
    problem(std::string("cannot set up standard output: ") + std::strerror(errno));
    return 2;
  }
  if (argc != 2 && argc != 3) {
    problem("usage: quillet BASE64-PDF-PATH [BASE64-OUTPUT-PATH]");
    return 2;
  }
  std::string pdfPath;
  std::string outputPath;
  try {
    pdfPath = folivex::zef::ZEFUtils::decodeBase64(argv[1]);
    if (argc == 3) {
      outputPath = folivex::zef::ZEFUtils::decodeBase64(argv[2]);
    }
  } catch (const std::exception& error) {
    problem(std::string("an argument is not Base64: ") + error.what());
    return 2;
  }
  try {
    return argc == 3 ? finalPdfMode(pdfPath, outputPath) : pageMode(pdfPath);
  } catch (const std::exception& error) {
    problem(error.what());
    return 1;
  }
}
