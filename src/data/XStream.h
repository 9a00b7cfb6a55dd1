#pragma once

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "zef/lang/BeanProperty.h"

namespace folivex::data {

// A document that does not read as the stored form (malformed XML, an unknown or
// disallowed element, a value that does not parse, a reference that leads nowhere, a
// missing structural element).
class XStreamException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The serializer of one kind of file: the XML form of its records, with the types that the
// file may name. Records are written field by field in declaration order; shared objects
// (the empty optional, a layout's AutoFrameData shared by its copies, any other record,
// optional or page range met twice) are written once and then as a "reference" to the
// relative path of the first element. Reading fills each record field by name, starting
// from the zero value of every field.
class XStream {
 public:
  enum class Kind { PROJECT_FILE, CONFIGURATION_FILE };

  explicit XStream(Kind kind);

  Kind kind() const { return kind_; }
  // Whether the file may name this record alias ("projectData", "frameData" ...).
  bool allows(std::string_view alias) const { return allowed_.count(std::string(alias)) > 0; }

  // The document of one record of an allowed type; std::invalid_argument otherwise.
  std::string toXML(const zef::lang::Bean& root) const;
  // The record of the document's root element; XStreamException when it does not read.
  std::shared_ptr<zef::lang::Bean> fromXML(std::string_view xml) const;

  // Limits of one document against hand-made files that would exhaust memory.
  static constexpr std::size_t kMaxElements = 4'000'000;
  static constexpr std::size_t kMaxPagesPerDocument = 2'000'000;

 private:
  Kind kind_;
  std::set<std::string, std::less<>> allowed_;
};

}  // namespace folivex::data
