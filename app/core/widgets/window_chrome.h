#pragma once
// The flavour switch, the page inset and the window-frame actions behind the app's own title bar.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavu {

namespace platform {
class WindowManager;
}

// True in every normal run of the desktop program. Handheld-only paths run only when it is false.
// Starts true unless TAVU_TEST_HARNESS is set in the environment; tests may set it explicitly.
bool isDesktop();
void setDesktopFlavour(bool desktop);

// Horizontal inset of panels, lists and bars.
int gutter();
// Settings rows and the entries of their menus are taller: only in the handheld flavour.
bool roomy();
// The window never has a translucent backdrop in this build.
constexpr bool hasWindowGlass() { return false; }

// The program's main window; set once by the app entry. Null in tests that need no window.
platform::WindowManager *mainWindow();
void setMainWindow(platform::WindowManager *window);

// What the caption buttons and drag areas of the QML window chrome do.
class WindowChrome : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool isDesktop READ desktop CONSTANT)
  Q_PROPERTY(int gutter READ pageGutter CONSTANT)
  Q_PROPERTY(bool roomy READ roomyRows CONSTANT)
  Q_PROPERTY(bool hasWindowGlass READ windowGlass CONSTANT)
  Q_PROPERTY(bool maximized READ maximized NOTIFY maximizedChanged)

 public:
  explicit WindowChrome(QObject *parent = nullptr);

  bool desktop() const { return isDesktop(); }
  int pageGutter() const { return gutter(); }
  bool roomyRows() const { return roomy(); }
  bool windowGlass() const { return hasWindowGlass(); }
  bool maximized() const;

  Q_INVOKABLE void startDragging();
  Q_INVOKABLE void toggleMaximized();
  Q_INVOKABLE void minimize();
  Q_INVOKABLE void close();

 signals:
  void maximizedChanged();
};

}  // namespace tavu
