#pragma once
// Lets a screen reader started after the program find it.
//
// Qt 6.4 asks the desktop's accessibility bus once, at start, whether a
// screen reader is on, and registers the program there only if so; it does
// not follow the bus's "screen reader enabled" status afterwards. A screen
// reader started later then finds no trace of the program. The toolkit's
// switch QT_LINUX_ACCESSIBILITY_ALWAYS_ON makes it register whenever the bus
// is there, as GTK programs do; its objects cost nothing while nobody
// listens. A value the user set is left alone.
//
// Call before the application object is made.
void RegisterForLateScreenReaders();
