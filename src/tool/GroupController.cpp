/*
 * Edits a clone of a group in a modal dialog, checking the name against the other groups and the
 * page range against the page count. The name is bound to the clone, while the range is carried as
 * text and parsed once the dialog closes with a result other than cancel. The validators read both
 * limits from the controller, so edit() stores them before opening.
 */
#include "tool/GroupController.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include "tool/logic/FieldTexts.h"
#include "zef/BeanBinder.h"
#include "zef/lang/ObjectUtils.h"

namespace folivex::tool {

using zef::ButtonType;
using zef::lang::ObjectUtils;

void GroupController::initialize() {
  AbstractJFXController::initialize();
  txtGroupName = control<QLineEdit>(QStringLiteral("txtGroupName"));
  txtPagesRange = control<QLineEdit>(QStringLiteral("txtPagesRange"));
  const auto buttons = bindOkCancelButtons();
  btnOk = buttons.ok;
  btnCancel = buttons.cancel;
}

void GroupController::postInitialize(QWidget* stage) {
  AbstractJFXController::postInitialize(stage);
  stage->setWindowTitle(getMessage("@group.title"));
  if (stage->layout() != nullptr) stage->layout()->setSizeConstraint(QLayout::SetFixedSize);

  validate(
      txtGroupName, true,
      [this](const QVariant& value) { return otherGroupNames.count(value.toString().toStdString()) == 0; },
      [this] { return getMessage("@group.validation.unique"); });
  validate(
      txtPagesRange, false,
      [this](const QVariant& value) { return FieldTexts::isPagesRange(value.toString().toStdString(), pagesCount); },
      [this] { return getMessage("@validation.pagesRange", pagesCount); });

  // Only OK depends on the checks; Cancel stays usable with invalid fields.
  validationSupport.disableWhileInvalid(btnOk);
}

std::shared_ptr<data::GroupData> GroupController::edit(QWidget* owner, std::shared_ptr<const data::GroupData> groupData,
                                                       const std::set<std::string>& otherGroupNames, int pagesCount) {
  ObjectUtils::requireNonNull(owner, "owner");
  ObjectUtils::requireNonNull(groupData, "groupData");
  this->otherGroupNames = otherGroupNames;
  this->pagesCount = pagesCount;

  std::shared_ptr<data::GroupData> copy = groupData->clone();
  getRoot();
  zef::BeanBinder binder(copy.get());
  binder.bind(txtGroupName, QStringLiteral("name"));
  // Set by hand instead of bound, since text being typed need not be a valid range.
  txtPagesRange->setText(QString::fromStdString(copy->getPages()));
  // The validators, registered as the dialog opens, mark both fields before anything is typed.
  open(owner, true);

  const std::optional<ButtonType> result = getCloseResult();
  if (!result || zef::isCancelButton(*result)) return nullptr;
  // Replaces the clone's range with the parsed text; the caller's group keeps its own.
  copy->setPagesRange(
      std::make_shared<data::PagesRange>(data::PagesRange::valueOf(txtPagesRange->text().toStdString(), pagesCount)));
  return copy;
}

}  // namespace folivex::tool
