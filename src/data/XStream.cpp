/*
 * Turns record objects into an XML document and back. Both directions run over the compile-time
 * field list from R::fields(): writeValue and readValue pick the stored form by the static type of
 * a member, so a change to one form must be made in both. ObjectWriter keeps the path of the open
 * element and replaces an object met again by a relative path to its first element; ObjectReader
 * walks such paths and finds the object it built there. XStream at the end picks the record type,
 * by dynamic_cast for writing and by root name for reading. Paths, objects and page totals last
 * for one document.
 */
#include "data/XStream.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <map>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "data/ProjectData.h"
#include "data/RecordSupport.h"
#include "tool/AppConfig.h"
#include "zef/lang/JavaNumbers.h"
#include "zef/lang/Utf8.h"
#include "zef/lang/XmlWriter.h"

namespace folivex::data {

namespace {

using detail::IsMap;
using detail::IsOptionalBox;
using detail::IsOptionalPtr;
using detail::IsSharedPtr;
using detail::IsStdOptional;
using detail::IsVector;
using zef::lang::Decimal;

// Declared without a body, so a record type that has no alias below fails to compile. The alias is
// the element name of a root or of an item in a list or map, and the value of the class attribute.
template <class R>
struct RecordAlias;
#define FOLIVEX_RECORD_ALIAS(Type, Alias)            \
  template <>                                        \
  struct RecordAlias<Type> {                         \
    static constexpr std::string_view value = Alias; \
  };
// readRecord and readFields take the alias of whatever record they are built for, so a type needs
// an entry here even when neither allow list in XStream names it, as with autoFrameData.
FOLIVEX_RECORD_ALIAS(ProjectData, "projectData")
FOLIVEX_RECORD_ALIAS(CropData, "cropData")
FOLIVEX_RECORD_ALIAS(GroupData, "groupData")
FOLIVEX_RECORD_ALIAS(PageData, "pageData")
FOLIVEX_RECORD_ALIAS(FrameData, "frameData")
FOLIVEX_RECORD_ALIAS(AutoFrameData, "autoFrameData")
FOLIVEX_RECORD_ALIAS(tool::AppConfig, "appConfig")
FOLIVEX_RECORD_ALIAS(tool::ReaderSettings, "readerSettings")
FOLIVEX_RECORD_ALIAS(CropSettings, "cropSettings")
FOLIVEX_RECORD_ALIAS(tool::ProjectSettings, "projectSettings")
#undef FOLIVEX_RECORD_ALIAS

// Every empty optional is one object, whatever its value type.
const char kEmptyOptionalIdentity = 0;

// ===================================================================== writing

class ObjectWriter {
 public:
  // One counter map for the document level, so that start() has a parent to count in even for the
  // root.
  ObjectWriter() { childCounts_.emplace_back(); }

  // Opens an element and extends the path by one step. The first child of a name gets the bare
  // name and later ones a 1-based index: three "entry" siblings become entry, entry[2] and
  // entry[3]. ObjectReader::referenced counts in the same way.
  void start(std::string_view name) {
    int n = ++childCounts_.back()[std::string(name)];
    path_.push_back(n > 1 ? std::string(name) + "[" + std::to_string(n) + "]" : std::string(name));
    // Has to follow the count above, which belongs to the parent; from here on back() holds the
    // counts for children of the new element.
    childCounts_.emplace_back();
    xml_.startElement(name);
  }

  // Undoes the two pushes of start(). A missing or extra call would shift the paths of all later
  // elements, and references written from them would lead elsewhere.
  void end() {
    xml_.endElement();
    path_.pop_back();
    childCounts_.pop_back();
  }

  void text(std::string_view value) { xml_.setValue(value); }

  void value(std::string_view name, std::string_view value) {
    start(name);
    text(value);
    end();
  }

  // Starts the element of an object that may be shared. When the object was written before,
  // the element becomes a reference to the first one, is closed, and false is returned.
  bool startShared(std::string_view name, const void* identity, std::string_view classAlias = {}) {
    // The element is opened before the lookup because a relative path begins at the referring
    // element itself, so path_ must already include it.
    start(name);
    // Written on references too: readRecord checks the class before it looks at the reference, and
    // fails if a required class is missing.
    if (!classAlias.empty()) xml_.addAttribute("class", classAlias);
    // The key is a bare address, so the objects must stay alive and in place until the document is
    // finished.
    auto it = written_.find(identity);
    if (it != written_.end()) {
      xml_.addAttribute("reference", relativePath(path_, it->second));
      // The element is closed here, so a caller that gets false must return without calling end().
      end();
      return false;
    }
    // Stored before the content is written. An object that contains itself further down then finds
    // its own path and becomes a reference instead of recursing without end.
    written_.emplace(identity, path_);
    return true;
  }

