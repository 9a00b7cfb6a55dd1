#pragma once

#include <QString>
#include <memory>
#include <set>
#include <string>

#include "data/GroupData.h"
#include "zef/AbstractJFXController.h"

class QLineEdit;
class QPushButton;

namespace folivex::tool {

// The modal dialog in which a group's name and pages are entered. The name is required and
// may not be one of the other groups' names (the general group's included, compared exactly);
// the pages must name pages of the project. OK stays disabled while either is wrong.
class GroupController : public zef::AbstractJFXController {
 public:
  GroupController() = default;

  // Shows the dialog over owner for a copy of groupData and waits until it closes; the edited
  // copy when the user pressed OK (its layouts are copies of groupData's), nullptr otherwise.
  // groupData itself is never changed. owner and groupData are required.
  std::shared_ptr<data::GroupData> edit(QWidget* owner, std::shared_ptr<const data::GroupData> groupData,
                                        const std::set<std::string>& otherGroupNames, int pagesCount);

  void postInitialize(QWidget* stage) override;

  QLineEdit* getTxtGroupName() const { return txtGroupName; }
  QLineEdit* getTxtPagesRange() const { return txtPagesRange; }

 protected:
  void initialize() override;

 private:
  QLineEdit* txtGroupName = nullptr;
  QLineEdit* txtPagesRange = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
  std::set<std::string> otherGroupNames;
  int pagesCount = 0;
};

}  // namespace folivex::tool
