/*
 * Runs a modal dialog on a clone of the caller's data, with two sliders bound to the clone's
 * properties. initialize() fetches the controls, postInitialize() prepares the window, and edit()
 * ties them together: clone, bind, open, then return the clone or nothing. The bindings use the
 * control pointers, so getRoot() has to come before them.
 */
#include "tool/AutoFrameController.h"

#include <QLayout>
#include <QPushButton>
#include <cmath>
#include <cstdint>

#include "tool/TickSlider.h"
#include "zef/BeanBinder.h"
#include "zef/lang/ObjectUtils.h"

namespace folivex::tool {

using zef::ButtonType;
using zef::lang::ObjectUtils;

// Builds TickSlider here, owned by parent; other class names go to the base class.
QWidget* AutoFrameController::createCustomWidget(const QString& className, QWidget* parent, const QString& name) {
  if (className == QLatin1String("TickSlider")) return new TickSlider(parent);
  return AbstractJFXController::createCustomWidget(className, parent, name);
}

void AutoFrameController::initialize() {
  AbstractJFXController::initialize();
  sldLinesPerPage = control<TickSlider>(QStringLiteral("sldLinesPerPage"));
  sldFrameMergingLevel = control<TickSlider>(QStringLiteral("sldFrameMergingLevel"));
  const auto buttons = bindOkCancelButtons();
  btnOk = buttons.ok;
  btnCancel = buttons.cancel;
}

void AutoFrameController::postInitialize(QWidget* stage) {
  AbstractJFXController::postInitialize(stage);
  stage->setWindowTitle(getMessage("@autoFrame.title"));
  // The layout holds the window at its size hint, so the user cannot resize it.
  if (stage->layout() != nullptr) stage->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

std::shared_ptr<data::AutoFrameData> AutoFrameController::edit(QWidget* owner,
                                                               std::shared_ptr<const data::AutoFrameData> autoFrameData) {
  ObjectUtils::requireNonNull(owner, "owner");
  ObjectUtils::requireNonNull(autoFrameData, "autoFrameData");
  // Slider moves change only this copy, so cancelling just drops it.
  std::shared_ptr<data::AutoFrameData> copy = autoFrameData->clone();
  getRoot();
  zef::BeanBinder binder(copy.get());
  // Lines per page are whole: a slider value is cut toward zero (42.9 is 42).
  binder.bind(
      sldLinesPerPage, "tickValue", QStringLiteral("linesPerPage"),
      [](const QVariant& value) { return QVariant(static_cast<std::int32_t>(std::trunc(value.toDouble()))); },
      [](const QVariant& value) { return QVariant(static_cast<double>(value.toInt())); });
  // Bound without converters, unlike the lines per page, because a level may be fractional.
  binder.bind(sldFrameMergingLevel, "tickValue", QStringLiteral("frameMergingLevel"));

  open(owner, true);

  const std::optional<ButtonType> result = getCloseResult();
  if (!result || zef::isCancelButton(*result)) return nullptr;
  return copy;
}

}  // namespace folivex::tool
