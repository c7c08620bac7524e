#pragma once
// The digits a call sends as RFC 4733 telephone events: queued, each played for its duration
// and followed by its gap on the session's clock, and held back until the far end can hear them
// (keys pressed the moment a call is answered come before the far end's certificate is checked,
// while the send valve still drops everything).

#include "platform/timing/clock.h"

#include <QChar>
#include <QQueue>

#include <memory>

class QObject;
typedef struct _GstElement GstElement;

namespace tavu::media {

// RFC 4733 event codes of the keypad: 0-9, *, #, A-D; -1 / a null QChar for anything else.
int eventOf(QChar tone);
QChar toneOf(int event);

class DtmfSender {
 public:
  // The timers run on the clock, bound to the context (the session).
  DtmfSender(std::shared_ptr<Clock> clock, QObject *context);

  // The send chain's event source: none when the far end takes no telephone events.
  void setSource(GstElement *dtmfSource) { source_ = dtmfSource; }
  // Whether the far end can hear them now (the send chain is built and open to it); queued
  // digits play once it can, or are dropped with a warning when there is no event source.
  void setReady(bool ready);
  // Queues a digit; false when the tone is no keypad digit.
  bool enqueue(QChar tone, int durationMs, int gapMs);
  // Drops the queue and stops the digit being played (the session closes).
  void stop();

 private:
  struct Digit {
    int event;
    int durationMs;
    int gapMs;
  };
  void next();
  void send(int event, bool start);

  std::shared_ptr<Clock> clock_;
  QObject *context_;
  GstElement *source_ = nullptr;
  bool ready_ = false;
  bool playing_ = false;
  bool stopped_ = false;
  QQueue<Digit> queue_;
};

}  // namespace tavu::media
