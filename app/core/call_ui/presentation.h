#pragma once
// The person and time texts as the QML blocks and screens read them: the formatters with "now"
// (the wall time of the run's clock) and the time zone filled in, and the presence colour and
// line. `revision` changes with the language and the digit mode, so bindings that pass it along
// show the texts anew.

#include "platform/timing/clock.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tavu {

class Presentation : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

 public:
  explicit Presentation(std::shared_ptr<Clock> clock, QTimeZone zone = QTimeZone::systemTimeZone(),
                        QObject *parent = nullptr);
  // On the clock of the engine's provider container (clockProvider), else the system clock.
  static Presentation *create(QQmlEngine *engine, QJSEngine *);

  int revision() const { return revision_; }

  // `presence`: a presence name ("available", ...).
  Q_INVOKABLE QColor presenceColor(const QString &presence) const;
  // Translated. `lastSeenAt`: seconds since the epoch, as the directory gives it.
  Q_INVOKABLE QString presenceText(const QString &presence, qint64 lastSeenAt, int revision = 0) const;
  // The texts below are English; show them through the text label.
  Q_INVOKABLE QString formatClock(const QDateTime &time) const;
  Q_INVOKABLE QString formatDuration(qint64 seconds) const;
  Q_INVOKABLE QString formatDurationWords(qint64 seconds) const;
  Q_INVOKABLE QString formatWhen(const QDateTime &time, int revision = 0) const;
  Q_INVOKABLE QString dayHeading(const QDateTime &date, int revision = 0) const;

 signals:
  void revisionChanged();

 private:
  std::shared_ptr<Clock> clock_;
  QTimeZone zone_;
  int revision_ = 0;
};

}  // namespace tavu
