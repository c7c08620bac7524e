#pragma once
// The loudspeaker switch of a handheld's call audio: on routes the call to the loudspeaker, off to
// the earpiece. The desktop has none (NoSpeakerphone); tests use testing::FakeSpeakerphone.

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace tavu::platform {

class Speakerphone {
 public:
  virtual ~Speakerphone() = default;
  // Completes once the audio is routed; throws when it cannot be.
  virtual QCoro::Task<void> setOn(bool on) = 0;
};

// A build without a loudspeaker switch: every request fails.
class NoSpeakerphone final : public Speakerphone {
 public:
  QCoro::Task<void> setOn(bool) override {
    throw std::runtime_error("this build has no loudspeaker switch");
    co_return;
  }
};

}  // namespace tavu::platform