  std::string finish() { return xml_.finish(); }

  // A file must read back: the reader's bounds on page ranges hold for what is written too.
  void countPages(const PagesRange& range) {
    const auto& pages = range.getPages();
    // Comparing just the last page relies on getPages() being in ascending order.
    if (!pages.empty() && *pages.rbegin() > PagesRange::kMaxStoredPage) {
      throw std::invalid_argument("A project file holds pages up to " + std::to_string(PagesRange::kMaxStoredPage) +
                                  "; page " + std::to_string(*pages.rbegin()) + " cannot be stored");
    }
    // A range met again becomes a reference before writeValue gets here, so a shared range counts
    // once. The reader counts the same way.
    pages_ += pages.size();
    if (pages_ > XStream::kMaxPagesPerDocument) {
      throw std::invalid_argument("A project file holds at most " + std::to_string(XStream::kMaxPagesPerDocument) +
                                  " pages in all its page ranges");
    }
  }

 private:
  // Climbs from the referring element to the deepest common ancestor, then descends. From a/b/c to
  // a/d[2] one step is common, two remain on the left and one on the right, which gives
  // ../../d[2]. The result is not empty in use, since a newly opened element never has the path of
  // an earlier one.
  static std::string relativePath(const std::vector<std::string>& from, const std::vector<std::string>& to) {
    std::size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
    std::string out;
    for (std::size_t i = common; i < from.size(); ++i) out += out.empty() ? ".." : "/..";
    for (std::size_t i = common; i < to.size(); ++i) {
      if (!out.empty()) out += "/";
      out += to[i];
    }
    return out;
  }

