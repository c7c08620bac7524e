#pragma once
// The one client of the telephone system's HTTP API (JSON under /api/phone/ of the server
// address). Every server or network failure of an operation is a TavuApiException with a message
// for the user, except where noted; the readers' type errors (JsonTypeError) pass unchanged.
//
// A TavuApi is a cheap handle: copies share one HTTP client, and a request in flight keeps that
// client alive even when every handle is gone. All operations run on the thread that made it.

#include "core/api/colleague.h"
#include "core/api/event_stream.h"
#include "core/api/call_record.h"
#include "core/api/json.h"
#include "core/api/phone_profile.h"
#include "core/api/voicemail.h"
#include "platform/timing/clock.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace tavu {

// How long the client waits. Tests shorten them.
struct ApiLimits {
  // JSON requests: until the status line and headers arrive.
  std::chrono::milliseconds untilHeaders{15000};
  // JSON requests: longest silence while the body arrives; a stalled body ends like a time-out.
  std::chrono::milliseconds bodySilence{15000};
  // Audio download and avatar upload: the whole response.
  std::chrono::milliseconds wholeTransfer{60000};
  // What the limits are counted on.
  std::shared_ptr<Clock> clock = systemClock();
};

struct SignInResult {
  PhoneProfile profile;
  QString token;
};

struct DirectoryResult {
  bool live = false;
  QList<Colleague> people;

  bool operator==(const DirectoryResult &) const = default;
};

struct OwnStatusResult {
  QString status;          // "available" when the server sends none
  std::int64_t until = 0;  // seconds since the epoch, 0 for none
};

struct HistoryResult {
  QList<CallRecord> calls;
  std::optional<std::int64_t> nextOffset;

  bool operator==(const HistoryResult &) const = default;
};

class TavuApi {
 public:
  // `server` is normalised (it may throw ServerAddressError); no token only while signing in.
  TavuApi(const QString &server, std::optional<QString> token, ApiLimits limits = {});

  // The base address (scheme, user information, host, port; no path, no trailing "/").
  static QString normalizeServer(const QString &text);

  const QString &server() const;
  // The server address as it may be shown or logged: without a password.
  QString shownServer() const;
  const std::optional<QString> &token() const;

  // Only "Authorization" ("Bearer " + token), or empty without a token.
  QMap<QString, QString> authHeaders() const;
  QString avatarUrl(const QString &username, std::int64_t avatarVersion) const;

  static QString voicemailAudioPath(const QString &id);
  static QString feedbackAudioPath(const QString &id);
  static QString voicemailGreetingAudioPath(const QString &context, const QString &mailbox, const QString &kind);
  static QString recordingAudioPath(const QString &callId, const QString &channel);

  // The sign-ins: each is sent once (never again by the HTTP stack after a closed connection), and
  // an answer without a token or a readable profile is "Unexpected response from <server>.".
  QCoro::Task<SignInResult> login(const QString &username, const QString &password, const QString &deviceName) const;
  QCoro::Task<SignInResult> provision(const QString &code, const QString &deviceName) const;
  QCoro::Task<PhoneProfile> me() const;
  QCoro::Task<> logout() const;
  QCoro::Task<DirectoryResult> directory() const;
  QCoro::Task<OwnStatusResult> ownStatus() const;
  QCoro::Task<> setStatus(const QString &status, std::int64_t minutes) const;
  QCoro::Task<QList<Voicemail>> voicemails() const;
  QCoro::Task<> voicemailAction(const QString &id, const QString &action) const;
  // The whole answer object; its reader lives with the feedback list.
  QCoro::Task<Json> feedbackJson() const;
  QCoro::Task<> feedbackAction(const QString &id, const QString &action) const;
  // The list of mailbox objects.
  QCoro::Task<Json> voicemailGreetingMailboxes() const;
  QCoro::Task<> removeVoicemailGreeting(const QString &context, const QString &mailbox, const QString &kind) const;
  QCoro::Task<HistoryResult> history(const QSet<QString> &ownExtensions, std::int64_t offset = 0) const;
  // The "conversations" list; its reader checks each item, so one bad item costs only itself.
  QCoro::Task<Json> chatConversations() const;
  // The new conversation's id.
  QCoro::Task<QString> chatStart(const QStringList &usernames) const;
  // The list of message objects.
  QCoro::Task<Json> chatMessages(const QString &conversation) const;
  QCoro::Task<> chatSend(const QString &conversation, const QString &body) const;
  QCoro::Task<> chatRead(const QString &conversation) const;
  // The name the server stored.
  QCoro::Task<QString> updateDisplayName(const QString &displayName) const;
  // The new avatar version. A fault of the HTTP client other than a socket failure passes as a
  // NetworkError.
  QCoro::Task<std::int64_t> uploadAvatar(const QByteArray &pngBytes) const;
  QCoro::Task<> deleteAvatar() const;
  // Writes the audio at `path` (built by the *AudioPath helpers) to `file` and returns `file`.
  // The file appears only when the download is complete, closed to other users (as is a folder it
  // makes). A time-out or connection failure is a NetworkError.
  QCoro::Task<QString> downloadAudio(const QString &path, const QString &file) const;

  // The server's event stream of this client's server and token; connecting starts with the
  // stream's start(), and destroying it closes the connection.
  std::unique_ptr<EventStream> events(EventStreamOptions options = {}) const;

  // The same client (copies compare equal).
  bool operator==(const TavuApi &other) const { return d_ == other.d_; }

  struct Impl;

 private:
  std::shared_ptr<Impl> d_;
};

}  // namespace tavu
