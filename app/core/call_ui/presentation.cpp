/*
 * A QML singleton that wraps the free presence and time formatters. It fills in the clock's
 * current time and the stored zone for each call, and bumps a revision counter whenever the
 * display language changes. QML bindings that pass that revision as an extra argument therefore
 * re-run and pick up the new translation.
 */
#include "core/call_ui/presentation.h"

#include "core/call_ui/presence_look.h"
#include "core/call_ui/time_format.h"
#include "core/l10n/language.h"
#include "platform/state/clock_provider.h"
#include "platform/state/container.h"

namespace tavu {

Presentation::Presentation(std::shared_ptr<Clock> clock, QTimeZone zone, QObject *parent)
    : QObject(parent), clock_(std::move(clock)), zone_(std::move(zone)) {
  // `this` is the context object, so the connection ends when the singleton is destroyed. Each
  // language change increments revision_ before notifying.
  QObject::connect(&displayLanguageSignals(), &DisplayLanguageSignals::changed, this, [this] {
    ++revision_;
    emit revisionChanged();
  });
}

// The engine becomes the parent, so the singleton lives as long as the engine does. Without a
// provider container, the system clock is used.
Presentation *Presentation::create(QQmlEngine *engine, QJSEngine *) {
  state::Container *container = state::Container::of(engine);
  return new Presentation(container ? container->read(clockProvider) : systemClock(), QTimeZone::systemTimeZone(),
                          engine);
}

QColor Presentation::presenceColor(const QString &presence) const { return tavu::presenceColor(presenceNamed(presence)); }

// The trailing int is ignored; it only makes the binding depend on revision. The Colleague carries
// just presence and lastSeenAt, the only fields presenceText reads.
QString Presentation::presenceText(const QString &presence, qint64 lastSeenAt, int) const {
  Colleague colleague;
  colleague.presence = presenceNamed(presence);
  colleague.lastSeenAt = lastSeenAt;
  return tavu::presenceText(colleague, clock_->now(), zone_);
}

QString Presentation::formatClock(const QDateTime &time) const { return tavu::formatClock(time, zone_); }
QString Presentation::formatDuration(qint64 seconds) const { return tavu::formatDuration(std::chrono::seconds(seconds)); }
QString Presentation::formatDurationWords(qint64 seconds) const {
  return tavu::formatDurationWords(std::chrono::seconds(seconds));
}
QString Presentation::formatWhen(const QDateTime &time, int) const { return tavu::formatWhen(time, clock_->now(), zone_); }
QString Presentation::dayHeading(const QDateTime &date, int) const { return tavu::dayHeading(date, clock_->now(), zone_); }

}  // namespace tavu

#include "moc_presentation.cpp"
