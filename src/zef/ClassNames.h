#pragma once

#include <QString>
#include <typeinfo>

namespace folivex::zef {

// The full C++ name of a type ("folivex::tool::AppController").
QString qualifiedTypeName(const std::type_info& type);

// "AppController" of "folivex::tool::AppController".
QString simpleTypeName(const std::type_info& type);

// The resource folder of a type's namespace: ":/folivex/tool" for folivex::tool::AppController.
QString resourceFolder(const std::type_info& type);

}  // namespace folivex::zef