  zef::lang::XmlWriter xml_;
  std::vector<std::string> path_;
  // Holds one map more than path_ has steps; the last one counts the children of the open element
  // by name.
  std::vector<std::map<std::string, int>> childCounts_;
  // Address of a written object to the path of its first element. The path is a copy, because
  // path_ goes on changing.
  std::unordered_map<const void*, std::vector<std::string>> written_;
  std::size_t pages_ = 0;
};

// Declared ahead because the functions call each other: writeValue reaches writeRecord, which
// comes back here through writeFields.
template <class T>
void writeValue(ObjectWriter& out, std::string_view name, const T& v);

// The comma fold runs left to right, so elements appear in the order of R::fields().
template <class R>
void writeFields(ObjectWriter& out, const R& record) {
  std::apply([&](const auto&... f) { (writeValue(out, f.name, record.*(f.member)), ...); }, R::fields());
}

// A null record produces no element at all. On reading, the absent element leaves the member at
// its zero value, or fails if the field is flagged as required.
template <class R>
void writeRecord(ObjectWriter& out, std::string_view name, const std::shared_ptr<R>& record,
                 std::string_view classAlias = {}) {
  if (!record) return;
  if (!out.startShared(name, record.get(), classAlias)) return;
  writeFields(out, *record);
  out.end();
}

// The element name carries the key type, and readKey insists on it. Another key type needs a
// branch in both functions.
template <class K>
void writeKey(ObjectWriter& out, const K& key) {
  if constexpr (std::is_same_v<K, std::int32_t>) {
    out.value("int", std::to_string(key));
  } else {
    static_assert(std::is_same_v<K, std::string>);
    out.value("string", key);
  }
}

// Chooses the stored form by the static type. The branches for page ranges and boxed optionals
// stand before the one for shared pointers, which treats whatever is left as a pointer to a
// record.
template <class T>
void writeValue(ObjectWriter& out, std::string_view name, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    out.value(name, v ? "true" : "false");
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    out.value(name, std::to_string(v));
  } else if constexpr (std::is_same_v<T, float>) {
    out.value(name, zef::lang::floatToString(v));
  } else if constexpr (std::is_same_v<T, double>) {
    out.value(name, zef::lang::doubleToString(v));
  } else if constexpr (std::is_same_v<T, std::string>) {
    out.value(name, v);
  } else if constexpr (std::is_same_v<T, Decimal>) {
    out.value(name, v.toString());
  } else if constexpr (std::is_enum_v<T>) {
    out.value(name, enumName(v));
  } else if constexpr (IsStdOptional<T>::value) {
    // An empty std::optional leaves no element, so for this type the presence of the element is
    // the presence of the value.
    if (v.has_value()) writeValue(out, name, *v);
  } else if constexpr (std::is_same_v<T, std::shared_ptr<PagesRange>>) {
    if (!v || !out.startShared(name, v.get())) return;
    out.countPages(*v);
    out.text(v->toString());
    out.end();
  } else if constexpr (IsOptionalPtr<T>::value) {
    using Value = typename IsOptionalPtr<T>::Inner;
    if (!v) return;
    // An empty box is identified by the common marker instead of its own address. The first empty
    // optional in a document is thus an element without children, and a later one is a reference
    // to it, even if its value type differs.
    const void* identity = v->isEmpty() ? static_cast<const void*>(&kEmptyOptionalIdentity) : v.get();
    if (!out.startShared(name, identity)) return;
    // The element is called "value" whatever it holds, so the class attribute has to name the
    // type; the reader demands it here.
    if (v->isPresent()) writeRecord(out, "value", v->get(), RecordAlias<Value>::value);
    out.end();
  } else if constexpr (IsSharedPtr<T>::value) {
    writeRecord(out, name, v);
  } else if constexpr (IsVector<T>::value) {
    using Item = typename T::value_type;
    // The identity is the address of the member itself. It comes up once because the record around
    // it is written once, which fits the reader, where a list or map may not be a reference.
    if (!out.startShared(name, &v)) return;
    for (const auto& item : v) {
      if constexpr (std::is_same_v<Item, std::string>) {
        out.value("string", item);
      } else {
        using R = typename IsSharedPtr<Item>::Inner;
        if (!item) {
          out.start("null");
          out.end();
        } else {
          writeRecord(out, RecordAlias<R>::value, item);
        }
      }
    }
    out.end();
  } else if constexpr (IsMap<T>::value) {
    using R = typename IsSharedPtr<typename T::mapped_type>::Inner;
    if (!out.startShared(name, &v)) return;
    for (const auto& [key, value] : v) {
      // An entry holds exactly two elements, first the key and then the value; the reader relies
      // on both the number and the order.
      out.start("entry");
      writeKey(out, key);
      if (!value) {
        out.start("null");
        out.end();
      } else {
        writeRecord(out, RecordAlias<R>::value, value);
      }
      out.end();
    }
    out.end();
  } else {
    // The condition depends on T, so it fires when a field of an unhandled type is compiled and
    // not before.
    static_assert(sizeof(T) == 0, "no stored form for this field type");
  }
}

// ===================================================================== reading

struct ReadObject {
  // The static type is erased here but ownership is kept. The type beside it must be compared
  // before the pointer is cast back.
  std::shared_ptr<const void> pointer;
  std::type_index type;
  // Lets an empty optional be referenced from a field with another value type, where comparing
  // types would fail.
  bool emptyOptional = false;
};

// Builds the objects of one document in document order. A reference can therefore reach elements
// already read, or records still being read around it, but nothing further on. It holds pugixml
// node addresses, so the parsed document must outlive it and stay unchanged.
class ObjectReader {
 public:
  explicit ObjectReader(const XStream& xStream) : xStream_(xStream) {}

  [[noreturn]] void fail(const pugi::xml_node& node, const std::string& message) const {
    throw XStreamException(message + " at " + pathOf(node));
  }

  // Gives the place of an error in the step notation of the writer, such as /projectData/x[2]. The
  // walk stops at the document node, which is not an element. Counting siblings is linear, which
  // is acceptable because this runs on failure.
  static std::string pathOf(pugi::xml_node node) {
    std::vector<std::string> steps;
    for (; node && node.type() == pugi::node_element; node = node.parent()) {
      int index = 1;
      for (auto s = node.previous_sibling(node.name()); s; s = s.previous_sibling(node.name())) ++index;
      steps.push_back(index > 1 ? std::string(node.name()) + "[" + std::to_string(index) + "]" : node.name());
    }
    std::string out;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) out += "/" + *it;
    return out.empty() ? "/" : out;
  }

