#pragma once
// The application's lifecycle events as far as the app reacts to them: resume, when the program
// comes back to the foreground after it was in the background, hidden or suspended. Listeners
// connect to resumed() with a context object, so a listener is released with its context.

#include <QObject>

class QGuiApplication;

namespace tavu {

class AppLifecycle : public QObject {
  Q_OBJECT
 public:
  explicit AppLifecycle(QObject *parent = nullptr) : QObject(parent) {}

  // Emits resumed() whenever the application turns active again after another state.
  void followApplication(QGuiApplication &application);

 signals:
  void resumed();

 private:
  bool wasActive_ = true;
};

}  // namespace tavu
