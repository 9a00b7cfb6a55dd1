#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "data/CropData.h"
#include "data/FrameData.h"
#include "data/GroupData.h"
#include "data/PageData.h"
#include "data/PagesRange.h"
#include "data/Record.h"

namespace folivex::data {

class XStream;

// The whole state of one project. Page numbers are 1-based and checked against pagesCount.
// The groups partition 1..pagesCount; lookups use the first group whose range holds a page.
// A record read from a hand-made file may hold null cropData, excludePages or
// autoFrameBounds (their elements were missing); records made in code never do.
class ProjectData : public zef::lang::Bean {
 public:
  using Groups = std::vector<std::shared_ptr<GroupData>>;
  using CustomPages = std::map<std::int32_t, std::shared_ptr<PageData>>;

  class Builder;

  // The serializer of project files.
  static const XStream& X_STREAM();

  // Defaults: a new CropData, no paths, 0 pages, front/back and uniform bounds on, no
  // bounds, backAutoFrameBounds absent, no groups, no excluded or custom pages.
  ProjectData();
  explicit ProjectData(ZeroFields) {}

  static Builder builder();
  Builder toBuilder() const;

  const std::shared_ptr<CropData>& getCropData() const { return cropData_; }
  void setCropData(std::shared_ptr<CropData> v) { cropData_ = std::move(v); }
  const std::optional<std::string>& getPdfFilePath() const { return pdfFilePath_; }
  void setPdfFilePath(std::optional<std::string> v) { pdfFilePath_ = std::move(v); }
  const std::optional<std::string>& getPdfHashCode() const { return pdfHashCode_; }
  void setPdfHashCode(std::optional<std::string> v) { pdfHashCode_ = std::move(v); }
  std::int32_t getPagesCount() const { return pagesCount_; }
  void setPagesCount(std::int32_t v) { pagesCount_ = v; }
  bool isFrontBackPages() const { return frontBackPages_; }
  bool isUniformAutoFrameBounds() const { return uniformAutoFrameBounds_; }
  const std::shared_ptr<FrameData>& getAutoFrameBounds() const { return autoFrameBounds_; }
  void setAutoFrameBounds(std::shared_ptr<FrameData> v) { autoFrameBounds_ = std::move(v); }
  // Null: absent; otherwise an empty or a present optional.
  const OptionalPtr<FrameData>& getBackAutoFrameBounds() const { return backAutoFrameBounds_; }
  void setBackAutoFrameBounds(OptionalPtr<FrameData> v) { backAutoFrameBounds_ = std::move(v); }
  Groups& getGroups() { return groups_; }
  const Groups& getGroups() const { return groups_; }
  const std::shared_ptr<PagesRange>& getExcludePages() const { return excludePages_; }
  void setExcludePages(std::shared_ptr<PagesRange> v) { excludePages_ = std::move(v); }
  CustomPages& getCustomPages() { return customPages_; }
  const CustomPages& getCustomPages() const { return customPages_; }

  // Copies groups, excluded pages and custom layouts; shares cropData, autoFrameBounds and
  // the backAutoFrameBounds optional, which edits therefore replace, never change in place.
  std::shared_ptr<ProjectData> clone() const;

  // --- queries (page numbers checked first: "The validated expression is false") ---
  std::shared_ptr<GroupData> getGroupData(const std::string& name) const;  // NoValuePresentError
  std::string getPageGroup(std::int32_t page) const;                        // NoValuePresentError
  // The layout in effect: a custom page's own, else its group's front layout, or the back
  // layout for an even page under front/back mode. The stored object itself.
  std::shared_ptr<PageData> getPageData(std::int32_t page) const;
  bool isCustomPage(std::int32_t page) const;
  bool isExcludePage(std::int32_t page) const;

  // --- changes; each one either completes or, when it fails, leaves the record unchanged ---
  void setCustomPage(std::int32_t page, bool custom);
  void setExcludePage(std::int32_t page, bool exclude);
  bool updateFrontBackPages(bool value);
  bool onUniformAutoFrameBounds(std::int32_t page);
  bool offUniformAutoFrameBounds();
  // A missing page fails with "page is marked non-null but is null"; an unknown target
  // group with NoValuePresentError.
  bool updatePageGroup(std::optional<std::int32_t> page, const std::string& groupName, bool copyPageData);

  bool operator==(const ProjectData& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;
  const zef::lang::BeanInfo& beanInfo() const override;

  static constexpr auto fields() {
    return std::make_tuple(
        field("cropData", &ProjectData::cropData_), field("pdfFilePath", &ProjectData::pdfFilePath_),
        field("pdfHashCode", &ProjectData::pdfHashCode_), field("pagesCount", &ProjectData::pagesCount_),
        field("frontBackPages", &ProjectData::frontBackPages_, kFieldBeanReadOnly),
        field("uniformAutoFrameBounds", &ProjectData::uniformAutoFrameBounds_, kFieldBeanReadOnly),
        field("autoFrameBounds", &ProjectData::autoFrameBounds_),
        field("backAutoFrameBounds", &ProjectData::backAutoFrameBounds_), field("groups", &ProjectData::groups_),
        field("excludePages", &ProjectData::excludePages_), field("customPages", &ProjectData::customPages_));
  }

 private:
  const GroupData& pageGroup(std::int32_t page) const;

  std::shared_ptr<CropData> cropData_;
  std::optional<std::string> pdfFilePath_;
  std::optional<std::string> pdfHashCode_;
  std::int32_t pagesCount_ = 0;
  bool frontBackPages_ = false;
  bool uniformAutoFrameBounds_ = false;
  std::shared_ptr<FrameData> autoFrameBounds_;
  OptionalPtr<FrameData> backAutoFrameBounds_;
  Groups groups_;
  std::shared_ptr<PagesRange> excludePages_;
  CustomPages customPages_;

  friend class Builder;
};

// Every field but groups and customPages; unset fields take the defaults of ProjectData(),
// and every build() makes its own new CropData and excluded pages unless they were given.
class ProjectData::Builder {
 public:
  Builder() = default;
  Builder& cropData(std::shared_ptr<CropData> v) { data_.cropData_ = std::move(v); cropDataGiven_ = true; return *this; }
  Builder& pdfFilePath(std::optional<std::string> v) { data_.pdfFilePath_ = std::move(v); return *this; }
  Builder& pdfHashCode(std::optional<std::string> v) { data_.pdfHashCode_ = std::move(v); return *this; }
  Builder& pagesCount(std::int32_t v) { data_.pagesCount_ = v; return *this; }
  Builder& frontBackPages(bool v) { data_.frontBackPages_ = v; return *this; }
  Builder& uniformAutoFrameBounds(bool v) { data_.uniformAutoFrameBounds_ = v; return *this; }
  Builder& autoFrameBounds(std::shared_ptr<FrameData> v) { data_.autoFrameBounds_ = std::move(v); return *this; }
  Builder& backAutoFrameBounds(OptionalPtr<FrameData> v) { data_.backAutoFrameBounds_ = std::move(v); return *this; }
  Builder& excludePages(std::shared_ptr<PagesRange> v) {
    data_.excludePages_ = std::move(v);
    excludePagesGiven_ = true;
    return *this;
  }
  std::shared_ptr<ProjectData> build() const;

 private:
  ProjectData data_;
  bool cropDataGiven_ = false;
  bool excludePagesGiven_ = false;
  friend class ProjectData;
};

std::ostream& operator<<(std::ostream& out, const ProjectData& data);

}  // namespace folivex::data
