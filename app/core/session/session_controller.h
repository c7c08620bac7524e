#pragma once
// Who is signed in: restores the saved session at start-up, signs in with a connection code or a
// password, refreshes the profile, starts and restarts the SIP lines of the registrable lines and
// signs out. Its value is loading (restore running), a session, none (signed out), or an error
// (the restore failed unexpectedly); changed() tells of every new value.
//
// Every step that resumes after an await first checks that the session it started from is still
// the published one (epoch_) and, for a profile refresh, that no newer refresh has published
// (refreshSeq_): so a refresh that ends after sign-out, or after a newer refresh, publishes
// nothing, saves nothing and starts no line.

#include "core/api/tavu_api.h"
#include "core/lifecycle/app_lifecycle.h"
#include "core/session/phone_session.h"
#include "core/session/session_store.h"
#include "core/sip/sip_service.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tavu {

struct SessionDeps {
  std::shared_ptr<const SessionStore> store;
  SipService *sip = nullptr;
  AppLifecycle *lifecycle = nullptr;
  // The API client for a server address (normalised here; may throw ServerAddressError).
  std::function<TavuApi(const QString &server, std::optional<QString> token)> makeApi;
  std::function<QString()> hostName;
  // The platform's own device name; the desktop build has none.
  std::function<std::optional<QString>()> platformDeviceName;
  // Whether only chat stays connected (never in the desktop build): then no line is started.
  std::function<bool()> chatOnly;
  // Forgets the stored push token at sign-out.
  std::function<void()> resetPushToken;
};

// The defaults of the desktop build for everything but store, engine and lifecycle.
SessionDeps desktopSessionDeps(std::shared_ptr<const SessionStore> store, SipService *sip, AppLifecycle *lifecycle);

class SessionController : public QObject {
  Q_OBJECT
 public:
  enum class Phase { loading, ready, failed };

  explicit SessionController(SessionDeps deps, QObject *parent = nullptr);
  ~SessionController() override;

  Phase phase() const { return phase_; }
  // The published session; none while signed out, loading or failed.
  const std::optional<PhoneSession> &session() const { return session_; }
  // Why the restore failed (phase failed).
  std::exception_ptr error() const { return error_; }
  bool refreshing() const { return refreshing_; }

  // The build: runs once; later calls do nothing.
  QCoro::Task<> restore();

  // Complete when the session runs; fail with TavuApiException, or ServerAddressError for an
  // address that cannot be read.
  QCoro::Task<> signInWithCode(QString server, QString code);
  QCoro::Task<> signInWithPassword(QString server, QString username, QString password);

  // Fetches the profile again. API errors never make it fail (401 signs out, the others are
  // ignored); other errors (a file that cannot be written) go to the caller.
  QCoro::Task<> refreshProfile();
  QCoro::Task<> signOut();

  // The profile operations: the API call, then refreshProfile; an API failure goes to the caller
  // and skips the refresh.
  QCoro::Task<> updateDisplayName(QString displayName);
  QCoro::Task<> setAvatar(QByteArray pngBytes);
  QCoro::Task<> removeAvatar();

 signals:
  void changed();

 private:
  QCoro::Task<> _finishSignIn(QString server, SignInResult result);
  QString _deviceName() const;
  PhoneSession _start(PhoneSession session);
  void _onSipStatus(const SipStatus &status);
  void refreshOnRejectedCredentials();
  QCoro::Task<> endSessionRejected(std::uint64_t epoch);
  // Counts a sign-out as running until the returned guard goes.
  auto holdSignOut();

  void publish(std::optional<PhoneSession> session);
  void fail(std::exception_ptr error);
  void stopFollowingStatus();

  SessionDeps deps_;
  Phase phase_ = Phase::loading;
  std::optional<PhoneSession> session_;
  std::exception_ptr error_;
  bool restoreStarted_ = false;
  bool refreshing_ = false;
  // Sign-outs running (the user's, or one for a rejected token): the session may still be
  // published, but nothing starts a line.
  int signingOut_ = 0;
  QMetaObject::Connection statusSubscription_;
  std::unique_ptr<QObject> lifecycleListener_;
  // Bumped whenever who is signed in changes (restore, sign-in, sign-out, rejected token).
  std::uint64_t epoch_ = 0;
  std::uint64_t refreshSeq_ = 0;
  std::uint64_t publishedRefresh_ = 0;
};

}  // namespace tavu
