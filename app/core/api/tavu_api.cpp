/*
 * Talks to the Tavu phone API. A TavuApi is a handle over a shared Impl holding the normalised
 * server, its displayable form, the optional bearer token, the time limits and one network
 * manager. Each public call passes that shared pointer into a coroutine, so the state lives as
 * long as any request still running. JSON calls go through send, which builds the request, arms
 * the limits, awaits the reply and turns time-outs, broken connections, cut-short bodies, error
 * statuses and non-object bodies into TavuApiException. Sign-ins post their body through a device
 * that cannot be rewound. The avatar upload and audio download check their own replies under a
 * whole-transfer limit and may throw NetworkError.
 */
#include "core/api/tavu_api.h"

#include "core/api/json_read.h"
#include "core/api/json_type_error.h"
#include "core/api/network_error.h"
#include "core/api/server_address.h"
#include "core/api/tavu_api_exception.h"
#include "core/l10n/language.h"
#include "core/l10n/ui_text.h"
#include "core/storage/private_files.h"

#include <QIODevice>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <cstring>
#include <utility>

Q_LOGGING_CATEGORY(lcApi, "tavu.api")

namespace tavu {

// The state of every request started from this handle or its copies. Each task holds it by shared
// pointer.
struct TavuApi::Impl {
  QString server;
  // The form put into error messages, so a password never reaches the user's screen.
  QString shownServer;
  std::optional<QString> token;
  ApiLimits limits;
  // Deleted later: the last handle may go while a reply of this client is delivering a signal.
  std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager *)> network{
      new QNetworkAccessManager, [](QNetworkAccessManager *manager) { manager->deleteLater(); }};
};

namespace {

using Impl = TavuApi::Impl;
using ImplPtr = std::shared_ptr<Impl>;

// The message for a request that a time limit ended, whatever the network layer reported.
const QString kNoAnswer = tavu::uiText(QStringLiteral("Tavu did not respond. Check your connection."));

// Replies are freed with deleteLater, as the manager is, because a task may end while its reply is
// still delivering a signal.
struct ReplyDeleter {
  void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;
using Query = QList<std::pair<QString, QString>>;

// Which limit, if any, ended a request.
struct LimitState {
  // Set only by expire, and only when the reply had not finished. It is checked before anything
  // else after the await, so an abort caused by a limit is not reported as a connection failure.
  bool timedOut = false;
};

// Aborts `reply` when a limit runs out: `untilHeaders` until the response starts, then
// `bodySilence` between arrivals of body bytes, and `whole` for everything. A zero duration is
// no limit. The timers go with the reply.
std::shared_ptr<LimitState> armLimits(const std::shared_ptr<Clock> &clock, QNetworkReply *reply,
                                      std::chrono::milliseconds untilHeaders, std::chrono::milliseconds bodySilence,
                                      std::chrono::milliseconds whole) {
  auto state = std::make_shared<LimitState>();
  // A timer that fires after the reply finished does nothing. abort makes the reply finish with an
  // error, which ends the caller's await.
  auto expire = [reply, state] {
    if (reply->isFinished()) return;
    state->timedOut = true;
    reply->abort();
  };
  // A zero id stands for "no timer", so a zero limit arms nothing.
  auto arm = [clock, reply, expire](std::chrono::milliseconds limit) -> Clock::TimerId {
    return limit.count() > 0 ? clock->after(limit, reply, expire) : 0;
  };
  const Clock::TimerId headers = arm(untilHeaders);
  // The whole-transfer timer's id is not kept: it is never cancelled, and expire's isFinished
  // check makes it harmless once the reply is done.
  arm(whole);
  // Timers between arrivals are only needed when a header limit has to be cancelled or a silence
  // limit has to run. Example: untilHeaders 10 s and bodySilence 0 cancel the header timer when
  // the response starts and arm nothing after it.
  if (headers || bodySilence.count() > 0) {
    auto silence = std::make_shared<Clock::TimerId>(0);
    auto started = std::make_shared<bool>(false);
    auto restartSilence = [clock, arm, bodySilence, silence] {
      clock->cancel(*silence);
      *silence = arm(bodySilence);
    };
    // The first metadata marks the response as started: the header limit no longer applies and the
    // silence limit takes over.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [clock, headers, restartSilence, started] {
      *started = true;
      clock->cancel(headers);
      restartSilence();
    });
    // Data before any metadata does not start the silence limit. Each arrival restarts it, so it
    // measures gaps: with a 5 s limit and bytes every 3 s it never expires.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [restartSilence, started] {
      if (*started) restartSilence();
    });
  }
  return state;
}