  void checkAllowed(const pugi::xml_node& node, std::string_view alias) const {
    if (!xStream_.allows(alias)) fail(node, "Type '" + std::string(alias) + "' is not allowed in this file");
  }

  // The unescaped text of a value element; elements inside it fail.
  std::string textOf(const pugi::xml_node& node) const {
    std::string raw;
    for (auto child : node.children()) {
      if (child.type() == pugi::node_pcdata) {
        // The parser leaves entities in ordinary text unresolved, so they are expanded here. CDATA
        // is literal and is taken as it stands. A value may be split over several text nodes,
        // hence the appending.
        raw += unescape(node, child.value());
      } else if (child.type() == pugi::node_cdata) {
        raw += child.value();
      } else if (child.type() == pugi::node_element) {
        fail(child, "Unexpected element '" + std::string(child.name()) + "' inside a value");
      }
    }
    return raw;
  }

  // Only element children count; text between them must be white space.
  std::vector<pugi::xml_node> elementsOf(const pugi::xml_node& node) const {
    std::vector<pugi::xml_node> out;
    for (auto child : node.children()) {
      if (child.type() == pugi::node_element) {
        out.push_back(child);
      } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        std::string_view text = child.value();
        // Indentation arrives as text nodes because fromXML asks the parser to keep white space,
        // so it has to be let through here.
        if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) fail(node, "Unexpected text");
      }
    }
    return out;
  }

  // For the forms that have no shared identity: plain values, keys, lists and maps.
  void noReference(const pugi::xml_node& node) const {
    if (node.attribute("reference")) fail(node, "Unexpected reference");
  }

  void remember(const pugi::xml_node& node, ReadObject object) {
    objects_.insert_or_assign(node.internal_object(), std::move(object));
  }

  // The object read at the element that a "reference" attribute names.
  const ReadObject& referenced(const pugi::xml_node& node) const {
    std::string_view path = node.attribute("reference").value();
    pugi::xml_node target = node;
    std::size_t steps = 0;
    std::size_t start = 0;
    if (path.empty()) fail(node, "Empty reference");
    // The bound includes path.size() so that a trailing slash yields one more, empty step, which
    // matches no child and fails.
    while (start <= path.size()) {
      std::size_t slash = path.find('/', start);
      std::string_view step = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
      if (++steps > 64) fail(node, "Reference path too long");
      if (step == "..") {
        target = target.parent();
        // Climbing past the root would land on the document node, which is not an element and
        // holds no object.
        if (!target || target.type() != pugi::node_element) fail(node, "Reference leads nowhere");
      } else {
        std::string name(step);
        long index = 1;
        if (auto open = step.find('['); open != std::string_view::npos) {
          // The closing bracket comes after the opening one, so this check also keeps step.size()
          // - open - 2 from wrapping. For d[2] the size is 4 and open is 1, which leaves the
          // single character 2.
          if (step.back() != ']') fail(node, "Malformed reference");
          name = std::string(step.substr(0, open));
          std::string_view digits = step.substr(open + 1, step.size() - open - 2);
          auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
          // The whole bracket content must be a number. A minus sign would parse, so values below
          // 1 are refused before the subtraction further down.
          if (ec != std::errc() || ptr != digits.data() + digits.size() || index < 1) fail(node, "Malformed reference");
        }
        const auto& named = childrenNamed(target, name);
        if (static_cast<std::size_t>(index) > named.size()) fail(node, "Reference leads nowhere");
        target = named[static_cast<std::size_t>(index) - 1];
      }
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
    // References are not remembered themselves, so a path must name the element where the object
    // was written out, not another reference to it. A path to an element not yet read fails here
    // as well.
    auto it = objects_.find(target.internal_object());
    if (it == objects_.end()) fail(node, "Reference to an element that holds no object");
    return it->second;
  }

  // The element children of a node with the given name, in document order. Indexed once
  // per node, so that many references into one long list stay cheap.
  const std::vector<pugi::xml_node>& childrenNamed(const pugi::xml_node& parent, const std::string& name) const {
    auto [it, added] = childIndex_.try_emplace(parent.internal_object());
    if (added) {
      for (auto child : parent.children()) {
        if (child.type() == pugi::node_element) it->second[child.name()].push_back(child);
      }
    }
    // Gives the returned reference something lasting to bind to when no child has the name.
    static const std::vector<pugi::xml_node> none;
    auto named = it->second.find(name);
    return named == it->second.end() ? none : named->second;
  }

  template <class T>
  std::shared_ptr<T> referencedAs(const pugi::xml_node& node) const {
    const ReadObject& object = referenced(node);
    // The types must be identical; a base or derived type does not match. This comparison is what
    // makes the static cast below valid.
    if (object.type != std::type_index(typeid(T))) fail(node, "Reference to an object of another type");
    // Records and page ranges are created as non-const objects and are const just in storage, so
    // removing const is allowed.
    return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(object.pointer));
  }

  void countPages(const pugi::xml_node& node, std::size_t pages) {
    pages_ += pages;
    if (pages_ > XStream::kMaxPagesPerDocument) fail(node, "Too many pages in page ranges");
  }

  template <class R>
  std::shared_ptr<R> readRecord(const pugi::xml_node& node, bool classRequired = false) {
    constexpr std::string_view alias = RecordAlias<R>::value;
    if (auto cls = node.attribute("class")) {
      std::string_view named = cls.value();
      // A class attribute is optional for most callers, but when present it must equal the alias
      // of the type that the field expects; it cannot select another type.
      if (named != alias) fail(node, "Unexpected class '" + std::string(named) + "'");
      checkAllowed(node, named);
    } else if (classRequired) {
      fail(node, "Missing class attribute");
    }
    if (node.attribute("reference")) return referencedAs<R>(node);
    auto record = std::make_shared<R>(ZeroFields{});
    // Remembered before its fields are read, so that an element inside can refer back to the
    // enclosing record, as the writer does for cycles. Such a reference yields a record that is
    // still partly filled.
    remember(node, ReadObject{record, std::type_index(typeid(R))});
    readFields(node, *record);
    return record;
  }

  // Matches children to fields by name, so their order in the document does not matter. Unknown
  // and repeated names fail, and a field without an element keeps the value that ZeroFields gave
  // it.
  template <class R>
  void readFields(const pugi::xml_node& node, R& record) {
    constexpr auto fields = R::fields();
    constexpr std::size_t count = std::tuple_size_v<decltype(fields)>;
    std::array<bool, count> seen{};
    for (const auto& child : elementsOf(node)) {
      std::string_view name = child.name();
      bool matched = false;
      // Runs the inner lambda for each field index in turn. Its return skips just one field, and
      // once matched is set the remaining ones do nothing.
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
              const auto& f = std::get<I>(fields);
              if (matched || f.name != name) return;
              matched = true;
              if (seen[I]) fail(child, "Field '" + std::string(name) + "' given twice");
              seen[I] = true;
              readValue(child, record.*(f.member));
            }(),
            ...);
      }(std::make_index_sequence<count>{});
      if (!matched) {
        fail(child, "No field '" + std::string(name) + "' in " + std::string(RecordAlias<R>::value));
      }
    }
    // Required fields can be judged only after all children were seen, since they may come in any
    // order.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (
          [&] {
            const auto& f = std::get<I>(fields);
            if ((f.flags & kFieldRequired) && !seen[I]) {
              fail(node, "Missing element '" + std::string(f.name) + "'");
            }
          }(),
          ...);
    }(std::make_index_sequence<count>{});
  }

  template <class K>
  K readKey(const pugi::xml_node& node) {
    noReference(node);
    if constexpr (std::is_same_v<K, std::int32_t>) {
      if (std::string_view(node.name()) != "int") fail(node, "Expected an int key");
      std::int32_t key = 0;
      readValue(node, key);
      return key;
    } else {
      if (std::string_view(node.name()) != "string") fail(node, "Expected a string key");
      return textOf(node);
    }
  }

  // Counterpart of writeValue with the same branch order. Parse errors of the value types are
  // turned into an XStreamException that names the element.
  template <class T>
  void readValue(const pugi::xml_node& node, T& target) {
    if constexpr (std::is_same_v<T, bool>) {
      noReference(node);
      std::string text = textOf(node);
      if (text == "true") {
        target = true;
      } else if (text == "false") {
        target = false;
      } else {
        fail(node, "Not a boolean: '" + text + "'");
      }
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      noReference(node);
      std::string text = textOf(node);
      const std::optional<std::int32_t> value = zef::lang::parseInt(text);
      if (!value) fail(node, "Not an int: '" + text + "'");
      target = *value;
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
      noReference(node);
      std::string text = textOf(node);
      std::optional<T> value;
      if constexpr (std::is_same_v<T, float>) {
        value = zef::lang::parseFloat(text);
      } else {
        value = zef::lang::parseDouble(text);
      }
      if (!value) fail(node, "Not a number: '" + text + "'");
      target = *value;
    } else if constexpr (std::is_same_v<T, std::string>) {
      noReference(node);
      target = textOf(node);
    } else if constexpr (std::is_same_v<T, Decimal>) {
      noReference(node);
      std::string text = textOf(node);
      try {
        target = Decimal::parse(text);
      } catch (const std::invalid_argument&) {
        fail(node, "Not a decimal: '" + text + "'");
      }
    } else if constexpr (std::is_enum_v<T>) {
      noReference(node);
      std::string text = textOf(node);
      int ordinal = EnumTraits<T>::info().ordinalOf(text);
      if (ordinal < 0) fail(node, "No constant '" + text + "' in " + EnumTraits<T>::info().typeName);
      // Valid as long as the enumerators are numbered like the ordinals that ordinalOf returns.
      target = static_cast<T>(ordinal);
    } else if constexpr (IsStdOptional<T>::value) {
      typename IsStdOptional<T>::Inner inner{};
      readValue(node, inner);
      target = std::move(inner);
    } else if constexpr (std::is_same_v<T, std::shared_ptr<PagesRange>>) {
      if (node.attribute("reference")) {
        target = referencedAs<PagesRange>(node);
        return;
      }
      std::string text = textOf(node);
      try {
        target = std::make_shared<PagesRange>(PagesRange::CONVERTER.fromString(text));
      } catch (const PagesRangeError& e) {
        fail(node, std::string(e.what()) + " (" + e.cause() + ")");
      }
      // Reached for ranges written out in full; a reference returned earlier and adds nothing to
      // the total.
      countPages(node, target->getPages().size());
      remember(node, ReadObject{target, std::type_index(typeid(PagesRange))});
    } else if constexpr (IsOptionalPtr<T>::value) {
      using Value = typename IsOptionalPtr<T>::Inner;
      using Box = Optional<Value>;
      if (node.attribute("reference")) {
        const ReadObject& object = referenced(node);
        if (object.emptyOptional) {
          // The referenced empty box may belong to another value type, so its pointer is not
          // reused and this type's own empty box is taken.
          target = Box::empty();
        } else if (object.type == std::type_index(typeid(Box))) {
          target = std::static_pointer_cast<const Box>(object.pointer);
        } else {
          fail(node, "Reference to an object of another type");
        }
        return;
      }
      auto children = elementsOf(node);
      if (children.empty()) {
        target = Box::empty();
      } else if (children.size() == 1 && std::string_view(children[0].name()) == "value") {
        target = Box::of(readRecord<Value>(children[0], true));
      } else {
        fail(node, "An optional holds one element 'value'");
      }
      // Unlike a record, the box is remembered last, because Box::of needs the finished value.
      remember(node, ReadObject{target, std::type_index(typeid(Box)), target->isEmpty()});
    } else if constexpr (IsSharedPtr<T>::value) {
      target = readRecord<typename IsSharedPtr<T>::Inner>(node);
    } else if constexpr (IsVector<T>::value) {
      using Item = typename T::value_type;
      noReference(node);
      target.clear();
      for (const auto& child : elementsOf(node)) {
        if constexpr (std::is_same_v<Item, std::string>) {
          if (std::string_view(child.name()) != "string") fail(child, "Expected a string element");
          noReference(child);
          target.push_back(textOf(child));
        } else {
          using R = typename IsSharedPtr<Item>::Inner;
          if (std::string_view(child.name()) != RecordAlias<R>::value) {
            fail(child, "Expected an element '" + std::string(RecordAlias<R>::value) + "'");
          }
          // The record may lack a class attribute here, in which case readRecord would not consult
          // the allow list, so the element name is checked instead.
          checkAllowed(child, RecordAlias<R>::value);
          target.push_back(readRecord<R>(child));
        }
      }
    } else if constexpr (IsMap<T>::value) {
      using R = typename IsSharedPtr<typename T::mapped_type>::Inner;
      noReference(node);
      target.clear();
      for (const auto& entry : elementsOf(node)) {
        if (std::string_view(entry.name()) != "entry") fail(entry, "Expected an element 'entry'");
        auto parts = elementsOf(entry);
        if (parts.size() != 2) fail(entry, "An entry holds a key and a value");
        auto key = readKey<typename T::key_type>(parts[0]);
        if (std::string_view(parts[1].name()) != RecordAlias<R>::value) {
          fail(parts[1], "Expected an element '" + std::string(RecordAlias<R>::value) + "'");
        }
        checkAllowed(parts[1], RecordAlias<R>::value);
        // When a key occurs twice, the later entry replaces the earlier one.
        target.insert_or_assign(std::move(key), readRecord<R>(parts[1]));
      }
    } else {
      static_assert(sizeof(T) == 0, "no stored form for this field type");
    }
  }

  template <class R>
  std::shared_ptr<zef::lang::Bean> readRootAs(const pugi::xml_node& root) {
    return readRecord<R>(root);
  }

 private:
  // Expands the five named XML entities and numeric references. For #x41 between & and ; the
  // digits are 41 in base 16, so cp is 65 and the letter A is appended.
  std::string unescape(const pugi::xml_node& node, std::string_view raw) const {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      char c = raw[i];
      if (c != '&') {
        out += c;
        continue;
      }
      std::size_t semi = raw.find(';', i);
      // Allows at most 11 characters between & and ;, so a stray & does not take a distant
      // semicolon as its end.
      if (semi == std::string_view::npos || semi - i > 12) fail(node, "Malformed entity");
      std::string_view entity = raw.substr(i + 1, semi - i - 1);
      // The loop increment then moves past the semicolon.
      i = semi;
      if (entity == "amp") {
        out += '&';
      } else if (entity == "lt") {
        out += '<';
      } else if (entity == "gt") {
        out += '>';
      } else if (entity == "quot") {
        out += '"';
      } else if (entity == "apos") {
        out += '\'';
      } else if (entity.size() > 1 && entity[0] == '#') {
        bool hex = entity[1] == 'x';
        std::string_view digits = entity.substr(hex ? 2 : 1);
        std::uint32_t cp = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        // Overflow shows up in ec, and trailing characters in ptr. Surrogates and values above
        // 0x10FFFF are no Unicode scalar values and have no valid UTF-8 form.
        if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
          fail(node, "Malformed character reference");
        }
        zef::lang::appendUtf8(out, cp);
      } else {
        fail(node, "Unknown entity '&" + std::string(entity) + ";'");
      }
    }
    return out;
  }



  const XStream& xStream_;
  // Keyed by the address of the pugixml node where the object was written out.
  std::unordered_map<const void*, ReadObject> objects_;
  // Mutable because it is a cache filled during const lookups.
  mutable std::unordered_map<const void*, std::unordered_map<std::string, std::vector<pugi::xml_node>>> childIndex_;
  std::size_t pages_ = 0;
};

