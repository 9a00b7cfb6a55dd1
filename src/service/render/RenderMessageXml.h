#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folivex::service::render::detail {

// The XML form shared by the renderer's two message types: a root element holding one value
// element per field, in the serializer's document form (no declaration, two-space indentation,
// escaped text, an absent value left out).
std::string writeMessage(std::string_view root,
                         const std::vector<std::pair<std::string_view, std::optional<std::string>>>& fields);

// Reads such a document: the root element must be root, every child one of the names given, at
// most once, holding text only. Returns the texts by name (elements left out are missing).
// Throws std::invalid_argument naming the fault.
std::map<std::string, std::string> readMessage(std::string_view xml, std::string_view root,
                                               const std::vector<std::string_view>& names);

// The values inside the texts; each throws std::invalid_argument naming the element.
int readInt(const std::string& text, std::string_view element);
bool readBoolean(const std::string& text, std::string_view element);

}  // namespace folivex::service::render::detail
