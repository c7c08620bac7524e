/*
 * Emits resumed() each time the running application moves into the active state from any other
 * state.
 */
#include "core/lifecycle/app_lifecycle.h"

#include <QGuiApplication>

namespace tavu {

void AppLifecycle::followApplication(QGuiApplication &application) {
  // The flag starts from the present state, so an application that is already active here emits
  // nothing until it leaves that state and comes back.
  wasActive_ = application.applicationState() == Qt::ApplicationActive;
  QObject::connect(&application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    if (active && !wasActive_) emit resumed();
    wasActive_ = active;
  });
}

}  // namespace tavu

#include "moc_app_lifecycle.cpp"
