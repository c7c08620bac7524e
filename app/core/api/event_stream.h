#pragma once
// The connect loop of the server's event stream (GET /api/phone/events): keeps one connection
// open while it lives and reports each event name as topic(). Every answer 200 is reported as the
// topic "connected" first. A failed attempt (no connection, another status, a broken connection,
// malformed text, an overlong line) is retried after 2 s, doubling to at most 60 s; an answer
// 200 sets the wait back to 2 s. The last event id is kept across connections and sent as
// "Last-Event-ID". An answer 401 is final: failed() reports "Signed out" (status 401) once and
// nothing comes after it.
//
// Connecting starts with start() (connect the signals first); destroying the object closes the
// connection at once and ends the loop.
//
// The server sends nothing while nothing changes, so a connection that died without a word (the
// computer slept) looks like a quiet one. When the program comes back to the foreground,
// reconnectIfQuiet() connects again only if the open connection has brought nothing for
// kQuietAfter; a live one is left alone, so a mere focus change costs no request.

#include "core/api/event_stream_parser.h"
#include "core/api/tavu_api_exception.h"
#include "platform/timing/clock.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace tavu {

struct EventStreamOptions {
  // The waits between attempts, and on its wall time (where a computer's sleep counts as time
  // passed) how long the connection has been silent.
  std::shared_ptr<Clock> clock = systemClock();
  qsizetype maxLineLength = EventStreamParser::kMaxLineLength;
};

class EventStream : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kFirstDelay{2000};
  static constexpr std::chrono::milliseconds kMaxDelay{60000};
  static constexpr std::chrono::milliseconds kQuietAfter{std::chrono::minutes(10)};

  EventStream(QString server, QString shownServer, std::optional<QString> token, EventStreamOptions options = {},
              QObject *parent = nullptr);
  ~EventStream() override;

  void start();
  // A connection may have died without a word (the computer slept or changed networks): end the
  // current attempt or wait and connect again now, from the first delay. Nothing after a 401.
  void reconnectNow();
  // The same, but only when the answered connection has been silent for kQuietAfter. A stream
  // still connecting or waiting to try again keeps to its own schedule.
  void reconnectIfQuiet();

  const std::optional<QString> &lastEventId() const { return lastId_; }
  // Whether an HTTP request of this stream is open right now.
  bool connecting() const { return reply_ != nullptr; }
  bool stopped() const { return stopped_; }

 signals:
  void topic(const QString &name);
  void failed(const tavu::TavuApiException &error);

 private:
  void attempt();
  void onHead();
  void onBody();
  void onFinished();
  // Ends this attempt's connection and client; the signals of the reply are cut first.
  void closeAttempt();
  void retryLater();

  QString server_;
  QString shownServer_;
  std::optional<QString> token_;
  EventStreamOptions options_;
  std::optional<QString> lastId_;
  std::chrono::milliseconds delay_ = kFirstDelay;
  bool started_ = false;
  bool stopped_ = false;
  bool answered_ = false;  // this attempt's status was read
  qint64 lastHeardMs_ = 0;  // when the answered connection last brought anything
  std::unique_ptr<QNetworkAccessManager> network_;
  QNetworkReply *reply_ = nullptr;
  EventStreamParser parser_;
  std::unique_ptr<QObject> wait_;  // the pending wait's context: destroying it cancels the wait
};

}  // namespace tavu
