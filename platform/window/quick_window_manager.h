/*
 * Declares the WindowManager that drives a QQuickWindow through QWindow calls, with X11 or Win32
 * helpers only for the taskbar and always-on-top states. The constructor turns the window's own
 * signals into the manager's signals. Close requests pass through the event filter, and the two
 * remembered states are sent again before each map of a hidden window.
 */
#pragma once
// WindowManager on a QQuickWindow (Linux, and every platform where Qt owns the top-level window).

#include "platform/window/window_manager.h"

#include <QPointer>
#include <QQuickWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tavu::platform {

class QuickWindowManager : public WindowManager {
  Q_OBJECT
 public:
  explicit QuickWindowManager(QQuickWindow *window, QObject *parent = nullptr);

  void waitUntilReadyToShow(std::function<void()> ready) override;
  void setTitleBarHidden(bool hidden, bool windowButtonsVisible) override;
  void setTitle(const QString &title) override;
  void setSize(QSize size) override;
  void setMinimumSize(QSize size) override;
  void setMaximumSize(QSize size) override;
  void setResizable(bool resizable) override;
  void center() override;
  QRect bounds() const override;
  void setBounds(QRect bounds) override;
  void show() override;
  void showInactive() override;
  void hide() override;
  void focus() override;
  void minimize() override;
  void maximize() override;
  void unmaximize() override;
  void restore() override;
  void setFullScreen(bool fullScreen) override;
  void setAlwaysOnTop(bool onTop) override;
  void setSkipTaskbar(bool skip) override;
  void setPreventClose(bool prevent) override;
  void close() override;
  void destroy() override;
  void startDragging() override;
  bool isVisible() const override;
  bool isFocused() const override;
  bool isMinimized() const override;
  bool isMaximized() const override;
  bool isFullScreen() const override;
  bool isPreventClose() const override { return preventClose_; }

  QQuickWindow *window() const { return window_; }

 protected:
  // Swallows the window's Close event while close is prevented and destroy() has not been called,
  // and emits closeRequested instead.
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // Sets one window flag, then shows the window again if the change hid a window that was visible.
  void setFlag(Qt::WindowType flag, bool on);
  void showNative();
  void applySkipTaskbar();
  void applyAlwaysOnTop();
#ifdef Q_OS_WIN
  HWND topLevel() const;
#endif
  // Emits minimized or maximized, or on a return to no state emits restored or unmaximized,
  // depending on lastState_.
  void onStateChanged(Qt::WindowState state);

  QPointer<QQuickWindow> window_;
  bool preventClose_ = false;
  // Kept so showNative can apply them again before a hidden window is mapped, since the window
  // manager drops them on withdraw.
  bool skipTaskbar_ = false;
  bool alwaysOnTop_ = false;
  // Set by destroy(), so its Close event gets through even while close is prevented.
  bool destroying_ = false;
  Qt::WindowState lastState_ = Qt::WindowNoState;
};

}  // namespace tavu::platform
