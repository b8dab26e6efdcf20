#pragma once
// Closing another process's window the way a window manager's close button
// does: a WM_DELETE_WINDOW message to its top-level window. Under Xvfb there
// is no window manager to do it.

#include <cstdint>
#include <string>

// Whether process Pid has a mapped top-level window that takes the close
// message.
bool HasClosableWindow(int64_t Pid);
// Sends the close message to that window; false when there is none.
bool AskWindowToClose(int64_t Pid);
// The caption (_NET_WM_NAME, UTF-8) of that window; empty when there is none.
std::string WindowCaption(int64_t Pid);