// Returns false just for a record of another type, so that toXML can try the next one. A matching
// type that the file may not name throws instead, which ends the search.
template <class R>
bool tryWriteRoot(const zef::lang::Bean& root, const XStream& xStream, std::string& out) {
  const R* record = dynamic_cast<const R*>(&root);
  if (!record) return false;
  if (!xStream.allows(RecordAlias<R>::value)) {
    throw std::invalid_argument("Type '" + std::string(RecordAlias<R>::value) + "' is not allowed in this file");
  }
  ObjectWriter writer;
  // The root is held by the caller; a non-owning pointer serves as its identity.
  std::shared_ptr<const R> alias(std::shared_ptr<const R>(), record);
  writeRecord(writer, RecordAlias<R>::value, alias);
  out = writer.finish();
  return true;
}

}  // namespace

// The names decide which records may be a root and which may be named by list items, map values
// and class attributes.
XStream::XStream(Kind kind) : kind_(kind) {
  if (kind == Kind::PROJECT_FILE) {
    allowed_ = {"projectData", "cropData", "groupData", "pagesRange", "pageData", "frameData"};
  } else {
    allowed_ = {"appConfig", "readerSettings", "cropSettings", "projectSettings"};
  }
}

// The chain stops at the first type that matches. A new root type needs an entry here, a branch in
// fromXML, an alias and a place in an allow list.
std::string XStream::toXML(const zef::lang::Bean& root) const {
  std::string out;
  if (tryWriteRoot<ProjectData>(root, *this, out) || tryWriteRoot<tool::AppConfig>(root, *this, out) ||
      tryWriteRoot<CropData>(root, *this, out) || tryWriteRoot<GroupData>(root, *this, out) ||
      tryWriteRoot<PageData>(root, *this, out) || tryWriteRoot<FrameData>(root, *this, out) ||
      tryWriteRoot<tool::ReaderSettings>(root, *this, out) || tryWriteRoot<CropSettings>(root, *this, out) ||
      tryWriteRoot<tool::ProjectSettings>(root, *this, out)) {
    return out;
  }
  throw std::invalid_argument("Type '" + root.beanInfo().typeName() + "' is not allowed in this file");
}

