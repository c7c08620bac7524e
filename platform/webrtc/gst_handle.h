#pragma once
// Owned references to GStreamer and GLib objects, released when the holder goes or is reset.
// The header needs no GLib header: the release functions live in gst_handle.cpp.

#include <memory>

namespace tavu::media {

struct GstObjectRelease {
  void operator()(void *object) const;  // gst_object_unref
};
struct GObjectRelease {
  void operator()(void *object) const;  // g_object_unref
};

template <typename T>
using GstHandle = std::unique_ptr<T, GstObjectRelease>;
template <typename T>
using GObjectHandle = std::unique_ptr<T, GObjectRelease>;

}  // namespace tavu::media
