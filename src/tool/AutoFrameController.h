#pragma once

#include <memory>

#include "data/AutoFrameData.h"
#include "zef/AbstractJFXController.h"

class QPushButton;

namespace folivex::tool {

class TickSlider;

// The modal dialog of the two automatic-framing parameters: lines per page (10 .. 90 by 5) and
// the frame merging level (0 .. 100 in thirds of ten). A value that the user does not move is
// returned exactly as it came, also when it lies between ticks.
class AutoFrameController : public zef::AbstractJFXController {
 public:
  AutoFrameController() = default;

  // Shows the dialog over owner for a copy of autoFrameData and waits until it closes; the
  // edited copy when the user pressed OK, nullptr otherwise. The argument is never changed;
  // owner and autoFrameData are required.
  std::shared_ptr<data::AutoFrameData> edit(QWidget* owner, std::shared_ptr<const data::AutoFrameData> autoFrameData);

  void postInitialize(QWidget* stage) override;

 protected:
  void initialize() override;
  QWidget* createCustomWidget(const QString& className, QWidget* parent, const QString& name) override;

 private:
  TickSlider* sldLinesPerPage = nullptr;
  TickSlider* sldFrameMergingLevel = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
};

}  // namespace folivex::tool
