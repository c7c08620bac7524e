/*
 * Deleters behind GstHandle and GObjectHandle; each drops one reference and ignores null.
 */
#include <gst/gst.h>

#include "platform/webrtc/gst_handle.h"

namespace tavu::media {

void GstObjectRelease::operator()(void *object) const {
  if (object) gst_object_unref(object);
}

void GObjectRelease::operator()(void *object) const {
  if (object) g_object_unref(object);
}

}  // namespace tavu::media
