/*
 * Sets or clears one _NET_WM_STATE atom on an X11 window through Qt's xcb connection. Both atoms
 * are interned first. A visible window gets a client message sent to its root for the window
 * manager to act on; a hidden one has its own _NET_WM_STATE property rewritten. The connection is
 * flushed so the request leaves at once.
 */
#include "platform/window/x11_window_state.h"

#include <QGuiApplication>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace tavu::platform {
namespace {

// Action and source values of the _NET_WM_STATE client message, as the EWMH spec numbers them; 1
// as source means a normal application.
constexpr uint32_t kRemove = 0;
constexpr uint32_t kAdd = 1;
constexpr uint32_t kFromApplication = 1;

// xcb replies are malloc'd and must be released with free.
struct FreeReply {
  void operator()(void *reply) const { std::free(reply); }
};

// With only_if_exists at 0, a missing atom is created; a failed request yields XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t *connection, const char *name) {
  std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window) {
  std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> reply(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

void writeOwnState(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t state, xcb_atom_t value, bool on) {
  std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
  std::vector<xcb_atom_t> atoms;
  if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
    const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The value length is counted in bytes, so it is divided by the atom size to get the count.
    atoms.assign(values, values + xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t)));
  }
  // Any existing copy is removed first, so turning a state on twice never stores it twice. For
  // example, [A, B] with B on stays [A, B], and with B off it becomes [A].
  atoms.erase(std::remove(atoms.begin(), atoms.end(), value), atoms.end());
  if (on) atoms.push_back(value);
  // An empty list deletes the property rather than leaving it present with no atoms.
  if (atoms.empty()) {
    xcb_delete_property(connection, window, state);
  } else {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.data());
  }
}

void askWindowManager(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t state, xcb_atom_t value, bool on) {
  const xcb_window_t root = rootOf(connection, window);
  if (root == XCB_WINDOW_NONE) return;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = state;
  event.data.data32[0] = on ? kAdd : kRemove;
  event.data.data32[1] = value;
  event.data.data32[2] = 0;
  event.data.data32[3] = kFromApplication;
  // These masks on the root window are what let the window manager receive the request.
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char *>(&event));
}

}  // namespace

void setX11WindowState(QWindow &window, const char *name, bool on) {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_connection_t *connection = x11->connection();
  const auto id = xcb_window_t(window.winId());
  const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
  const xcb_atom_t value = atom(connection, name);
  // Nothing is sent if either atom could not be interned.
  if (state == XCB_ATOM_NONE || value == XCB_ATOM_NONE) return;
  if (window.isVisible()) {
    askWindowManager(connection, id, state, value, on);
  } else {
    writeOwnState(connection, id, state, value, on);
  }
  xcb_flush(connection);
}

}  // namespace tavu::platform
