#pragma once
// The app's entry: prepares the desktop window, creates the one provider container of the run
// and starts the root view inside it.

#include <QQuickView>

#include <functional>
#include <memory>

namespace tavu::platform {
class WindowManager;
}
namespace tavu::state {
class Container;
}

namespace tavu {

// Desktop services the entry starts before the window is shown. Each is a no-op until the
// service that implements it is wired in.
struct EntryServices {
  std::function<void()> startSelfUpdate = [] {};
  std::function<void(const QString &appName, const QString &shortcutPolicy)> setUpNotifications =
      [](const QString &, const QString &) {};
};

// Runs the start-up steps on `view` (the program's main window) through `window`. Returns the one
// provider container of the run; the caller owns it until the program ends (destroy it before the
// window manager, whose services its providers may use while they are disposed).
std::unique_ptr<state::Container> appMain(QQuickView &view, platform::WindowManager &window,
                                          const EntryServices &services = {});

// Ends the run as "Quit Tavu" does (the lines disconnect first); before the desktop shell is set
// up there is nothing to close in order, and the event loop just ends.
void quitInOrder(state::Container &container);

}  // namespace tavu
