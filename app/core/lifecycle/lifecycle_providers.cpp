/*
 * Builds one AppLifecycle for each provider instance and follows the application only when it is a
 * QGuiApplication, so without one resumed() never fires. The object is deleted when the provider
 * is disposed.
 */
#include "core/lifecycle/lifecycle_providers.h"

#include <QGuiApplication>

namespace tavu {

const state::Provider<AppLifecycle *> appLifecycleProvider(QStringLiteral("appLifecycleProvider"), [](state::Ref &ref) {
  auto *lifecycle = new AppLifecycle;
  if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    lifecycle->followApplication(*application);
  ref.onDispose([lifecycle] { delete lifecycle; });
  return lifecycle;
});

}  // namespace tavu