QByteArray languageCode() { return code(currentLanguage()).toUtf8(); }

// The content type is set on every request, GETs included. The token is sent only when the handle
// has one.
QNetworkRequest makeRequest(const Impl &d, const QUrl &url, const QByteArray &contentType) {
  QNetworkRequest request(url);
  request.setRawHeader("Content-Type", contentType);
  request.setRawHeader("Accept", "application/json");
  if (d.token) request.setRawHeader("Authorization", "Bearer " + d.token->toUtf8());
  request.setRawHeader("X-Tavu-Language", languageCode());
  // A redirect to another origin would hand the bearer token to it: only same-origin ones are
  // followed; any other ends the request with the redirect's own status.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  // Zero turns off the network layer's own transfer time-out, so only the limits armed by
  // armLimits end a request.
  request.setTransferTimeout(0);
  return request;
}

// The path is appended to the server as text. Each query key and value is percent-encoded first,
// so {"conversation","a&b"} becomes "conversation=a%26b" and cannot split the query. That is why
// StrictMode can take the joined text as it is.
QUrl makeUrl(const Impl &d, const QString &path, const Query &query = {}) {
  QUrl url(d.server + path, QUrl::TolerantMode);
  if (!query.isEmpty()) {
    QByteArray text;
    for (const auto &[key, value] : query) {
      if (!text.isEmpty()) text += '&';
      text += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    url.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
  }
  return url;
}

// The server answered: the reply carries a status, and any error is one the status itself
// caused, not a broken connection.
bool serverAnswered(const QNetworkReply &reply) {
  // Without a status attribute no HTTP response was read at all.
  if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return false;
  // A broken connection (errors below 100) may also come after the status line arrived.
  const int error = reply.error();
  // Example: a 404 reply carries ContentNotFoundError, which is above 100, so it counts as an
  // answer and its status decides the outcome.
  return error == QNetworkReply::NoError || error >= 100;
}

// Failures of the connection itself, as opposed to faults the HTTP client reports.
bool isSocketFailure(QNetworkReply::NetworkError error) { return error > 0 && error < 100; }

// Parsed without exceptions. Bad JSON, an empty body, or any value that is not an object (an
// array, a number) all give none.
std::optional<Json> bodyObject(const QByteArray &bytes) {
  Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

// Only a text "error" member counts. An object, a number or null there falls back to the caller's
// generic message.
std::optional<QString> errorText(const std::optional<Json> &body) {
  if (!body) return std::nullopt;
  const auto it = body->find("error");
  if (it == body->end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// Example: 503 gives "Tavu returned 503." before translation.
QString returned(int status) { return tavu::uiText(QStringLiteral("Tavu returned %1.")).arg(status); }

// Uses the displayable server, so a password never appears in the message.
QString couldNotReach(const Impl &d, const QString &detail) {
  return QStringLiteral("Could not reach ") + d.shownServer + QStringLiteral(" (") + detail + QStringLiteral(").");
}

const QString kCutShort = QStringLiteral("Connection closed before the whole answer arrived");
const QString kClosedUnanswered = QStringLiteral("Connection closed before any answer arrived");

QString unexpectedResponse(const Impl &d) { return QStringLiteral("Unexpected response from ") + d.shownServer + QLatin1Char('.'); }

// A request body the HTTP stack cannot rewind. When a connection closes before any answer, the
// stack sends the request again on a new one, whatever its method; with this body it gives up
// instead (ContentReSendError), so a request that must not run twice goes out once. (Not a
// QBuffer: the stack reads a QBuffer's bytes directly and rewinds them itself.)
class BodySentOnce final : public QIODevice {
 public:
  // Opened unbuffered and read-only, so the stack reads straight through readData and cannot keep
  // a copy of its own.
  explicit BodySentOnce(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
  qint64 size() const override { return bytes_.size(); }
  // The refusal to rewind is what makes the stack end with ContentReSendError instead of sending
  // again.
  bool reset() override { return false; }

 protected:
  // Hands out the bytes from sent_ onward. Example: a 10-byte body read 4 at a time gives 4, 4, 2,
  // then 0 for the end.
  qint64 readData(char *data, qint64 maxSize) override {
    const qint64 n = std::min(maxSize, qint64(bytes_.size()) - sent_);
    if (n <= 0) return 0;
    std::memcpy(data, bytes_.constData() + sent_, size_t(n));
    sent_ += n;
    return n;
  }
  // Read-only: every write fails.
  qint64 writeData(const char *, qint64) override { return -1; }

 private:
  QByteArray bytes_;
  qint64 sent_ = 0;
};

// Whether a failed request may be sent again by the HTTP stack on its own.
enum class Resend { allowed, never };

// The connection ended before the announced length arrived. The network layer reports that as a
// normal end, so the body would otherwise pass for the whole answer.
bool incomplete(const QNetworkReply &reply, const QByteArray &bytes) {
  // Without an announced length there is nothing to compare. With a content encoding the length
  // counts encoded bytes, while readAll gives decoded ones.
  const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
  if (!length.isValid() || reply.hasRawHeader("Content-Encoding")) return false;
  // Example: a length of 500 with 320 bytes read means the answer was cut short.
  return bytes.size() < length.toLongLong();
}

// 0 when the reply has no status.
int statusOf(const QNetworkReply &reply) { return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

enum class Method { get, post };

// One JSON request: the body object of a successful answer.
QCoro::Task<Json> send(ImplPtr d, Method method, QString path, Query query = {},
                       std::optional<Json> body = std::nullopt, Resend resend = Resend::allowed) {
  // JSON content type and Accept header for every call here, GETs included.
  QNetworkRequest request = makeRequest(*d, makeUrl(*d, path, query), "application/json");
  qCDebug(lcApi) << (method == Method::get ? "GET" : "POST") << path;
  // An absent body posts zero bytes.
  QByteArray bytesOut = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
  ReplyPtr reply;
  if (method == Method::get) {
    reply.reset(d->network->get(request));
  } else if (resend == Resend::never) {
    // Without upload buffering the stack reads from BodySentOnce itself and meets its refusal to
    // rewind. The length goes into the header up front.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, bytesOut.size());
    auto *device = new BodySentOnce(std::move(bytesOut));
    reply.reset(d->network->post(request, device));
    // Parented only once the reply exists, so the device is freed together with the reply.
    device->setParent(reply.get());
  } else {
    reply.reset(d->network->post(request, bytesOut));
  }
  // No whole-transfer limit for JSON calls: only the wait for headers and the silence between body
  // bytes bound them.
  const auto limits = armLimits(d->limits.clock, reply.get(), d->limits.untilHeaders, d->limits.bodySilence, {});
  co_await reply.get();

  // Checked first: the abort from a limit also leaves a connection error on the reply.
  if (limits->timedOut) throw TavuApiException(kNoAnswer);
  // Only a BodySentOnce post can end this way: the connection closed and the stack declined to
  // send the body again.
  if (reply->error() == QNetworkReply::ContentReSendError) {
    qCInfo(lcApi) << path << "failed: the connection closed before any answer";
    throw TavuApiException(couldNotReach(*d, kClosedUnanswered));
  }
  if (!serverAnswered(*reply)) {
    qCInfo(lcApi) << path << "failed:" << reply->errorString();
    throw TavuApiException(couldNotReach(*d, reply->errorString()));
  }
  const int status = statusOf(*reply);
  const QByteArray bytes = reply->readAll();
  if (incomplete(*reply, bytes)) throw TavuApiException(couldNotReach(*d, kCutShort));
  std::optional<Json> object = bodyObject(bytes);
  // The parsed body, if any, goes with the exception, so callers can read more than the message.
  if (status >= 400) {
    qCInfo(lcApi) << path << "answered" << status;
    QString message = errorText(object).value_or(returned(status));
    throw TavuApiException(std::move(message), status, std::move(object));
  }
  // A success status without an object body is rejected. Example: 200 with "[]", or a cross-origin
  // redirect that ends with an empty body.
  if (!object) throw TavuApiException(unexpectedResponse(*d));
  co_return std::move(*object);
}

// Built from the UTF-8 bytes, so any text becomes a JSON string.
Json jsonText(const QString &text) { return text.toStdString(); }

// A sign-in exchanges a code or a password for a device token: it is sent once, and an answer
// without what a sign-in needs is a server answer that cannot be read.
QCoro::Task<SignInResult> signIn(ImplPtr d, QString path, Json body) {
  const Json answer = co_await send(d, Method::post, path, {}, std::move(body), Resend::never);
  // Only the readers are inside the try. Failures from send pass through unchanged, and only
  // malformed answers become an unexpected response.
  try {
    QString token = json::requireString(answer, "token");
    co_return SignInResult{PhoneProfile::fromJson(answer), std::move(token)};
  } catch (const JsonTypeError &e) {
    qCInfo(lcApi) << path << "answer not usable:" << e.what();
    throw TavuApiException(unexpectedResponse(*d));
  }
}

// The answer is discarded, but a success must still carry an object body.
QCoro::Task<> post(ImplPtr d, QString path, Json body) { co_await send(d, Method::post, path, {}, std::move(body)); }

// The list under `key` of the answer to a GET; its items are left to the caller's reader.
QCoro::Task<Json> listAt(ImplPtr d, QString path, const char *key, Query query = {}) {
  // The answer must hold a list under key. Its items are not checked here.
  const Json answer = co_await send(d, Method::get, path, std::move(query));
  co_return json::requireList(answer, key);
}

// The list of objects under `key` of the answer to a GET.
QCoro::Task<Json> objectList(ImplPtr d, QString path, const char *key,
                             Query query = {}) {
  QCoro::Task<Json> fetching = listAt(std::move(d), std::move(path), key, std::move(query));
  const Json list = co_await std::move(fetching);
  // Each item must be an object. The key names the failure.
  for (const Json &item : list) json::requireObject(item, key);
  co_return list;
}

QCoro::Task<PhoneProfile> meTask(ImplPtr d) {
  co_return PhoneProfile::fromJson(co_await send(d, Method::get, QStringLiteral("/api/phone/me")));
}

QCoro::Task<DirectoryResult> directoryTask(ImplPtr d) {
  const Json answer = co_await send(d, Method::get, QStringLiteral("/api/phone/directory"));
  DirectoryResult result;
  // One unreadable person fails the whole directory. A missing "live" means false.
  for (const Json &item : json::requireList(answer, "people")) result.people.append(Colleague::fromJson(item));
  result.live = json::boolOr(answer, "live");
  co_return result;
}

QCoro::Task<OwnStatusResult> ownStatusTask(ImplPtr d) {
  const Json answer = co_await send(d, Method::get, QStringLiteral("/api/phone/status"));
  // A missing status reads as "available", and a missing "until" as 0.
  co_return OwnStatusResult{json::stringOr(answer, "status", QStringLiteral("available")), json::intOr(answer, "until")};
}

QCoro::Task<QList<Voicemail>> voicemailsTask(ImplPtr d) {
  const Json answer = co_await send(d, Method::get, QStringLiteral("/api/phone/voicemails"));
  QList<Voicemail> out;
  for (const Json &item : json::requireList(answer, "voicemails")) out.append(Voicemail::fromJson(item));
  co_return out;
}

QCoro::Task<Json> getObject(ImplPtr d, QString path) { co_return co_await send(d, Method::get, path); }

// The offset pages through the history. The own extensions go to each record's reader.
QCoro::Task<HistoryResult> historyTask(ImplPtr d, QSet<QString> own, std::int64_t offset) {
  Query query{{QStringLiteral("offset"), QString::number(offset)}};
  const Json answer = co_await send(d, Method::get, QStringLiteral("/api/phone/history"), std::move(query));
  HistoryResult result;
  for (const Json &item : json::requireList(answer, "calls")) result.calls.append(CallRecord::fromJson(item, own));
  // Stays empty when the answer has no nextOffset or a null one.
  result.nextOffset = json::optInt(answer, "nextOffset");
  co_return result;
}

QCoro::Task<QString> textAnswer(ImplPtr d, QString path, Json body, const char *key) {
  const Json answer = co_await send(d, Method::post, path, {}, std::move(body));
  co_return json::requireString(answer, key);
}

// Only the whole-transfer limit applies, since an upload may take long before any answer.
QCoro::Task<std::int64_t> uploadAvatarTask(ImplPtr d, QByteArray png) {
  const QNetworkRequest request = makeRequest(*d, makeUrl(*d, QStringLiteral("/api/phone/profile/avatar")), "image/png");
  qCDebug(lcApi) << "POST /api/phone/profile/avatar" << png.size() << "bytes";
  // Posted from a byte array, so the stack may send it again on a new connection.
  ReplyPtr reply(d->network->post(request, png));
  const auto limits = armLimits(d->limits.clock, reply.get(), {}, {}, d->limits.wholeTransfer);
  co_await reply.get();

  if (limits->timedOut) throw TavuApiException(kNoAnswer);
  if (!serverAnswered(*reply)) {
    // Broken connections get the usual could-not-reach message. Other client faults pass on as
    // NetworkError with the network layer's text.
    if (isSocketFailure(reply->error())) throw TavuApiException(couldNotReach(*d, reply->errorString()));
    throw NetworkError(reply->errorString().toStdString());
  }
  const int status = statusOf(*reply);
  const QByteArray bytes = reply->readAll();
  if (incomplete(*reply, bytes)) throw TavuApiException(couldNotReach(*d, kCutShort));
  const std::optional<Json> object = bodyObject(bytes);
  // Unlike send, the body is not attached to the exception.
  if (status >= 400) throw TavuApiException(errorText(object).value_or(returned(status)), status);
  // A success without an object body, or without avatarVersion, gives 0.
  co_return object ? json::intOr(*object, "avatarVersion") : 0;
}

// The path is relative to the server, as the …AudioPath helpers build it. Error answers may still
// be JSON, hence the usual headers.
QCoro::Task<QString> downloadAudioTask(ImplPtr d, QString path, QString file) {
  const QNetworkRequest request = makeRequest(*d, makeUrl(*d, path), "application/json");
  qCDebug(lcApi) << "GET" << path;
  ReplyPtr reply(d->network->get(request));
  const auto limits = armLimits(d->limits.clock, reply.get(), {}, {}, d->limits.wholeTransfer);
  co_await reply.get();

  // Connection problems here are NetworkError, not the API messages the JSON calls use.
  if (limits->timedOut) throw NetworkError("The connection timed out.");
  if (!serverAnswered(*reply)) throw NetworkError(reply->errorString().toStdString());
  const int status = statusOf(*reply);
  const QByteArray bytes = reply->readAll();
  if (incomplete(*reply, bytes)) throw NetworkError(kCutShort.toStdString());
  // Only 200 counts as audio. Example: a 204 gives "Audio is unavailable (204)." unless the body
  // has an error text.
  if (status != 200) {
    throw TavuApiException(errorText(bodyObject(bytes)).value_or(tavu::uiText(QStringLiteral("Audio is unavailable (%1).")).arg(status)),
                           status);
  }
  // A WAV header alone is 44 bytes: nothing to play.
  if (bytes.size() <= 44) throw TavuApiException(tavu::uiText(QStringLiteral("This recording is empty.")));

  // Written under a temporary name and renamed when complete, so a failed write never leaves a
  // partial file that a later play would take for the whole recording; closed to other users.
  if (QString error; !writePrivateFile(file, bytes, &error))
    throw NetworkError(QStringLiteral("Could not save %1 (%2)").arg(file, error).toStdString());
  // The caller's file name comes back on success.
  co_return file;
}

// Percent-encodes everything except letters, digits, "-._~" and "!*'()". Example: "a b/c" gives
// "a%20b%2Fc", so a value cannot add a path segment.
QString uriComponent(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'()")); }

}  // namespace

// Throws ServerAddressError when the server text cannot be read as an address.
TavuApi::TavuApi(const QString &server, std::optional<QString> token, ApiLimits limits)
    : d_(std::make_shared<Impl>()) {
  d_->server = normalizeServer(server);
  d_->shownServer = serverWithoutPassword(d_->server);
  d_->token = std::move(token);
  d_->limits = limits;
}

QString TavuApi::normalizeServer(const QString &text) { return normalizeServerAddress(text); }

const QString &TavuApi::server() const { return d_->server; }
QString TavuApi::shownServer() const { return d_->shownServer; }
const std::optional<QString> &TavuApi::token() const { return d_->token; }

// The same Authorization value that makeRequest sets, for requests built elsewhere. An empty map
// without a token.
QMap<QString, QString> TavuApi::authHeaders() const {
  if (!d_->token) return {};
  return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *d_->token}};
}

// Example: "ann" with version 3 gives the server followed by "/api/phone/avatars/ann?v=3".
QString TavuApi::avatarUrl(const QString &username, std::int64_t avatarVersion) const {
  return d_->server + QStringLiteral("/api/phone/avatars/") + uriComponent(username) + QStringLiteral("?v=") +
         QString::number(avatarVersion);
}

QString TavuApi::voicemailAudioPath(const QString &id) { return QStringLiteral("/api/phone/voicemails/") + id + QStringLiteral("/audio"); }

QString TavuApi::feedbackAudioPath(const QString &id) { return QStringLiteral("/api/phone/feedback/") + id + QStringLiteral("/audio"); }

QString TavuApi::voicemailGreetingAudioPath(const QString &context, const QString &mailbox, const QString &kind) {
  return QStringLiteral("/api/phone/voicemail-greetings/") + uriComponent(context) + QLatin1Char('/') +
         uriComponent(mailbox) + QLatin1Char('/') + kind + QStringLiteral("/audio");
}

QString TavuApi::recordingAudioPath(const QString &callId, const QString &channel) {
  return QStringLiteral("/api/phone/recordings/") + uriComponent(callId) + QLatin1Char('/') + uriComponent(channel);
}

// Sent once and never again by the stack; the platform is always "windows".
QCoro::Task<SignInResult> TavuApi::login(const QString &username, const QString &password,
                                         const QString &deviceName) const {
  return signIn(d_, QStringLiteral("/api/phone/login"),
                Json::object({{"username", jsonText(username)},
                              {"password", jsonText(password)},
                              {"deviceName", jsonText(deviceName)},
                              {"platform", "windows"}}));
}

// Same single send as login, with a connection code in place of a user name and password.
QCoro::Task<SignInResult> TavuApi::provision(const QString &code, const QString &deviceName) const {
  return signIn(d_, QStringLiteral("/api/phone/provision"),
                Json::object({{"code", jsonText(code)}, {"deviceName", jsonText(deviceName)}, {"platform", "windows"}}));
}

QCoro::Task<PhoneProfile> TavuApi::me() const { return meTask(d_); }

// An empty object body. Unlike sign-in, this post may be sent again by the stack.
QCoro::Task<> TavuApi::logout() const { return post(d_, QStringLiteral("/api/phone/logout"), Json::object()); }

QCoro::Task<DirectoryResult> TavuApi::directory() const { return directoryTask(d_); }

QCoro::Task<OwnStatusResult> TavuApi::ownStatus() const { return ownStatusTask(d_); }

// The minutes go as a JSON number beside the status text.
QCoro::Task<> TavuApi::setStatus(const QString &status, std::int64_t minutes) const {
  return post(d_, QStringLiteral("/api/phone/status"), Json::object({{"status", jsonText(status)}, {"minutes", minutes}}));
}

QCoro::Task<QList<Voicemail>> TavuApi::voicemails() const { return voicemailsTask(d_); }

QCoro::Task<> TavuApi::voicemailAction(const QString &id, const QString &action) const {
  return post(d_, QStringLiteral("/api/phone/voicemails"), Json::object({{"id", jsonText(id)}, {"action", jsonText(action)}}));
}

// The whole answer object, left to the caller to read.
QCoro::Task<Json> TavuApi::feedbackJson() const { return getObject(d_, QStringLiteral("/api/phone/feedback")); }

QCoro::Task<> TavuApi::feedbackAction(const QString &id, const QString &action) const {
  return post(d_, QStringLiteral("/api/phone/feedback"), Json::object({{"id", jsonText(id)}, {"action", jsonText(action)}}));
}

QCoro::Task<Json> TavuApi::voicemailGreetingMailboxes() const {
  return objectList(d_, QStringLiteral("/api/phone/voicemail-greetings"), "mailboxes");
}

QCoro::Task<> TavuApi::removeVoicemailGreeting(const QString &context, const QString &mailbox, const QString &kind) const {
  return post(d_, QStringLiteral("/api/phone/voicemail-greetings"),
              Json::object({{"action", "delete"},
                            {"context", jsonText(context)},
                            {"mailbox", jsonText(mailbox)},
                            {"kind", jsonText(kind)}}));
}

QCoro::Task<HistoryResult> TavuApi::history(const QSet<QString> &ownExtensions, std::int64_t offset) const {
  return historyTask(d_, ownExtensions, offset);
}

QCoro::Task<Json> TavuApi::chatConversations() const {
  return listAt(d_, QStringLiteral("/api/phone/inbox/conversations"), "conversations");
}

// The answer must carry the conversation's id as text.
QCoro::Task<QString> TavuApi::chatStart(const QStringList &usernames) const {
  Json names = Json::array();
  for (const QString &name : usernames) names.push_back(jsonText(name));
  return textAnswer(d_, QStringLiteral("/api/phone/inbox/conversations"), Json::object({{"usernames", names}}), "id");
}

QCoro::Task<Json> TavuApi::chatMessages(const QString &conversation) const {
  // "after" is always 0 here.
  Query query{{QStringLiteral("conversation"), conversation}, {QStringLiteral("after"), QStringLiteral("0")}};
  return objectList(d_, QStringLiteral("/api/phone/inbox/messages"), "messages", std::move(query));
}

QCoro::Task<> TavuApi::chatSend(const QString &conversation, const QString &body) const {
  return post(d_, QStringLiteral("/api/phone/inbox/messages"),
              Json::object({{"conversation", jsonText(conversation)}, {"body", jsonText(body)}}));
}

QCoro::Task<> TavuApi::chatRead(const QString &conversation) const {
  return post(d_, QStringLiteral("/api/phone/inbox/read"), Json::object({{"conversation", jsonText(conversation)}}));
}

// Returns the display name as the server answers it, which may differ from what was sent.
QCoro::Task<QString> TavuApi::updateDisplayName(const QString &displayName) const {
  return textAnswer(d_, QStringLiteral("/api/phone/profile"), Json::object({{"displayName", jsonText(displayName)}}),
                    "displayName");
}

QCoro::Task<std::int64_t> TavuApi::uploadAvatar(const QByteArray &pngBytes) const { return uploadAvatarTask(d_, pngBytes); }

QCoro::Task<> TavuApi::deleteAvatar() const {
  return post(d_, QStringLiteral("/api/phone/profile/avatar/delete"), Json::object());
}

QCoro::Task<QString> TavuApi::downloadAudio(const QString &path, const QString &file) const {
  return downloadAudioTask(d_, path, file);
}

// The stream is given the server, its displayable form and the token as they are at the time of
// the call.
std::unique_ptr<EventStream> TavuApi::events(EventStreamOptions options) const {
  return std::make_unique<EventStream>(d_->server, d_->shownServer, d_->token, std::move(options));
}

}  // namespace tavu
