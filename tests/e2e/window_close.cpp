/*
 * Finds a window of another process on the X server and reports it, asks it to close or reads its
 * caption. Each public function opens a connection of its own, interns the atoms it needs and
 * hands them to one shared search, so no state outlives a call. The search looks only at the
 * root's direct children, which fits a server without a window manager, since a manager may put
 * its own frame windows there instead. A failed connection or request ends as false or an empty
 * string, never as an exception.
 */
#include "tests/e2e/window_close.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// xcb hands out replies as malloc'ed blocks that the caller must release, hence free as the
// deleter.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t *X, const std::string &Name) {
  // The 0 asks the server to create a name it does not know yet, so a null reply means an error
  // and not an unknown atom.
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(X, xcb_intern_atom(X, 0, Name.size(), Name.c_str()), nullptr),
      &std::free);
  return reply ? reply->atom : XCB_ATOM_NONE;
}

// The 32-bit items of a window's property.
std::vector<uint32_t> Property(xcb_connection_t *X, xcb_window_t Window, xcb_atom_t Name,
                               xcb_atom_t Type) {
  // The length 64 counts 32-bit units, so at most the first 64 items are read.
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(X, xcb_get_property(X, 0, Window, Name, Type, 0, 64), nullptr),
      &std::free);
  // A property the window does not have comes back as a reply with format 0, not as a null one.
  if (!reply || reply->format != 32)
    return {};
  const auto *items = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
  // The value length is in bytes, so 12 bytes give 3 items. They are copied here because the reply
  // that holds them is freed on return.
  return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

struct Display {
  Display() : X(xcb_connect(nullptr, nullptr)) {}
  // xcb_connect returns a connection object even when it fails, and that one has to be
  // disconnected too, so there is no condition here.
  ~Display() { xcb_disconnect(X); }
  bool Ok() const { return !xcb_connection_has_error(X); }
  xcb_connection_t *X;
};

// The process's mapped top-level window that takes WM_DELETE_WINDOW, or none.
xcb_window_t ClosableWindow(xcb_connection_t *X, int64_t Pid, xcb_atom_t Protocols,
                            xcb_atom_t Delete) {
  const xcb_atom_t pidAtom = Atom(X, "_NET_WM_PID");
  // The first screen's root. The setup data exists only on a working connection, so callers check
  // Ok() first.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(X)).data->root;
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(X, xcb_query_tree(X, root), nullptr),
                                     &std::free);
  if (!tree)
    return XCB_WINDOW_NONE;
  const xcb_window_t *children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    const xcb_window_t window = children[i];
    const std::vector<uint32_t> pid = Property(X, window, pidAtom, XCB_ATOM_CARDINAL);
    if (pid.empty() || pid[0] != static_cast<uint32_t>(Pid))
      continue;
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(X, xcb_get_window_attributes(X, window), nullptr),
        &std::free);
    // A window can vanish between the tree query and this one; its reply is then null and the
    // search goes on with the next child.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
      continue;
    for (uint32_t protocol : Property(X, window, Protocols, XCB_ATOM_ATOM))
      if (protocol == Delete)
        return window;
  }
  return XCB_WINDOW_NONE;
}

}  // namespace

bool HasClosableWindow(int64_t Pid) {
  Display display;
  if (!display.Ok())
    return false;
  return ClosableWindow(display.X, Pid, Atom(display.X, "WM_PROTOCOLS"),
                        Atom(display.X, "WM_DELETE_WINDOW")) != XCB_WINDOW_NONE;
}

bool AskWindowToClose(int64_t Pid) {
  Display display;
  if (!display.Ok())
    return false;
  const xcb_atom_t protocols = Atom(display.X, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = Atom(display.X, "WM_DELETE_WINDOW");
  const xcb_window_t window = ClosableWindow(display.X, Pid, protocols, deleteWindow);
  if (window == XCB_WINDOW_NONE)
    return false;
  xcb_client_message_event_t message;
  // The whole fixed-size event is sent, so the unused data items must be zero rather than stack
  // contents.
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = protocols;
  message.data.data32[0] = deleteWindow;
  message.data.data32[1] = XCB_CURRENT_TIME;
  // With an empty event mask the server delivers the event to the client that created the window.
  // The checked form waits for the server's answer, so the message has been processed before
  // display disconnects.
  xcb_generic_error_t *error =
      xcb_request_check(display.X, xcb_send_event_checked(display.X, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char *>(&message)));
  // True means that the server accepted the event; the process may still keep its window open.
  const bool sent = error == nullptr;
  std::free(error);
  return sent;
}

std::string WindowCaption(int64_t Pid) {
  Display display;
  if (!display.Ok())
    return {};
  const xcb_window_t window = ClosableWindow(display.X, Pid, Atom(display.X, "WM_PROTOCOLS"),
                                             Atom(display.X, "WM_DELETE_WINDOW"));
  if (window == XCB_WINDOW_NONE)
    return {};
  // 1024 units of four bytes: a caption is read up to 4096 bytes.
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(display.X,
                             xcb_get_property(display.X, 0, window, Atom(display.X, "_NET_WM_NAME"),
                                              Atom(display.X, "UTF8_STRING"), 0, 1024),
                             nullptr),
      &std::free);
  if (!reply || reply->format != 8)
    return {};
  const auto *text = static_cast<const char *>(xcb_get_property_value(reply.get()));
  return {text, text + xcb_get_property_value_length(reply.get())};
}
