/*
 * Bridges the current call to the system call screen. The provider creates a MobileCallUi, feeds
 * onCall each previous and next value of currentCallProvider, and disposes it with the provider. A
 * new incoming ring either rings in the app, when in the foreground, or starts a detached show(),
 * which resolves the caller and raises the incoming screen. Later call values mark raised calls
 * connected or end them, and a raised call that stops ringing unanswered schedules notifyMissed.
 * Screen events reach onEvent, which answers, hangs up or dials back. shown_, connected_ and
 * ringStarts_ are shared by these paths, and disposed_ stops them all.
 */
#include "features/handheld/mobile_call_ui.h"

#include "core/audio/sound_providers.h"
#include "core/contacts/contacts_providers.h"
#include "core/data/directory_provider.h"
#include "core/l10n/translation.h"
#include "core/lifecycle/lifecycle_providers.h"
#include "core/navigation/navigation.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "features/handheld/system_call_ids.h"
#include "features/shell/bounded_wait.h"
#include "features/shell/missed_call.h"
#include "platform/async/detach_task.h"
#include "platform/state/clock_provider.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCallScreen, "tavu.handheld.callscreen")

namespace tavu {
namespace {

const QString kAppName = QStringLiteral("Tavu");

// Only an incoming call in the ringing phase counts; an empty optional is false.
bool incomingRinging(const std::optional<CallInfo> &call) {
  return call && call->direction == CallDirection::incoming && call->phase == CallPhase::ringing;
}

}  // namespace

// The static NoSystemCallScreen outlives every env that points at it. Steps stay empty, so each
// step() call does nothing.
std::shared_ptr<const MobileCallUiEnv> defaultMobileCallUiEnv() {
  static platform::NoSystemCallScreen none;
  auto env = std::make_shared<MobileCallUiEnv>();
  env->screen = &none;
  env->inForeground = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
  env->newId = newSystemCallId;
  return env;
}

const state::Provider<std::shared_ptr<const MobileCallUiEnv>> mobileCallUiEnvProvider(
    "mobileCallUiEnvProvider", [](state::Ref &) { return defaultMobileCallUiEnv(); });

MobileCallUi::MobileCallUi(state::Container &container, std::shared_ptr<const MobileCallUiEnv> env)
    : container_(container), env_(std::move(env)) {
  qCInfo(lcCallScreen) << "handheld screen: system call screen bridge";
  // Every screen event goes to onEvent until dispose disconnects it.
  QObject::connect(env_->screen, &platform::SystemCallScreen::event, this,
                   [this](const platform::CallScreenEvent &event) { onEvent(event); });
  // Recents is cleared on each section change and each resume, but clearIfRecents only acts in
  // Recents and in the foreground.
  container_.listen(sectionProvider, this, [this](AppSection) { clearIfRecents(); });
  if (AppLifecycle *lifecycle = container_.read(appLifecycleProvider))
    QObject::connect(lifecycle, &AppLifecycle::resumed, this, [this] { clearIfRecents(); });
}

MobileCallUi::~MobileCallUi() { dispose(); }

// Runs from both the destructor and the provider's onDispose; disposed_ makes the second call a
// no-op. shown_ is copied first because endShown removes entries from it during the loop.
void MobileCallUi::dispose() {
  if (disposed_) return;
  disposed_ = true;
  QObject::disconnect(env_->screen, nullptr, this, nullptr);
  stopRingingInApp();
  const auto shown = shown_;
  for (const auto &[id, sipId] : shown) endShown(id);
}

bool MobileCallUi::isShown(const QString &id) const {
  return std::any_of(shown_.begin(), shown_.end(), [&](const auto &entry) { return entry.first == id; });
}

// Removes the bookkeeping before ending the call on the screen, then runs the callChanged step.
void MobileCallUi::endShown(const QString &id) {
  shown_.removeIf([&](const auto &entry) { return entry.first == id; });
  connected_.remove(id);
  env_->screen->end(id);
  step(env_->steps.callChanged);
}

void MobileCallUi::stopRingingInApp() {
  if (!ringingInApp_) return;
  ringingInApp_ = false;
  step(env_->steps.stopRinging);
}

void MobileCallUi::onCall(const std::optional<CallInfo> &previous, const std::optional<CallInfo> &next) {
  if (disposed_) return;
  // callChanged runs for every value, including ringing ones.
  step(env_->steps.callChanged);
  const std::shared_ptr<Clock> clock = container_.read(clockProvider);

  if (incomingRinging(next)) {
    // A further ringing value while the previous one was still ringing changes nothing, so the
    // ring start and the raise happen once per ringing stretch.
    if (incomingRinging(previous)) return;
    // The ring start is kept for the missed-call check in notifyMissed.
    ringStarts_.insert(next->id, clock->now());
    // A missing inForeground counts as background, so the call goes to the system screen.
    if (env_->inForeground && env_->inForeground()) {
      ringingInApp_ = true;
      if (env_->steps.ring) env_->steps.ring(assetName(container_.read(soundSettingsProvider).ringtone));
    } else {
      detachTask(lcCallScreen, "raising the call on the system screen failed", this,
                 [call = *next](MobileCallUi &ui) { return ui.show(call); });
    }
    return;
  }

  // Any non-ringing value stops the in-app ring.
  stopRingingInApp();
  const auto shown = shown_;
  for (const auto &[id, sipId] : shown) {
    // A raised call that is still the current call and not ended is marked connected only once;
    // connected_ prevents repeating markConnected.
    if (next && next->id == sipId && next->phase != CallPhase::ended) {
      if (!connected_.contains(id)) {
        connected_.insert(id);
        env_->screen->markConnected(id);
      }
      continue;
    }
    // Decided before endShown: only a raised call that was still ringing incoming in the previous
    // value counts as missed.
    const bool missed = incomingRinging(previous) && previous->id == sipId;
    endShown(id);
    if (missed) {
      // Falls back to now if no ring start was recorded.
      const QDateTime ringStart = ringStarts_.value(sipId, clock->now());
      // The notice waits kMissedSettle and then runs as its own detached task. ringStart is
      // captured by value, so the removal below does not affect it.
      clock->after(kMissedSettle, this, [this, call = *previous, ringStart] {
        detachTask(lcCallScreen, "missed-call notice failed", this,
                   [call, ringStart](MobileCallUi &ui) { return ui.notifyMissed(call, ringStart); });
      });
    }
  }
  // The ring start is kept while the same call continues. For example, call a ringing then a
  // connected keeps it, while a followed by no call removes it.
  if (previous && !(next && next->id == previous->id)) ringStarts_.remove(previous->id);
}

QCoro::Task<> MobileCallUi::show(CallInfo call) {
  // The QPointer detects destruction across the awaits below.
  QPointer<MobileCallUi> self(this);
  const QString id = env_->newId();
  const std::optional<QString> line = lineName(call);
  // Recorded before the wait, so that a call that stops ringing meanwhile takes it away again.
  shown_.append({id, call.id});
  QCoro::Task<QPair<bool, QString>> asking = caller(call);
  const auto [colleague, name] = co_await std::move(asking);
  // Stops if the object is gone, disposed, or the entry was removed while the caller lookup ran,
  // for example by a decline or a ringing call that ended.
  if (!self || disposed_ || !isShown(id)) co_return;

  // The handle is "Ext. N" for a colleague, else the raw number. The remote name is added only if
  // it is non-empty and differs from both the resolved name and the number, and the line is added
  // when there are several lines.
  QStringList handle{colleague ? tavu::tr(QStringLiteral("Ext. ") + call.remoteNumber) : call.remoteNumber};
  const QString remoteName = call.remoteName.value_or(QString());
  if (!remoteName.isEmpty() && remoteName != name && remoteName != call.remoteNumber) handle.append(remoteName);
  if (line) handle.append(*line);

  platform::CallScreenRequest request;
  request.id = id;
  request.callerName = name;
  request.appName = kAppName;
  request.handle = handle.join(textJoiner());
  request.ringTimeoutMs = kRingTimeoutMs;
  request.missedNotice = true;
  request.missedSubtitle = QStringLiteral("Missed call");
  request.answerText = tavu::tr(QStringLiteral("Answer"));
  request.declineText = tavu::tr(QStringLiteral("Decline"));
  request.android.customNotification = true;
  // The handle is hidden when the name is just the number, so it is not shown twice.
  request.android.showHandle = name != call.remoteNumber;
  request.android.ringtone = assetName(container_.read(soundSettingsProvider).ringtone);
  request.android.backgroundColor = QStringLiteral("#1A1C4A");
  request.android.actionColor = QStringLiteral("#3A2FD6");
  request.android.textColor = QStringLiteral("#FFFFFF");
  request.android.incomingChannelName = QStringLiteral("Incoming calls");
  request.android.missedChannelName = QStringLiteral("Missed calls");
  request.android.fullScreen = true;
  request.android.important = true;
  request.ios.handleType = QStringLiteral("generic");
  request.ios.dtmf = true;
  request.ios.holding = true;
  request.ios.audioSessionMode = QStringLiteral("voiceChat");
  env_->screen->showIncoming(request);
}

QCoro::Task<> MobileCallUi::notifyMissed(CallInfo call, QDateTime ringStart) {
  QPointer<MobileCallUi> self(this);
  const state::AsyncValue<std::optional<PhoneSession>> value = container_.read(sessionProvider);
  std::optional<PhoneSession> session;
  // Without a loaded session, an empty session is passed to the colleague check.
  if (value.hasValue()) session = value.value();
  QCoro::Task<bool> checking = answeredByColleague(std::move(session), call, ringStart);
  const bool answered = co_await std::move(checking);
  // No notice is shown if a colleague answered or the object went away during the check.
  if (!self || disposed_ || answered) co_return;
  QCoro::Task<QPair<bool, QString>> asking = caller(call);
  const QString name = (co_await std::move(asking)).second;
  if (!self || disposed_) co_return;

  QStringList text{tavu::tr(QStringLiteral("Missed call"))};
  // The number is added only when the name is not already the number.
  if (call.remoteNumber != name) text.append(call.remoteNumber);
  if (const std::optional<QString> line = lineName(call)) text.append(*line);

  platform::CallScreenRequest notice;
  // Built from the call's line and number plus a fresh id, so repeated notices get distinct ids.
  notice.id = missedNoticeId(call.lineId, call.remoteNumber, env_->newId());
  notice.callerName = name;
  notice.appName = kAppName;
  notice.handle = text.join(textJoiner());
  notice.missedNotice = true;
  notice.missedSubtitle = tavu::tr(QStringLiteral("Missed call"));
  notice.callBackButton = true;
  notice.callBackText = tavu::tr(QStringLiteral("Call back"));
  notice.android.actionColor = QStringLiteral("#3A2FD6");
  notice.android.missedChannelName = tavu::tr(QStringLiteral("Missed calls"));
  env_->screen->showMissed(notice);
}

void MobileCallUi::onEvent(const platform::CallScreenEvent &event) {
  using Kind = platform::CallScreenEvent::Kind;
  if (disposed_) return;
  const auto found = std::find_if(shown_.begin(), shown_.end(), [&](const auto &entry) { return entry.first == event.id; });
  // Ids not raised by show(), such as missed notices, have no SIP id, so accept and decline do
  // nothing for them.
  const std::optional<QString> sipId = found == shown_.end() ? std::nullopt : std::optional<QString>(found->second);
  SipService *sip = container_.read(sipServiceProvider);
  switch (event.kind) {
    case Kind::callBack:
      // The number as it rang, on the line it rang on: no caller-ID prefix.
      if (const std::optional<CallBackTarget> target = callBackTarget(event.id)) {
        if (!sip->call(target->number, target->lineId)) qCInfo(lcCallScreen) << "call back not placed: no registered line";
      }
      break;
    case Kind::accepted:
      if (sipId) sip->answer(*sipId);
      break;
    case Kind::declined:
    case Kind::ended:
      // The entry is erased before the hangup, so the next onCall no longer ends it on a screen
      // that has already closed it.
      connected_.remove(event.id);
      if (sipId) {
        shown_.erase(found);
        sip->hangup(*sipId);  // a ringing incoming call is declined with 486
      }
      break;
    // A timeout leaves the entry in place; the following call change ends it.
    case Kind::timedOut:
    case Kind::other: break;
  }
}

QCoro::Task<QPair<bool, QString>> MobileCallUi::caller(CallInfo call) {
  QPointer<MobileCallUi> self(this);
  // A loaded directory is used at once. Otherwise the load is awaited for at most kDirectoryWait.
  state::AsyncValue<DirectoryResult> directory = container_.read(directoryProvider);
  QList<Colleague> people;
  if (directory.hasValue()) {
    people = directory.value().people;
  } else {
    // The result slot is shared, so it stays alive for whichever of this frame and the loading
    // coroutine finishes last.
    auto loaded = std::make_shared<std::optional<DirectoryResult>>();
    state::Container *container = &container_;
    QCoro::Task<void> loading = [](state::Container *container, std::shared_ptr<std::optional<DirectoryResult>> loaded)
        -> QCoro::Task<void> { *loaded = co_await container->future(directoryProvider); }(container, loaded);
    // The wait's bool is not used; *loaded stays empty on a timeout or a failed load, and the
    // lookup falls through to contacts.
    QCoro::Task<bool> waiting = awaitAtMost(std::move(loading), container_.read(clockProvider), kDirectoryWait);
    co_await std::move(waiting);
    if (!self) co_return {false, call.displayName()};
    if (*loaded) people = (*loaded)->people;
  }
  for (const Colleague &colleague : people) {
    // The first colleague with this extension and a non-empty name wins and marks the caller as a
    // colleague.
    if (colleague.extension == call.remoteNumber && !colleague.displayName.isEmpty()) co_return {true, colleague.displayName};
  }
  const state::AsyncValue<DeviceContacts> contacts = container_.read(deviceContactsProvider);
  if (contacts.hasValue()) {
    // A device contact gives a name but never colleague status.
    if (const DeviceContact *contact = contacts.value().find(call.remoteNumber)) co_return {false, contact->name};
  }
  co_return {false, call.displayName()};
}

std::optional<QString> MobileCallUi::lineName(const CallInfo &call) const {
  const std::optional<PhoneProfile> profile = profileOf(container_.read(sessionProvider));
  // With fewer than two lines, no line is named, so handles carry no line text.
  if (!profile || profile->lines.size() < 2) return std::nullopt;
  for (const PhoneLine &line : profile->lines) {
    if (line.id == call.lineId) return line.label.isEmpty() ? line.shown() : line.label;
  }
  return std::nullopt;
}

void MobileCallUi::clearIfRecents() {
  if (disposed_) return;
  if (container_.read(sectionProvider) == AppSection::Recents && env_->inForeground && env_->inForeground())
    step(env_->steps.clearRecents);
}

// Auto-disposed when no listener remains. fireImmediately delivers the current call right away,
// with no previous value.
const state::Provider<bool> mobileCallUiProvider(
    "mobileCallUiProvider",
    [](state::Ref &ref) {
      auto ui = std::make_shared<MobileCallUi>(ref.container(), ref.read(mobileCallUiEnvProvider));
      ref.listen(
          currentCallProvider,
          [ui](const std::optional<std::optional<CallInfo>> &previous, const std::optional<CallInfo> &next) {
            // The outer optional is empty on the immediate first call and is treated as no
            // previous call.
            ui->onCall(previous.value_or(std::nullopt), next);
          },
          {.fireImmediately = true});
      // Disposal ends every call still raised on the system screen.
      ref.onDispose([ui] { ui->dispose(); });
      // The bool only marks that the bridge exists.
      return true;
    },
    state::kAutoDispose);

}  // namespace tavu

#include "moc_mobile_call_ui.cpp"
