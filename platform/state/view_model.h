#pragma once
// ViewModel: the base of a screen's view-model. A screen creates it in QML; once the object is
// complete it finds the run's container from its QML engine and calls attached(). Everything it
// listens to through listen()/watch() ends when the view-model is destroyed.

#include "platform/state/container.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

#include <exception>
#include <vector>

namespace tavu::state {

class ViewModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
 public:
  explicit ViewModel(QObject *parent = nullptr);
  ~ViewModel() override;

  Container *container() const { return container_; }
  // Uses `container` (once). A view-model made in QML does this itself; tests call it.
  void attach(Container &container);

 protected:
  // The container is known: read and subscribe here.
  virtual void attached(Container &container) { Q_UNUSED(container); }

  // `callback(next)` now with the current value and on every change, while this object lives.
  template <class P, class F>
  void watch(const P &provider, F callback) {
    listen(provider, std::move(callback), ListenOptions{true});
  }
  // `callback(previous, next)` or `callback(next)` on every change, while this object lives.
  template <class P, class F>
  void listen(const P &provider, F callback, ListenOptions options = {}) {
    if (!container_) return;
    try {
      subscriptions_.push_back(container_->listen(provider, std::move(callback), options));
    } catch (const std::exception &e) {
      reportFailure(e.what());
    } catch (...) {
      reportFailure("unknown error");
    }
  }

  void classBegin() override {}
  void componentComplete() override;

 private:
  void reportFailure(const char *what) const;

  QPointer<Container> container_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tavu::state
