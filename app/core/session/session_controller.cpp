/*
 * Owns the signed-in session. It restores the session from the store, signs in with a code or a
 * password, refreshes the profile and signs out, publishing a PhoneSession, a failure or nothing
 * and emitting changed. epoch_ rises whenever who is signed in changes; a coroutine keeps the
 * epoch it started with and drops its result when the two differ after an await. _start connects
 * the SIP lines, reconnects them on resume, and follows engine status, where a 401 or 403 failure
 * triggers a profile refresh. signingOut_ counts sign-outs in progress, and while it is above
 * zero, refreshes and reconnects do nothing.
 */
#include "core/session/session_controller.h"

#include "core/api/tavu_api_exception.h"
#include "core/l10n/ui_text.h"
#include "core/session/session_rules.h"
#include "platform/async/detach_task.h"
#include "platform/state/async_value.h"

#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSysInfo>

Q_LOGGING_CATEGORY(lcSession, "tavu.session")

namespace tavu {
namespace {

// Only a 401 means the server no longer accepts the token; any other API error leaves the session
// in place.
bool isUnauthorized(const TavuApiException &e) { return e.statusCode() == 401; }

// Starts the lines without waiting; a failure shows only in the log (the engine's own status
// and connection log carry it to the user).
void connectLines(SipService *sip, QList<SipAccount> accounts) {
  detachTask(lcSession, "starting the lines failed", sip,
             [accounts = std::move(accounts)](SipService &service) { return service.connect(accounts); });
}

// Saves the profile's raw form, so a restore can rebuild the profile from the file when the server
// cannot be reached.
SavedSession savedOf(const QString &server, const QString &token, const PhoneProfile &profile) {
  return SavedSession{server, token, profile.raw};
}

// Saves a new sign-in; a local failure becomes the user's message of why it could not be kept.
void saveSignIn(const SessionStore &store, const SavedSession &session) {
  try {
    // Each local failure is logged, then thrown again as a TavuApiException whose message is meant
    // for the user, so _finishSignIn stops before anything starts.
    store.save(session);
  } catch (const platform::ExposedKeyError &e) {
    qCWarning(lcSession) << "the sign-in was not saved:" << e.what();
    // The file between two sentences of their own, so that each is translated and the path is not.
    throw TavuApiException(
        tavu::uiText(QStringLiteral(
            "The sign-in could not be saved on this computer: its protection key can be read by others or is not yours.")) +
        QStringLiteral(" · ") + QString::fromStdString(e.keyFile()) + QStringLiteral(" · ") +
        tavu::uiText(QStringLiteral("Delete that file, then sign in again: a new key is made.")));
  } catch (const platform::KeyNotWrittenError &e) {
    qCWarning(lcSession) << "the sign-in was not saved:" << e.what();
    throw TavuApiException(tavu::uiText(QStringLiteral(
        "The sign-in could not be saved on this computer: its protection key could not be written.")));
  } catch (const platform::ProtectionError &e) {
    qCWarning(lcSession) << "the sign-in was not saved:" << e.what();
    throw TavuApiException(tavu::uiText(QStringLiteral(
        "The sign-in could not be saved on this computer: its secrets could not be protected.")));
  } catch (const StoreError &e) {
    qCWarning(lcSession) << "the sign-in was not saved:" << e.what();
    throw TavuApiException(tavu::uiText(QStringLiteral(
        "The sign-in could not be saved on this computer: its file could not be written.")));
  }
}

}  // namespace

SessionDeps desktopSessionDeps(std::shared_ptr<const SessionStore> store, SipService *sip, AppLifecycle *lifecycle) {
  SessionDeps deps;
  deps.store = std::move(store);
  deps.sip = sip;
  deps.lifecycle = lifecycle;
  // The desktop has no platform device name, so _deviceName gets nothing for it next to the host
  // name. It is also never chat-only and has no push token to reset.
  deps.makeApi = [](const QString &server, std::optional<QString> token) { return TavuApi(server, std::move(token)); };
  deps.hostName = [] { return QSysInfo::machineHostName(); };
  deps.platformDeviceName = [] { return std::optional<QString>(); };
  deps.chatOnly = [] { return false; };
  deps.resetPushToken = [] {};
  return deps;
}

SessionController::SessionController(SessionDeps deps, QObject *parent) : QObject(parent), deps_(std::move(deps)) {}

// Both the status connection and the resume listener call back into this object, so they are cut
// before it is destroyed.
SessionController::~SessionController() {
  stopFollowingStatus();
  lifecycleListener_.reset();
}

// Publishing clears any earlier error along with setting the new session.
void SessionController::publish(std::optional<PhoneSession> session) {
  phase_ = Phase::ready;
  error_ = nullptr;
  session_ = std::move(session);
  emit changed();
}

// A failure drops the session too, so session_ and error_ are never both set.
void SessionController::fail(std::exception_ptr error) {
  phase_ = Phase::failed;
  error_ = std::move(error);
  session_.reset();
  emit changed();
}

void SessionController::stopFollowingStatus() {
  // An empty connection is not disconnected, and the handle is reset either way, so a second call
  // does nothing.
  if (statusSubscription_) QObject::disconnect(statusSubscription_);
  statusSubscription_ = {};
}

QCoro::Task<> SessionController::restore() {
  // Runs once per controller; a second call returns at once, even when the first one failed.
  if (restoreStarted_) co_return;
  restoreStarted_ = true;
  // If a sign-in raises epoch_ while this waits on the server, the restore drops its result.
  const std::uint64_t epoch = epoch_;
  try {
    const std::optional<SavedSession> saved = deps_.store->load();
    if (!saved) {
      publish(std::nullopt);
      co_return;
    }
    const TavuApi api = deps_.makeApi(saved->server, saved->token);

    std::optional<PhoneProfile> profile;
    bool unauthorized = false;
    try {
      // Any error other than a 401 leaves `profile` empty, and the saved profile is used below, so
      // the app still starts without the server.
      profile = co_await api.me();
    } catch (const TavuApiException &e) {
      unauthorized = isUnauthorized(e);
      if (!unauthorized) qCInfo(lcSession) << "profile not fetched, starting from the saved one:" << e.error();
    }
    // A sign-in that finished meanwhile owns the session now.
    if (epoch != epoch_) co_return;

    if (unauthorized) {
      qCInfo(lcSession) << "the server no longer accepts the saved session";
      // Only a 401 clears the saved session; every other failure keeps it.
      deps_.store->clear();
      publish(std::nullopt);
      co_return;
    }
    if (profile) {
      // The client's address, normalised again: a file from an older build loses any user
      // information it still held.
      deps_.store->save(savedOf(api.server(), saved->token, *profile));
    } else if (saved->profile) {
      profile = PhoneProfile::fromJson(*saved->profile);
    }

    // With no fetched or saved profile, or no registrable line, the user ends up signed out while
    // the file stays on disk.
    const QList<SipAccount> accounts = registrableAccounts(profile ? &*profile : nullptr);
    if (accounts.isEmpty()) {
      publish(std::nullopt);
      co_return;
    }
    // Raised before publishing, so work that began under the previous epoch treats itself as
    // stale.
    ++epoch_;
    publish(_start(PhoneSession{accounts, api, std::move(profile)}));
  } catch (...) {
    // The connect screen follows; the log keeps why (which file, and what went wrong with it).
    qCWarning(lcSession).noquote() << "the saved session was not restored:" << state::describeError(std::current_exception());
    // A sign-in that finished meanwhile stays in place and is not replaced by this failure.
    if (epoch == epoch_) fail(std::current_exception());
  }
}

QString SessionController::_deviceName() const { return deviceName(deps_.platformDeviceName(), deps_.hostName()); }

QCoro::Task<> SessionController::signInWithCode(QString server, QString code) {
  // The normalised address is used both for the request and for what is saved, so a later restore
  // talks to the same server.
  const QString normalized = TavuApi::normalizeServer(server);
  const TavuApi anonymous = deps_.makeApi(normalized, std::nullopt);
  SignInResult result = co_await anonymous.provision(code, _deviceName());
  co_await _finishSignIn(normalized, std::move(result));
}

QCoro::Task<> SessionController::signInWithPassword(QString server, QString username, QString password) {
  const QString normalized = TavuApi::normalizeServer(server);
  const TavuApi anonymous = deps_.makeApi(normalized, std::nullopt);
  SignInResult result = co_await anonymous.login(username, password, _deviceName());
  co_await _finishSignIn(normalized, std::move(result));
}

QCoro::Task<> SessionController::_finishSignIn(QString server, SignInResult result) {
  const QList<SipAccount> accounts = registrableAccounts(&result.profile);
  // Checked before saving, so a server without phone lines leaves no saved sign-in behind.
  if (accounts.isEmpty()) throw TavuApiException(tavu::uiText(QStringLiteral("Tavu Phone is not enabled on this server yet.")));
  // Nothing is started or published before the session is safely saved.
  saveSignIn(*deps_.store, savedOf(server, result.token, result.profile));
  const TavuApi api = deps_.makeApi(server, result.token);
  // Any restore or refresh still running sees the new epoch and stops.
  ++epoch_;
  publish(_start(PhoneSession{accounts, api, std::move(result.profile)}));
  co_return;
}

PhoneSession SessionController::_start(PhoneSession session) {
  // In chat-only mode the lines are not connected, but the listeners below are still set up.
  if (!deps_.chatOnly()) connectLines(deps_.sip, session.accounts);

  // Destroying the previous listener object removes its resume connection, so each start leaves
  // one resume handler.
  lifecycleListener_ = std::make_unique<QObject>();
  if (deps_.lifecycle) {
    QObject::connect(deps_.lifecycle, &AppLifecycle::resumed, lifecycleListener_.get(),
                     [this, accounts = session.accounts] {
                       if (!session_ || signingOut_ > 0 || !deps_.sip) return;
                       const RegistrationStatus registration = deps_.sip->status().registration;
                       // A line that is registered or still registering needs no reconnect.
                       if (registration == RegistrationStatus::registered || registration == RegistrationStatus::registering)
                         return;
                       // Reconnecting restarts the lines, which would cut a call in progress.
                       if (!deps_.sip->currentCalls().isEmpty()) return;
                       if (!deps_.chatOnly()) connectLines(deps_.sip, accounts);
                     });
  }

  // The previous status connection is cut first, so a restart does not deliver each status twice.
  stopFollowingStatus();
  if (deps_.sip) {
    statusSubscription_ = QObject::connect(deps_.sip, &SipService::statusChanged, this,
                                           [this](const SipStatus &status) { _onSipStatus(status); });
  }
  return session;
}

void SessionController::_onSipStatus(const SipStatus &status) {
  // Only a failed registration whose error text starts with 401 or 403 counts as rejected
  // credentials. For example, "403 Forbidden" triggers a refresh, while any other error text does
  // not.
  if (status.registration != RegistrationStatus::failed) return;
  const QString error = status.error.value_or(QString());
  if (!error.startsWith(QLatin1String("401")) && !error.startsWith(QLatin1String("403"))) return;
  // refreshing_ lets only one refresh run at a time, however many failures arrive.
  if (!session_ || !session_->api || refreshing_) return;
  refreshOnRejectedCredentials();
}

void SessionController::refreshOnRejectedCredentials() {
  // Set before the task starts; the second callback given to detachTask clears it again.
  refreshing_ = true;
  detachTask(
      lcSession, "profile refresh after rejected credentials failed", this,
      [](SessionController &controller) { return controller.refreshProfile(); },
      [](SessionController &controller) { controller.refreshing_ = false; });
}

QCoro::Task<> SessionController::refreshProfile() {
  if (!session_ || !session_->api || signingOut_ > 0) co_return;
  const std::uint64_t epoch = epoch_;
  // Each refresh takes a rising number, and publishedRefresh_ holds the last one that published.
  // For example, refresh 4 resuming after refresh 5 published counts as stale.
  const std::uint64_t seq = ++refreshSeq_;
  const TavuApi api = *session_->api;
  // The coroutine may resume after the controller is destroyed; the guarded pointer lets each
  // check notice that.
  QPointer<SessionController> self(this);
  // Stale: the controller is gone, who is signed in changed, or a newer refresh already published.
  const auto stale = [&] { return !self || epoch != epoch_ || seq < publishedRefresh_; };

  PhoneProfile fresh;
  bool unauthorized = false;
  try {
    fresh = co_await api.me();
  } catch (const TavuApiException &e) {
    // Any other API error keeps the current session unchanged.
    if (!isUnauthorized(e)) {
      qCInfo(lcSession) << "profile refresh failed:" << e.error();
      co_return;
    }
    unauthorized = true;
  }
  // A 401 ends the session even when a newer refresh has already published, as long as the same
  // user is still signed in.
  if (!self || epoch != epoch_) co_return;
  if (unauthorized) {
    co_await endSessionRejected(epoch);
    co_return;
  }
  if (stale()) co_return;

  // Saved only when a saved session exists, and with its token, so a refresh never creates a saved
  // sign-in.
  if (const std::optional<SavedSession> saved = deps_.store->load())
    deps_.store->save(savedOf(api.server(), saved->token, fresh));

  const QList<SipAccount> accounts = registrableAccounts(&fresh);
  // With changed accounts, the lines are restarted with the new ones. An empty account list keeps
  // the old accounts with the new profile.
  if (!accounts.isEmpty() && !sameAccounts(accounts, session_->accounts)) {
    // The old lines stop before _start connects the new ones. Staleness is checked again because
    // the disconnect awaited.
    if (deps_.sip) co_await deps_.sip->disconnect();
    if (stale()) co_return;
    publishedRefresh_ = seq;
    publish(_start(PhoneSession{accounts, api, std::move(fresh)}));
    co_return;
  }
  publishedRefresh_ = seq;
  publish(session_->withProfile(std::move(fresh)));
}

// Counts a sign-out in progress and returns a guard that lowers the count when it goes out of
// scope, if the controller still exists.
auto SessionController::holdSignOut() {
  ++signingOut_;
  return qScopeGuard([self = QPointer<SessionController>(this)] {
    if (self) --self->signingOut_;
  });
}

// Signs out locally without telling the server, which has already refused the token.
QCoro::Task<> SessionController::endSessionRejected(std::uint64_t epoch) {
  QPointer<SessionController> self(this);
  const auto signingOut = holdSignOut();
  if (deps_.sip) co_await deps_.sip->disconnect();
  // A sign-in or sign-out that raised the epoch during the disconnect keeps its result.
  if (!self || epoch != epoch_) co_return;
  ++epoch_;
  deps_.store->clear();
  publish(std::nullopt);
}

QCoro::Task<> SessionController::signOut() {
  // From here on no refresh in flight may publish, save or start a line, and until the user is
  // signed out nothing starts the lines again (a resume, a new refresh).
  ++epoch_;
  const auto signingOut = holdSignOut();
  QPointer<SessionController> self(this);
  // Taken before the awaits, so the logout goes to the client of the session being ended.
  const std::optional<TavuApi> api = session_ ? session_->api : std::nullopt;
  stopFollowingStatus();
  // A failed disconnect or logout is only logged, and the local sign-out carries on.
  if (deps_.sip) {
    try {
      co_await deps_.sip->disconnect();
    } catch (const std::exception &e) {
      qCWarning(lcSession) << "disconnecting the lines at sign-out failed:" << e.what();
    }
  }
  if (api) {
    try {
      co_await api->logout();
    } catch (const TavuApiException &e) {
      qCInfo(lcSession) << "the server was not told of the sign-out:" << e.error();
    }
  }
  if (!self) co_return;
  // A failure to clear the store is held until nothing has been published, then thrown to the
  // caller.
  std::exception_ptr clearError;
  try {
    deps_.store->clear();
  } catch (...) {
    clearError = std::current_exception();
  }
  if (deps_.resetPushToken) deps_.resetPushToken();
  // Raised again so any work begun during the awaits counts as stale.
  ++epoch_;
  publish(std::nullopt);
  if (clearError) std::rethrow_exception(clearError);
}

QCoro::Task<> SessionController::updateDisplayName(QString displayName) {
  if (!session_ || !session_->api) co_return;
  const TavuApi api = *session_->api;
  co_await api.updateDisplayName(displayName);
  // After the change succeeds, the profile is fetched again so the session holds the server's
  // value. An error from the change itself propagates and skips the refresh.
  co_await refreshProfile();
}

QCoro::Task<> SessionController::setAvatar(QByteArray pngBytes) {
  if (!session_ || !session_->api) co_return;
  const TavuApi api = *session_->api;
  co_await api.uploadAvatar(pngBytes);
  // As with the display name, the refreshed profile brings back the avatar the server now holds.
  co_await refreshProfile();
}

QCoro::Task<> SessionController::removeAvatar() {
  if (!session_ || !session_->api) co_return;
  const TavuApi api = *session_->api;
  co_await api.deleteAvatar();
  // An error from the delete skips the refresh and leaves the session as it was.
  co_await refreshProfile();
}

}  // namespace tavu

#include "moc_session_controller.cpp"
