/*
 * Fills and runs the modal About dialog. show() stores the application before it opens the dialog,
 * because the website link needs it while the dialog is up. initialize() has to run before
 * postInitialize(), which uses the labels without a null test.
 */
#include "tool/AboutController.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QUrl>

#include "tool/App.h"
#include "zef/lang/ObjectUtils.h"

namespace folivex::tool {

AboutController::AboutController() = default;

void AboutController::initialize() {
  AbstractJFXController::initialize();
  lblAppInfo = control<QLabel>("lblAppInfo");
  lnkWebsite = control<QLabel>("lnkWebsite");
  lblCopyright = control<QLabel>("lblCopyright");
}

void AboutController::show(QWidget* owner, App& application) {
  zef::lang::ObjectUtils::requireNonNull(owner, "owner");
  app = &application;
  open(owner, true);
}

void AboutController::postInitialize(QWidget* stage) {
  zef::lang::ObjectUtils::requireNonNull(stage, "stage");
  AbstractJFXController::postInitialize(stage);
  stage->setWindowTitle(getMessage("@about.title"));
  // Both values go in with one arg() call, so a "%2" inside the name would not be replaced by the
  // version.
  lblAppInfo->setText(
      lblAppInfo->text().arg(QString::fromLatin1(APP_NAME), QString::fromLatin1(APP_VERSION)));
  lnkWebsite->setText(lnkWebsite->text().arg(QString::fromLatin1(WEBSITE)));
  lblCopyright->setText(lblCopyright->text().arg(QString::fromUtf8(COPYRIGHT)));
  // button() returns null when the box has no standard Close button, so the view must define one.
  QPushButton* close = control<QDialogButtonBox>("btbButtons")->button(QDialogButtonBox::Close);
  close->setObjectName(QStringLiteral("btnClose"));
  connect(close, &QPushButton::clicked, this, [this] { closeWithResult(zef::ButtonType::CLOSE); });
  // Not resizable: the window keeps the size its content asks for.
  stage->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutController::onWebsite() {
  // app is null until show() has run; a click before that does nothing.
  if (app != nullptr) app->showDocument(QUrl(QString::fromLatin1(WEBSITE)));
}

}  // namespace folivex::tool
