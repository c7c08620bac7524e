/*
 * Runs one connection at a time to the events URL. attempt builds a new client and request. onHead
 * reads the status and decides between 401, a retry or streaming. onBody feeds bytes to the parser
 * and emits the names it finds. onFinished drains what is left, then closes and waits.
 * closeAttempt and retryLater are the shared exit of every failed attempt, and stopped_ blocks
 * every later attempt.
 */
#include "core/api/event_stream.h"

#include "core/api/event_topics.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcApi)

namespace tavu {

// parser_ is built from options_, which is declared and so initialised before it.
EventStream::EventStream(QString server, QString shownServer, std::optional<QString> token, EventStreamOptions options,
                         QObject *parent)
    : QObject(parent),
      server_(std::move(server)),
      shownServer_(std::move(shownServer)),
      token_(std::move(token)),
      options_(std::move(options)),
      parser_(options_.maxLineLength) {}

// stopped_ first, so nothing triggered while closing can schedule a retry. Destroying wait_ then
// cancels any pending wait.
EventStream::~EventStream() {
  stopped_ = true;
  closeAttempt();
}

// A second call does nothing.
void EventStream::start() {
  if (started_) return;
  started_ = true;
  attempt();
}

void EventStream::reconnectNow() {
  if (!started_ || stopped_) return;
  qCInfo(lcApi) << "event stream of" << shownServer_ << "connecting again now";
  closeAttempt();
  // Cancels a pending retry, so it cannot start a second attempt alongside this one.
  wait_.reset();
  delay_ = kFirstDelay;
  attempt();
}

void EventStream::reconnectIfQuiet() {
  if (!reply_ || !answered_) return;
  // With the default, a connection heard from 9 minutes ago is left alone; after 10 minutes or
  // more it is reconnected.
  if (options_.clock->now().toMSecsSinceEpoch() - lastHeardMs_ < kQuietAfter.count()) return;
  reconnectNow();
}

void EventStream::attempt() {
  if (stopped_) return;
  // A fresh client for every attempt, so nothing of a broken connection is reused.
  network_ = std::make_unique<QNetworkAccessManager>();
  QNetworkRequest request(QUrl(server_ + QStringLiteral("/api/phone/events"), QUrl::TolerantMode));
  request.setRawHeader("Accept", "text/event-stream");
  if (token_) request.setRawHeader("Authorization", "Bearer " + token_->toUtf8());
  if (lastId_) request.setRawHeader("Last-Event-ID", lastId_->toUtf8());
  // The bearer token never follows a redirect to another origin.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  // 0 turns off the transfer timeout, so a quiet but live stream is not cut.
  request.setTransferTimeout(0);
  answered_ = false;
  // A fresh parser drops any partial line or fault of the previous connection; lastId_ survives.
  parser_ = EventStreamParser(options_.maxLineLength);
  reply_ = network_->get(request);
  QObject::connect(reply_, &QNetworkReply::metaDataChanged, this, &EventStream::onHead);
  QObject::connect(reply_, &QNetworkReply::readyRead, this, &EventStream::onBody);
  QObject::connect(reply_, &QNetworkReply::finished, this, &EventStream::onFinished);
}

void EventStream::onHead() {
  if (!reply_ || answered_) return;
  const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) return;
  const int code = status.toInt();
  // A followed redirect yields a later header change from its target; that one is judged instead.
  if (code >= 300 && code < 400 && reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()) {
    return;  // a redirect the client follows: its target answers
  }
  answered_ = true;
  if (code == 401) {
    qCInfo(lcApi) << "event stream of" << shownServer_ << "answered 401";
    stopped_ = true;
    closeAttempt();
    emit failed(TavuApiException(QStringLiteral("Signed out"), 401));
    return;
  }
  if (code != 200) {
    qCInfo(lcApi) << "event stream of" << shownServer_ << "answered" << code;
    closeAttempt();
    retryLater();
    return;
  }
  delay_ = kFirstDelay;
  lastHeardMs_ = options_.clock->now().toMSecsSinceEpoch();
  // A listener of topic may destroy this object, so it is checked before the body is read.
  QPointer<EventStream> self(this);
  emit topic(topic::connected);
  // Bytes that arrived together with the header are read at once, since no further readyRead may
  // come for them.
  if (self && reply_ && reply_->bytesAvailable() > 0) onBody();
}

void EventStream::onBody() {
  if (!reply_ || !answered_) return;
  lastHeardMs_ = options_.clock->now().toMSecsSinceEpoch();
  const auto result = parser_.feed(reply_->readAll());
  // Kept only when this chunk held an id line, so an earlier id is not lost.
  if (result.lastId) lastId_ = result.lastId;
  QPointer<EventStream> self(this);
  for (const QString &name : result.events) {
    emit topic(name);
    if (!self || stopped_) return;  // a listener ended the stream
  }
  if (result.fault != EventStreamParser::Fault::none) {
    qCInfo(lcApi) << "event stream of" << shownServer_ << "broke:"
                  << (result.fault == EventStreamParser::Fault::lineTooLong ? "line too long" : "malformed text");
    closeAttempt();
    retryLater();
  }
}

// finished may come without an earlier header or readyRead; each step may close the reply, so
// reply_ is checked after each.
void EventStream::onFinished() {
  if (!reply_) return;
  if (!answered_) onHead();
  if (!reply_) return;  // onHead ended it
  if (answered_) onBody();
  if (!reply_) return;
  if (reply_->error() != QNetworkReply::NoError) qCInfo(lcApi) << "event stream of" << shownServer_ << "ended:" << reply_->errorString();
  closeAttempt();
  retryLater();
}

void EventStream::closeAttempt() {
  if (reply_) {
    QNetworkReply *reply = std::exchange(reply_, nullptr);
    QObject::disconnect(reply, nullptr, this, nullptr);
    // Not aborted: for an answer such as 401 or 503 the HTTP client's own error is already on its
    // way, and an abort before it arrives makes that a second error, which the client warns of.
    // Deleting the reply ends its connection all the same, and drops that error unseen.
    reply->deleteLater();
  }
  if (network_) network_.release()->deleteLater();
}

void EventStream::retryLater() {
  if (stopped_) return;
  const auto delay = delay_;
  // Successive waits run 2, 4, 8, 16, 32, 60, 60 seconds.
  delay_ = std::min(delay_ * 2, kMaxDelay);
  wait_ = std::make_unique<QObject>();
  // wait_ is the callback's context: resetting or destroying it cancels the callback.
  options_.clock->after(delay, wait_.get(), [this] {
    wait_.reset();
    attempt();
  });
}

}  // namespace tavu

#include "moc_event_stream.cpp"
