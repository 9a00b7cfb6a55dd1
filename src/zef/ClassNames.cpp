/*
 * Demangles a type's runtime name and cuts it at "::" into a simple name or a resource path. An
 * enclosing class becomes a folder just as a namespace does, since the parts look the same.
 */
#include "zef/ClassNames.h"

#include <QStringList>
#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace folivex::zef {

namespace {

// The namespace parts and the simple name, ignoring template arguments.
QStringList nameParts(const std::type_info& type) {
  QString name = qualifiedTypeName(type);
  // Cut before splitting, or the "::" inside an argument would split too: a::Box<b::C> gives a and
  // Box.
  const qsizetype angle = name.indexOf(QLatin1Char('<'));
  if (angle >= 0) name.truncate(angle);
  return name.split(QStringLiteral("::"), Qt::SkipEmptyParts);
}

}  // namespace

QString qualifiedTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc buffer, hence std::free; on failure the raw name is used
  // instead.
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        &std::free);
  return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

QString simpleTypeName(const std::type_info& type) {
  const QStringList parts = nameParts(type);
  return parts.isEmpty() ? QString() : parts.last();
}

QString resourceFolder(const std::type_info& type) {
  QStringList parts = nameParts(type);
  if (!parts.isEmpty()) parts.removeLast();
  return QStringLiteral(":/") + parts.join(QLatin1Char('/'));
}

}  // namespace folivex::zef
