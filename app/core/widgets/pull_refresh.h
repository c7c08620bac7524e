#pragma once
// The rules behind PullToRefresh.qml: when a pull arms and starts a refresh, the spinner's state
// until the refresh completes, and the pull's haptic tick (PullTick).
//
// The QML block forwards the wrapped list's own movement to the verbs below; nested scrollables
// are never forwarded, so they cannot start a refresh or tick.

#include "core/widgets/pull_tick.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tavu {

class PullRefresh : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // A refresh runs: the spinner shows and further pulls start nothing.
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
  // How far the current drag has come towards arming, 0 to 1 (the indicator's fill).
  Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
  Q_PROPERTY(qreal threshold READ threshold NOTIFY progressChanged)

 public:
  explicit PullRefresh(QObject *parent = nullptr);

  // Releasing a drag at least this far beyond the top starts a refresh: a quarter of the viewport,
  // at most 80 px, so a pull that ticks has always armed.
  static qreal thresholdFor(qreal viewportHeight);

  bool refreshing() const { return refreshing_; }
  qreal progress() const { return progress_; }
  qreal threshold() const { return thresholdFor(viewport_); }

  // Tests watch the click here; the default is the platform's selection click.
  void setHaptic(std::function<void()> haptic) { haptic_ = std::move(haptic); }

  // The wrapped list's movement, as the QML block sees it.
  Q_INVOKABLE void movementStarted(qreal beyondTop, qreal viewportHeight);
  Q_INVOKABLE void moved(qreal beyondTop, qreal viewportHeight, bool dragging);
  Q_INVOKABLE void released(qreal beyondTop, qreal viewportHeight);
  Q_INVOKABLE void movementEnded();
  // The refresh of `run` has completed (successfully or not); an older run changes nothing.
  Q_INVOKABLE void finish(int run);

 signals:
  void refreshingChanged();
  void progressChanged();
  // The block runs its refresh callback and calls finish(run) when it completes.
  void refreshRequested(int run);
  void ticked();

 private:
  void notify(const ScrollNotice &notice);
  void setProgress(qreal progress);

  PullTick tick_;
  std::function<void()> haptic_;
  qreal lastBeyondTop_ = 0;
  qreal viewport_ = 0;
  qreal progress_ = 0;
  bool refreshing_ = false;
  int run_ = 0;
};

}  // namespace tavu
