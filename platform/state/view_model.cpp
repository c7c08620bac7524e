/*
 * Binds a ViewModel to a Container at most once, from a test's attach() call or from QML's
 * componentComplete(), and logs anything attached() throws with the class name rather than letting
 * it escape.
 */
#include "platform/state/view_model.h"

namespace tavu::state {

ViewModel::ViewModel(QObject *parent) : QObject(parent) {}

ViewModel::~ViewModel() {
  // Close before the QObject part goes, so no callback reaches a half-destroyed object.
  subscriptions_.clear();
}

void ViewModel::attach(Container &container) {
  if (container_) return;
  // Set before attached() runs, because listen() does nothing while container_ is null.
  container_ = &container;
  try {
    attached(container);
  } catch (const std::exception &e) {
    reportFailure(e.what());
  } catch (...) {
    reportFailure("unknown error");
  }
}

void ViewModel::componentComplete() {
  if (container_) return;
  if (Container *container = Container::forObject(this)) {
    attach(*container);
  } else {
    qCWarning(detail::lcState) << metaObject()->className() << "found no provider container in its QML engine";
  }
}

void ViewModel::reportFailure(const char *what) const {
  qCWarning(detail::lcState) << metaObject()->className() << "failed:" << what;
}

}  // namespace tavu::state

#include "moc_view_model.cpp"
