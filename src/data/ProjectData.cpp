/*
 * Resolves which layout, group and bounds apply to a page, and switches the project between its
 * modes. Lookups try customPages_ first and then the groups, through pageGroup(), which relies on
 * its callers to have checked the page number. The larger change methods share one shape: they
 * return false when there is nothing to do, build the new values in locals, and then move them
 * into the record. The modes are linked to the layouts: front/back mode decides whether groups
 * carry back layouts, and turning uniform bounds off copies the project-wide bounds into each
 * layout.
 */
#include "data/ProjectData.h"

#include <utility>

#include "data/RecordSupport.h"

namespace folivex::data {

namespace {

// The first frame of a layout serves as its bounds. front() on an empty vector is undefined
// behaviour, so emptiness is tested before the null check.
const std::shared_ptr<FrameData>& boundsFrame(const PageData& layout) {
  if (layout.getFrames().empty() || !layout.getFrames().front()) {
    throw std::out_of_range("The page layout has no bounds frame");
  }
  return layout.getFrames().front();
}

// Returns the same reference it was given, so it can sit inside a call chain. A null becomes a
// runtime_error naming the missing part instead of a null dereference.
template <class T>
const T& present(const T& value, const char* what) {
  if (!value) throw std::runtime_error(std::string("The project has no ") + what);
  return value;
}

}  // namespace

ProjectData::ProjectData()
    : cropData_(std::make_shared<CropData>()),
      frontBackPages_(true),
      uniformAutoFrameBounds_(true),
      excludePages_(std::make_shared<PagesRange>()) {}

ProjectData::Builder ProjectData::builder() { return Builder(); }

ProjectData::Builder ProjectData::toBuilder() const {
  Builder b;
  // Both flags are set even if the pointers are null, so build() carries a null over instead of
  // putting a new default in its place.
  b.cropDataGiven_ = true;
  b.excludePagesGiven_ = true;
  b.data_.cropData_ = cropData_;
  b.data_.pdfFilePath_ = pdfFilePath_;
  b.data_.pdfHashCode_ = pdfHashCode_;
  b.data_.pagesCount_ = pagesCount_;
  b.data_.frontBackPages_ = frontBackPages_;
  b.data_.uniformAutoFrameBounds_ = uniformAutoFrameBounds_;
  b.data_.autoFrameBounds_ = autoFrameBounds_;
  b.data_.backAutoFrameBounds_ = backAutoFrameBounds_;
  // The pointer is copied, not the range: the built record holds the same PagesRange object as
  // this one, whereas clone() makes a separate one.
  b.data_.excludePages_ = excludePages_;
  return b;
}

// The two flags tell "never set" from "set to null": only an unset value gets a new object here. A
// value that was set is shared by each record this builder builds.
std::shared_ptr<ProjectData> ProjectData::Builder::build() const {
  auto data = std::make_shared<ProjectData>(ZeroFields{});
  data->cropData_ = cropDataGiven_ ? data_.cropData_ : std::make_shared<CropData>();
  data->pdfFilePath_ = data_.pdfFilePath_;
  data->pdfHashCode_ = data_.pdfHashCode_;
  data->pagesCount_ = data_.pagesCount_;
  data->frontBackPages_ = data_.frontBackPages_;
  data->uniformAutoFrameBounds_ = data_.uniformAutoFrameBounds_;
  data->autoFrameBounds_ = data_.autoFrameBounds_;
  data->backAutoFrameBounds_ = data_.backAutoFrameBounds_;
  data->excludePages_ = excludePagesGiven_ ? data_.excludePages_ : std::make_shared<PagesRange>();
  return data;
}

std::shared_ptr<ProjectData> ProjectData::clone() const {
  // Starting from ZeroFields avoids allocating a CropData and a PagesRange that the assignments
  // below would replace at once.
  auto copy = std::make_shared<ProjectData>(ZeroFields{});
  copy->cropData_ = cropData_;
  copy->pdfFilePath_ = pdfFilePath_;
  copy->pdfHashCode_ = pdfHashCode_;
  copy->pagesCount_ = pagesCount_;
  copy->frontBackPages_ = frontBackPages_;
  copy->uniformAutoFrameBounds_ = uniformAutoFrameBounds_;
  copy->autoFrameBounds_ = autoFrameBounds_;
  copy->backAutoFrameBounds_ = backAutoFrameBounds_;
  copy->groups_.reserve(groups_.size());
  // A null group or custom layout makes the whole clone fail, while a null excludePages_ is
  // carried over as null.
  for (const auto& group : groups_) copy->groups_.push_back(present(group, "group")->clone());
  copy->excludePages_ = excludePages_ ? excludePages_->clone() : nullptr;
  for (const auto& [page, layout] : customPages_) copy->customPages_.emplace(page, present(layout, "custom layout")->clone());
  return copy;
}

// Groups that are null or have no range are skipped, so the group returned has a range that
// callers may use without a further check.
const GroupData& ProjectData::pageGroup(std::int32_t page) const {
  for (const auto& group : groups_) {
    if (group && group->getPagesRange() && group->getPagesRange()->containsPage(page)) return *group;
  }
  throw NoValuePresentError();
}

// Group names are optional, and an unnamed group equals no string. getPageGroup() reports such a
// group as "", yet looking up "" here does not find it.
std::shared_ptr<GroupData> ProjectData::getGroupData(const std::string& name) const {
  for (const auto& group : groups_) {
    if (group && group->getName() == name) return group;
  }
  throw NoValuePresentError();
}

std::string ProjectData::getPageGroup(std::int32_t page) const {
  checkRange(page, 1, pagesCount_);
  return pageGroup(page).getName().value_or("");
}

std::shared_ptr<PageData> ProjectData::getPageData(std::int32_t page) const {
  checkRange(page, 1, pagesCount_);
  // A custom layout wins over both group layouts, whatever the mode and the parity of the page.
  if (auto it = customPages_.find(page); it != customPages_.end()) return present(it->second, "custom layout");
  const GroupData& group = pageGroup(page);
  // With front/back mode on, page 4 takes the back layout and page 5 the front one; with it off,
  // both take the front one. For an even page, a null back optional fails in present(), and an
  // empty one throws NoValuePresentError from get().
  if (frontBackPages_ && page % 2 == 0) {
    return present(group.getBackPageData(), "back layout")->get();
  }
  return present(group.getPageData(), "page layout");
}

bool ProjectData::isCustomPage(std::int32_t page) const {
  checkRange(page, 1, pagesCount_);
  return customPages_.count(page) > 0;
}

bool ProjectData::isExcludePage(std::int32_t page) const {
  checkRange(page, 1, pagesCount_);
  return present(excludePages_, "excluded pages")->containsPage(page);
}

// Switching on copies the layout in effect, so a page that is already custom gets a copy of its
// own custom layout. Switching off drops that layout and its edits, and does nothing for a page
// that is not custom.
void ProjectData::setCustomPage(std::int32_t page, bool custom) {
  checkRange(page, 1, pagesCount_);
  if (custom) {
    // The copy is finished before operator[] can add an entry, so a failed lookup leaves no null
    // layout in the map.
    auto copy = getPageData(page)->clone();
    customPages_[page] = std::move(copy);
  } else {
    customPages_.erase(page);
  }
}

void ProjectData::setExcludePage(std::int32_t page, bool exclude) {
  checkRange(page, 1, pagesCount_);
  // The range is edited in place, so the change shows in any other record that shares this
  // PagesRange object.
  auto& range = present(excludePages_, "excluded pages");
  if (exclude) {
    range->addPage(page);
  } else {
    range->removePage(page);
  }
}

// Switching on gives each group a back layout copied from its front layout; switching off discards
// the back layouts. Custom layouts are left as they are.
bool ProjectData::updateFrontBackPages(bool value) {
  if (value == frontBackPages_) return false;
  // Everything that can fail is computed before the first change.
  std::vector<OptionalPtr<PageData>> backLayouts;
  // Entry i belongs to groups_[i]; the loop that assigns the layouts below relies on this order.
  backLayouts.reserve(groups_.size());
  for (const auto& group : groups_) {
    if (value) {
      backLayouts.push_back(Optional<PageData>::of(present(present(group, "group")->getPageData(), "page layout")->clone()));
    } else {
      backLayouts.push_back(Optional<PageData>::empty());
    }
  }
  // Switching on needs autoFrameBounds_ even while uniform bounds are off. The back side gets a
  // new FrameData, so that front and back do not share one object.
  OptionalPtr<FrameData> backBounds = value ? Optional<FrameData>::of(std::make_shared<FrameData>(
                                                  *present(autoFrameBounds_, "automatic framing bounds")))
                                            : Optional<FrameData>::empty();
  for (std::size_t i = 0; i < groups_.size(); ++i) groups_[i]->setBackPageData(std::move(backLayouts[i]));
  backAutoFrameBounds_ = std::move(backBounds);
  frontBackPages_ = value;
  return true;
}

// Makes the bounds of the given page the project-wide ones. Layouts are only read here; their own
// bounds frames stay as they were.
bool ProjectData::onUniformAutoFrameBounds(std::int32_t page) {
  checkRange(page, 1, pagesCount_);
  if (uniformAutoFrameBounds_) return false;
  std::shared_ptr<FrameData> front;
  OptionalPtr<FrameData> back = backAutoFrameBounds_;
  if (auto it = customPages_.find(page); it != customPages_.end()) {
    const auto& bounds = boundsFrame(*present(it->second, "custom layout"));
    front = bounds->clone();
    // A custom page has one bounds frame for both sides, so each side gets its own clone. Outside
    // front/back mode the previous back value is kept.
    if (frontBackPages_) back = Optional<FrameData>::of(bounds->clone());
  } else {
    const GroupData& group = pageGroup(page);
    // For a group page the parity does not matter: pages 4 and 5 of one group give the same
    // result, front bounds from the front layout and back bounds from the back layout, if there is
    // one.
    front = boundsFrame(*present(group.getPageData(), "page layout"))->clone();
    const auto& backLayout = present(group.getBackPageData(), "back layout");
    back = backLayout->isPresent() ? Optional<FrameData>::of(boundsFrame(*backLayout->get())->clone())
                                   : Optional<FrameData>::empty();
  }
  autoFrameBounds_ = std::move(front);
  backAutoFrameBounds_ = std::move(back);
  uniformAutoFrameBounds_ = true;
  return true;
}

bool ProjectData::offUniformAutoFrameBounds() {
  if (!uniformAutoFrameBounds_) return false;
  // Every layout gets its own copy; all copies are made (and every missing value found)
  // before the first layout changes.
  const auto& front = present(autoFrameBounds_, "automatic framing bounds");
  // The back bounds are looked up on demand, so a project without them fails only if some back
  // layout or even custom page needs them.
  auto backFrame = [this]() -> const std::shared_ptr<FrameData>& {
    return present(backAutoFrameBounds_, "back automatic framing bounds")->get();
  };
  // The raw pointers stay valid because the groups and custom pages own the layouts, and neither
  // container changes before the final loop.
  std::vector<std::pair<PageData*, std::shared_ptr<FrameData>>> changes;
  for (const auto& group : groups_) {
    PageData& layout = *present(present(group, "group")->getPageData(), "page layout");
    // Called only for its check: it proves that front() exists before the final loop assigns to
    // it.
    boundsFrame(layout);
    changes.emplace_back(&layout, front->clone());
    const auto& backLayout = present(group->getBackPageData(), "back layout");
    if (backLayout->isPresent()) {
      boundsFrame(*backLayout->get());
      changes.emplace_back(backLayout->get().get(), backFrame()->clone());
    }
  }
  for (const auto& [page, layout] : customPages_) {
    boundsFrame(*present(layout, "custom layout"));
    bool even = frontBackPages_ && page % 2 == 0;
    changes.emplace_back(layout.get(), even ? backFrame()->clone() : front->clone());
  }
  for (auto& [layout, frame] : changes) layout->getFrames().front() = std::move(frame);
  uniformAutoFrameBounds_ = false;
  return true;
}

bool ProjectData::updatePageGroup(std::optional<std::int32_t> page, const std::string& groupName,
                                  bool copyPageData) {
  if (!page) throw std::invalid_argument("page is marked non-null but is null");
  checkRange(*page, 1, pagesCount_);
  const GroupData& current = pageGroup(*page);
  if (current.getName() == groupName) return false;
  // Read before the move, while the page still resolves through its old group. A custom page
  // yields its custom layout here.
  std::shared_ptr<PageData> layout = getPageData(*page);
  // The target is looked up before anything moves, so an unknown name changes nothing.
  std::shared_ptr<GroupData> target = getGroupData(groupName);
  present(target->getPagesRange(), "pages range of the target group");
  std::shared_ptr<PageData> copy = copyPageData ? layout->clone() : nullptr;

  // The cast only undoes the const added by pageGroup(); the group itself is held as non-const.
  // With ranges "1-5" and "6-8", moving page 4 leaves "1-3,5" and "4,6-8", so the page stays in
  // one group.
  const_cast<GroupData&>(current).getPagesRange()->removePage(*page);
  target->getPagesRange()->addPage(*page);
  if (copy) {
    // The copy replaces the whole front or back layout of the target, so it also affects the
    // target's other pages on that side, except custom ones.
    if (frontBackPages_ && *page % 2 == 0) {
      target->setBackPageData(Optional<PageData>::of(std::move(copy)));
    } else {
      target->setPageData(std::move(copy));
    }
  }
  return true;
}

bool ProjectData::operator==(const ProjectData& other) const { return detail::fieldsEqual(*this, other); }
std::int32_t ProjectData::hashCode() const { return detail::fieldsHash(*this); }
std::string ProjectData::toString() const { return detail::fieldsToString("ProjectData", *this); }

const zef::lang::BeanInfo& ProjectData::beanInfo() const {
  // Built on the first call and shared by all records. Only the scalar fields appear in it, and
  // the two mode flags have no setter, because changing them must also update layouts or bounds.
  static const zef::lang::BeanInfo info("ProjectData", detail::fieldProperties<ProjectData>());
  return info;
}

std::ostream& operator<<(std::ostream& out, const ProjectData& data) { return out << data.toString(); }

}  // namespace folivex::data
