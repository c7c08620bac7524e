#pragma once
// A loudspeaker switch for tests: it keeps every request; a request may fail, or wait until the
// test lets it go on.

#include "platform/speakerphone/speakerphone.h"

#include <QList>
#include <QObject>

#include <qcoro/qcorosignal.h>

namespace tavu::platform::testing {

class FakeSpeakerphone final : public QObject, public Speakerphone {
  Q_OBJECT
 public:
  QCoro::Task<void> setOn(bool on) override {
    requests.append(on);
    const bool fail = failNext;
    failNext = false;
    if (hold) co_await qCoro(this, &FakeSpeakerphone::released);
    if (fail) throw std::runtime_error("the audio route could not be changed");
  }
  void release() { emit released(); }

  QList<bool> requests;
  bool failNext = false;
  bool hold = false;  // requests wait for release()

 signals:
  void released();
};

}  // namespace tavu::platform::testing
