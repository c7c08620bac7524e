/*
 * Holds the fixed table of the four statuses, turns a chosen duration into the minutes sent to the
 * server, and exposes the server's current status through a provider that fetches it again on the
 * status and connected topics. applyStatus posts a change and, only when the server accepts it,
 * invalidates that provider so readers fetch the new value. A refusal leaves the cached status
 * untouched.
 */
#include "core/status/own_status.h"

#include "core/api/tavu_api_exception.h"
#include "core/events/reload_on.h"
#include "core/l10n/ui_text.h"
#include "core/session/session_providers.h"
#include "core/widgets/toasts.h"
#include "platform/state/clock_provider.h"

#include <QPointer>

namespace tavu {

const QList<StatusChoice> &statusChoices() {
  // A function-local static, built on the first call and returned by reference, so callers may
  // keep references to its rows for the rest of the run.
  static const QList<StatusChoice> choices = {
      {QStringLiteral("available"), tavu::uiText(QStringLiteral("Available")),
       tavu::uiText(QStringLiteral("Calls ring and others see you online.")), QColor(0x13, 0x80, 0x4A)},
      {QStringLiteral("busy"), tavu::uiText(QStringLiteral("Busy")),
       tavu::uiText(QStringLiteral("Others see you are busy. Calls still ring.")), QColor(0xFF, 0xB4, 0x3A)},
      {QStringLiteral("dnd"), tavu::uiText(QStringLiteral("Do not disturb")),
       tavu::uiText(QStringLiteral("Calls go to voicemail and chat is silent.")), QColor(0xD2, 0x3B, 0x3B)},
      {QStringLiteral("invisible"), tavu::uiText(QStringLiteral("Appear offline")),
       tavu::uiText(QStringLiteral("Others see you offline. Calls still reach you.")), QColor(0x7F, 0x82, 0x9F)},
  };
  return choices;
}

const StatusChoice &statusChoice(const QString &key) {
  for (const StatusChoice &choice : statusChoices())
    if (choice.key == key) return choice;
  // The first row is "available", so unknown keys and the empty key show as available.
  return statusChoices().first();
}

std::int64_t statusMinutes(std::int64_t minutes, const QDateTime &now) {
  // Zero (no end) and positive counts are sent unchanged.
  if (minutes >= 0) return minutes;
  // Copies `now` so the time zone stays the same, then moves it to 08:00 on the next calendar day;
  // at 07:00 this is 25 hours ahead, 1500 minutes, not today's 08:00.
  QDateTime tomorrowAtEight = now;
  tomorrowAtEight.setDate(now.date().addDays(1));
  tomorrowAtEight.setTime(QTime(8, 0));
  // Integer division drops a part minute: from 22:30:30 there are 34170 seconds left, so 569
  // minutes are sent.
  return now.secsTo(tomorrowAtEight) / 60;
}

namespace {

QCoro::Task<OwnStatusResult> loadOwnStatus(state::Ref &ref) {
  const std::optional<TavuApi> api = ref.watch(apiProvider);
  // Returns before reloadOn, so no topic triggers a fetch; watching apiProvider still rebuilds
  // this provider once a client appears.
  if (!api) co_return OwnStatusResult{QStringLiteral("available"), 0};
  reloadOn(ref, {topic::status, topic::connected});
  co_return co_await api->ownStatus();
}

}  // namespace

const state::FutureProvider<OwnStatusResult> ownStatusProvider(QStringLiteral("ownStatusProvider"), loadOwnStatus);

QCoro::Task<> applyStatus(state::Container &container, QString status, std::int64_t minutes, const QObject *context) {
  const std::optional<TavuApi> api = container.read(apiProvider);
  if (!api) co_return;
  // The QPointer becomes null when `context` is destroyed. `guarded` records whether a context was
  // given at all, because a null guard alone cannot tell "never given" from "gone".
  const QPointer<const QObject> guard(context);
  const bool guarded = context != nullptr;
  // Read at apply time from the run's clock, so a negative choice counts from the moment of
  // sending.
  minutes = statusMinutes(minutes, container.read(clockProvider)->now());
  try {
    co_await api->setStatus(status, minutes);
  } catch (const TavuApiException &refused) {
    if (!guarded || guard) showToast(refused.error(), true);
    co_return;
  }
  // Reached only after a successful set, so a refused change never triggers a refetch.
  container.invalidate(ownStatusProvider);
}

}  // namespace tavu