std::shared_ptr<zef::lang::Bean> XStream::fromXML(std::string_view xml) const {
  // Counted before parsing, so an oversized document costs no node memory. Closing tags, comments
  // and the like count too: an element with a separate end tag uses up two.
  if (static_cast<std::size_t>(std::count(xml.begin(), xml.end(), '<')) > kMaxElements) {
    throw XStreamException("Too many elements in the document");
  }
  // A UTF-8 reader sees malformed bytes as U+FFFD; texts read here are valid UTF-8 then,
  // and write back as they were read.
  std::string text = zef::lang::XmlWriter::toValidUtf8(xml);
  xml = text;
  pugi::xml_document document;
  // Entities are resolved by the reader itself, so that every character reference
  // (NUL included) reads back; no DTD is processed.
  unsigned flags = pugi::parse_cdata | pugi::parse_eol | pugi::parse_ws_pcdata;
  // White space is kept so that a string value made of blanks survives. A failure offset counts in
  // the repaired text, which can differ in length from the input.
  pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size(), flags, pugi::encoding_utf8);
  if (!parsed) {
    throw XStreamException(std::string("Malformed XML: ") + parsed.description() + " at offset " +
                           std::to_string(parsed.offset));
  }
  pugi::xml_node root;
  for (auto child : document.children()) {
    if (child.type() == pugi::node_element) {
      if (root) throw XStreamException("More than one root element");
      root = child;
    } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      if (std::string_view(child.value()).find_first_not_of(" \t\r\n") != std::string_view::npos) {
        throw XStreamException("Text outside the root element");
      }
    }
  }
  if (!root) throw XStreamException("No root element");

  ObjectReader reader(*this);
  std::string_view name = root.name();
  // Comes before the allow list check, which would let this name through in a project file.
  if (name == "pagesRange") reader.fail(root, "A page range is no record");
  reader.checkAllowed(root, name);
  if (root.attribute("reference")) reader.fail(root, "Unexpected reference");
  // The chain covers both kinds of file; checkAllowed above has already turned away names that
  // belong to the other kind.
  if (name == "projectData") return reader.readRootAs<ProjectData>(root);
  if (name == "cropData") return reader.readRootAs<CropData>(root);
  if (name == "groupData") return reader.readRootAs<GroupData>(root);
  if (name == "pageData") return reader.readRootAs<PageData>(root);
  if (name == "frameData") return reader.readRootAs<FrameData>(root);
  if (name == "appConfig") return reader.readRootAs<tool::AppConfig>(root);
  if (name == "readerSettings") return reader.readRootAs<tool::ReaderSettings>(root);
  if (name == "cropSettings") return reader.readRootAs<CropSettings>(root);
  if (name == "projectSettings") return reader.readRootAs<tool::ProjectSettings>(root);
  // Does not return, so no return statement is needed after it. It catches an allowed name that
  // has no branch above.
  reader.fail(root, "Unknown type '" + std::string(name) + "'");
}

// Built on the first call and shared afterwards; initialization of a local static is thread-safe
// in C++.
const XStream& ProjectData::X_STREAM() {
  static const XStream instance(XStream::Kind::PROJECT_FILE);
  return instance;
}

}  // namespace folivex::data

namespace folivex::tool {

const data::XStream& AppConfig::X_STREAM() {
  static const data::XStream instance(data::XStream::Kind::CONFIGURATION_FILE);
  return instance;
}

}  // namespace folivex::tool
