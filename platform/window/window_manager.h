#pragma once
// Window management of the program's one main window: what the app entry, the desktop shell and
// the window chrome need. On Linux it is backed by the QQuickWindow itself; on Windows by the
// host's native window plug-in behind the same interface.

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

namespace tavu::platform {

class WindowManager : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~WindowManager() override = default;

  // Runs `ready` on the event loop once the window can be configured and shown.
  virtual void waitUntilReadyToShow(std::function<void()> ready) = 0;

  virtual void setTitleBarHidden(bool hidden, bool windowButtonsVisible) = 0;
  virtual void setTitle(const QString &title) = 0;
  virtual void setSize(QSize size) = 0;
  virtual void setMinimumSize(QSize size) = 0;
  virtual void setMaximumSize(QSize size) = 0;
  virtual void setResizable(bool resizable) = 0;
  virtual void center() = 0;
  virtual QRect bounds() const = 0;
  virtual void setBounds(QRect bounds) = 0;

  virtual void show() = 0;
  virtual void showInactive() = 0;  // shown without taking the focus
  virtual void hide() = 0;
  virtual void focus() = 0;
  virtual void minimize() = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void restore() = 0;
  virtual void setFullScreen(bool fullScreen) = 0;
  virtual void setAlwaysOnTop(bool onTop) = 0;
  virtual void setSkipTaskbar(bool skip) = 0;
  virtual void setPreventClose(bool prevent) = 0;
  virtual void close() = 0;     // asks to close: with prevent-close set, only closeRequested()
  virtual void destroy() = 0;   // closes for good, whatever prevent-close says
  virtual void startDragging() = 0;

  virtual bool isVisible() const = 0;
  virtual bool isFocused() const = 0;
  virtual bool isMinimized() const = 0;
  virtual bool isMaximized() const = 0;
  virtual bool isFullScreen() const = 0;
  virtual bool isPreventClose() const = 0;

 signals:
  void closeRequested();
  void focused();
  void blurred();
  void minimized();
  void maximized();
  void unmaximized();
  void restored();
  void shown();
  void hidden();
};

}  // namespace tavu::platform
