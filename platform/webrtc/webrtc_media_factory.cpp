// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>

#include "platform/webrtc/webrtc_media_factory.h"

#include "platform/webrtc/media_warm_up.h"
#include "platform/webrtc/webrtc_media_session.h"


#include <mutex>

#ifdef _WIN32
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <windows.h>
#endif

namespace tavu::media {
namespace {

#ifdef _WIN32
// The program carries its own plug-ins in the gstreamer-1.0 folder beside the app library and
// keeps their registry with its other caches: a GStreamer installed on the machine, or its
// registry in the user's profile, is never mixed in.
void useShippedPlugins() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&useShippedPlugins), &self))
    return;
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(self, path.data(), DWORD(path.size()));
    if (length == 0) return;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const QString folder = QFileInfo(QString::fromStdWString(path)).absolutePath();
  const QString plugins = QDir::toNativeSeparators(folder + QStringLiteral("/gstreamer-1.0"));
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  QDir().mkpath(cache);
  const QString registry = QDir::toNativeSeparators(cache + QStringLiteral("/gstreamer-registry.bin"));
  g_setenv("GST_PLUGIN_SYSTEM_PATH_1_0", plugins.toUtf8().constData(), TRUE);
  g_setenv("GST_REGISTRY_1_0", registry.toUtf8().constData(), TRUE);
}
#endif

}  // namespace

void ensureGstreamer() {
  static std::once_flag once;
  std::call_once(once, [] {
#ifdef _WIN32
    useShippedPlugins();
#endif
    gst_init(nullptr, nullptr);
  });
}

WebRtcMediaFactory::WebRtcMediaFactory(WebRtcMediaOptions options) : options_(std::move(options)) {
  ensureGstreamer();
  warmUpMedia();
}

std::unique_ptr<sipua::MediaSession> WebRtcMediaFactory::create(const sipua::MediaConfig &config) {
  return std::make_unique<WebRtcMediaSession>(options_, config);
}

}  // namespace tavu::media
