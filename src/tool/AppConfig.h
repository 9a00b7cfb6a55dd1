/*
 * Holds the settings that outlive a run: App reads them at start-up, keeps them in its data and
 * writes them back when it stops. The members are reached through accessors, or through the list
 * that fields() returns. Nothing here checks values, so order and duplicates in the lists are the
 * caller's business.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "data/Record.h"
#include "tool/ProjectSettings.h"
#include "tool/ReaderSettings.h"

namespace folivex::data {
class XStream;
}

namespace folivex::tool {

// The per-user configuration: the reader, the recent projects (most recent first), the
// view state of each project keyed by its file path, and two remembered folders.
class AppConfig : public zef::lang::Bean {
 public:
  using RecentProjects = std::vector<std::string>;
  using ProjectsSettings = std::map<std::string, std::shared_ptr<ProjectSettings>>;

  // The serializer of the configuration file.
  static const data::XStream& X_STREAM();

  // A default reader, no recent projects, no view states, no folders.
  AppConfig() : readerSettings_(std::make_shared<ReaderSettings>()) {}
  // Leaves readerSettings_ null, where the default constructor makes one; it has to be set before
  // the reader settings are used.
  explicit AppConfig(data::ZeroFields) {}

  const std::shared_ptr<ReaderSettings>& getReaderSettings() const { return readerSettings_; }
  void setReaderSettings(std::shared_ptr<ReaderSettings> v) { readerSettings_ = std::move(v); }
  // Gives the list itself, so a caller edits the configuration in place.
  RecentProjects& getRecentProjects() { return recentProjects_; }
  const RecentProjects& getRecentProjects() const { return recentProjects_; }
  // Also edited in place. Indexing with an unknown path inserts a null pointer, so look entries up
  // with find() when only reading.
  ProjectsSettings& getProjectsSettings() { return projectsSettings_; }
  const ProjectsSettings& getProjectsSettings() const { return projectsSettings_; }
  const std::optional<std::string>& getNewProjectPdfFolder() const { return newProjectPdfFolder_; }
  void setNewProjectPdfFolder(std::optional<std::string> v) { newProjectPdfFolder_ = std::move(v); }
  const std::optional<std::string>& getLastProjectFolder() const { return lastProjectFolder_; }
  void setLastProjectFolder(std::optional<std::string> v) { lastProjectFolder_ = std::move(v); }

  bool operator==(const AppConfig& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;
  const zef::lang::BeanInfo& beanInfo() const override;

  // Being a member, this can form pointers to the private fields. A field missing from the list
  // stays unknown to code that goes by it, so a new member needs an entry here too. Only
  // readerSettings carries kFieldRequired.
  static constexpr auto fields() {
    return std::make_tuple(data::field("readerSettings", &AppConfig::readerSettings_, data::kFieldRequired),
                           data::field("recentProjects", &AppConfig::recentProjects_),
                           data::field("projectsSettings", &AppConfig::projectsSettings_),
                           data::field("newProjectPdfFolder", &AppConfig::newProjectPdfFolder_),
                           data::field("lastProjectFolder", &AppConfig::lastProjectFolder_));
  }

 private:
  std::shared_ptr<ReaderSettings> readerSettings_;
  RecentProjects recentProjects_;
  ProjectsSettings projectsSettings_;
  // No value means that no folder is remembered, which differs from an empty text.
  std::optional<std::string> newProjectPdfFolder_;
  std::optional<std::string> lastProjectFolder_;
};

std::ostream& operator<<(std::ostream& out, const AppConfig& config);

}  // namespace folivex::tool
