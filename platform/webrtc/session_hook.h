#pragma once
// GLib user data of every signal, promise, probe and bus handler of a media session: the relay
// that posts to the session's loop and the session it posts to.

#include "platform/webrtc/loop_relay.h"

#include <glib-object.h>

#include <memory>

namespace tavu::media {

class WebRtcMediaSession;

struct Hook {
  std::shared_ptr<LoopRelay> relay;
  WebRtcMediaSession *session;
  int id = 0;
};

inline void freeHook(gpointer data, GClosure * = nullptr) { delete static_cast<Hook *>(data); }
inline void freeHookNotify(gpointer data) { delete static_cast<Hook *>(data); }

}  // namespace tavu::media
