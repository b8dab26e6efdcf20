#pragma once
// Choosing a menu command as a user does: a mouse click on the menu bar
// item, then on the command in the submenu that opened.

class QMenuBar;
class TMenuItem;

// True when the submenu opened, the command was clicked and the submenu
// closed again.
bool ChooseFromMenu(QMenuBar &Bar, const TMenuItem &Submenu, const TMenuItem &Command);
