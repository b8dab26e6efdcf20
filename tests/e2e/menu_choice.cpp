/*
 * Clicks a command through the real menu widgets, looking up each item's rectangle only when its
 * widget is showing.
 */
#include "tests/e2e/menu_choice.h"

#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>

#include "app/controls/controls.h"
#include "tests/device/sound_server_tools.h"

bool ChooseFromMenu(QMenuBar &Bar, const TMenuItem &Submenu, const TMenuItem &Command) {
  const QRect title = Bar.actionGeometry(Submenu.Action());
  if (!title.isValid())
    return false;  // not on the bar, e.g. pushed into its overflow button
  QTest::mouseClick(&Bar, Qt::LeftButton, {}, title.center());
  QMenu &menu = *Submenu.Submenu();
  // The popup has to be on screen before its entry can be clicked.
  if (!QTest::qWaitForWindowExposed(&menu))
    return false;
  const QRect entry = menu.actionGeometry(Command.Action());
  if (!entry.isValid())
    return false;
  QTest::mouseClick(&menu, Qt::LeftButton, {}, entry.center());
  // Events must run for the popup to close; five seconds at most.
  return RunEventsUntil([&] { return !menu.isVisible(); }, 5);
}
