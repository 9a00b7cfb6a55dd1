/*
 * Checks that enabled and shown states follow boolean conditions, and that a checkable action and
 * a check box keep the same state. An ObservableBoolean is either set directly or computed by a
 * function; ControlStates applies its value when a rule is added, when the condition signals, and
 * on refresh(). The conditions are declared before the ControlStates object that uses them, so
 * they outlive it.
 */
#include "zef/ControlStates.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include "zef/CheckMirror.h"

namespace folivex::uitest {

using zef::CheckMirror;
using zef::ControlStates;
using zef::ObservableBoolean;

TEST(ControlStatesTest, StatesFollowTheirConditionsFromTheStart) {
  ObservableBoolean opened(false);
  ObservableBoolean notOpened([&] { return !opened.get(); }, nullptr);
  // A computed condition does not know what its function reads; watching opened is what passes its
  // changes on to the button.
  notOpened.watch(&opened);
  QWidget window;
  auto* button = new QPushButton(&window);
  auto* panel = new QWidget(&window);
  QAction item("Save");
  // The bar has a parent yet lives on the stack. Declared after window, it is destroyed first and
  // leaves the parent's child list, so it is not deleted twice.
  QMenuBar bar(&window);
  QMenu* menu = bar.addMenu("Edit");
  ControlStates states;
  states.disableWhen(button, &notOpened);
  states.enableWhen(&item, &opened);
  states.showWhen(panel, &opened);
  states.showWhen(menu, &opened);
  // The first false equals the starting value, so that round checks the states applied when the
  // rules were added.
  for (bool value : {false, true, false}) {
    opened.set(value);
    EXPECT_EQ(button->isEnabled(), value);
    EXPECT_EQ(item.isEnabled(), value);
    // The window is not on screen, so isVisible() would be false for the panel in all rounds;
    // isShown has to tell the states apart without it.
    EXPECT_EQ(ControlStates::isShown(panel), value);
    EXPECT_EQ(ControlStates::isShown(menu), value);
    EXPECT_EQ(menu->menuAction()->isVisible(), value);
  }
}

TEST(ControlStatesTest, RefreshEvaluatesConditionsThatDoNotSignal) {
  int count = 0;
  ObservableBoolean hasItems([&] { return count > 0; }, nullptr);
  QPushButton button;
  ControlStates states;
  states.enableWhen(&button, &hasItems);
  EXPECT_FALSE(button.isEnabled());
  count = 2;
  // Changing a plain int signals nobody, so the button keeps its old state until refresh() calls
  // the function again.
  EXPECT_FALSE(button.isEnabled());
  states.refresh();
  EXPECT_TRUE(button.isEnabled());
  // A state set by hand is put back by the next refresh.
  button.setEnabled(false);
  states.refresh();
  EXPECT_TRUE(button.isEnabled());
}

TEST(CheckMirrorTest, BothSidesFollowEachOtherWithoutRunningHandlers) {
  QAction item("Front / Back pages");
  item.setCheckable(true);
  item.setChecked(true);
  QCheckBox box("Front / Back pages");
  int handled = 0;
  // Qt sends triggered and clicked for activation, not for setChecked, so mirroring through the
  // checked state leaves handled at 0.
  QObject::connect(&item, &QAction::triggered, [&] { ++handled; });
  QObject::connect(&box, &QCheckBox::clicked, [&] { ++handled; });
  CheckMirror::mirror(&item, &box);
  EXPECT_TRUE(box.isChecked());
  box.setChecked(false);
  EXPECT_FALSE(item.isChecked());
  item.setChecked(true);
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(handled, 0);
  // The user's click runs its own handler only, once.
  box.click();
  EXPECT_FALSE(item.isChecked());
  EXPECT_EQ(handled, 1);
  QWidget notCheckable;
  EXPECT_THROW(CheckMirror::mirror(&item, &notCheckable), std::invalid_argument);
}

}  // namespace folivex::uitest
