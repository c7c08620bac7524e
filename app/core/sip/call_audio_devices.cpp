/*
 * Picks the call audio backend at build time. With WebRTC, listing and selecting devices go to one
 * process-wide media::AudioDevices. Without it, the list is empty and only an empty or "default"
 * choice is accepted. callAudioDevices returns one lazily created instance that is never freed,
 * and callAudioDevicesProvider hands out that same pointer.
 */
#include "core/sip/call_audio_devices.h"

#include "core/sip/call_media_devices.h"

#include <stdexcept>

#if TAVU_HAVE_WEBRTC
#include "platform/webrtc/audio_devices.h"
#endif

namespace tavu {
namespace {

#if TAVU_HAVE_WEBRTC

class MediaStackDevices final : public CallAudioDevices {
 public:
  QCoro::Task<QList<MediaDevice>> enumerate() override {
    QList<MediaDevice> devices;
    // Copies each media device's id, kind and label into a MediaDevice, in the order the media
    // stack lists them.
    for (const media::AudioDevice &d : co_await callMediaDevices().enumerateDevices()) devices.append({d.id, d.kind, d.label});
    co_return devices;
  }
  QCoro::Task<void> selectInput(QString id) override { return callMediaDevices().selectAudioInput(std::move(id)); }
  QCoro::Task<void> selectOutput(QString id) override { return callMediaDevices().selectAudioOutput(std::move(id)); }
};

#else

class NoDevices final : public CallAudioDevices {
 public:
  QCoro::Task<QList<MediaDevice>> enumerate() override { co_return QList<MediaDevice>{}; }
  QCoro::Task<void> selectInput(QString id) override { return refuse(id); }
  QCoro::Task<void> selectOutput(QString id) override { return refuse(id); }

 private:
  static QCoro::Task<void> refuse(QString id) {
    // An empty id or "default" asks for nothing this build lacks, so it finishes quietly; any
    // other id throws from the task.
    if (!id.isEmpty() && id != QLatin1String("default")) throw std::runtime_error("this program carries no call media");
    co_return;
  }
};

#endif

}  // namespace

#if TAVU_HAVE_WEBRTC
media::AudioDevices &callMediaDevices() {
  // Never destroyed: call media may still hold it while the process ends.
  static auto *devices = new media::AudioDevices();
  return *devices;
}
CallAudioDevices &callAudioDevices() {
  // Created once on first call and never deleted, like the media devices it forwards to.
  static auto *devices = new MediaStackDevices();
  return *devices;
}
#else
CallAudioDevices &callAudioDevices() {
  static auto *devices = new NoDevices();
  return *devices;
}
#endif

// The provider returns the same singleton's address on every read and owns nothing.
const state::Provider<CallAudioDevices *> callAudioDevicesProvider(QStringLiteral("callAudioDevicesProvider"),
                                                                   [](state::Ref &) { return &callAudioDevices(); });

}  // namespace tavu
