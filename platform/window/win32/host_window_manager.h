#pragma once
// WindowManager on Windows: the app's view is a child of the host's top-level window, so every
// operation acts on that window (found from the view when it is needed), in the device-independent
// pixels the rest of the app uses. The host offers each message of its window to
// handleTopLevelMessage first: closing, size limits, the hidden title bar and the state changes
// are answered there.

#include "platform/window/window_manager.h"

#include <QPointer>
#include <QQuickWindow>

#include <windows.h>

namespace tavu::platform {

class HostWindowManager : public WindowManager {
  Q_OBJECT
 public:
  explicit HostWindowManager(QQuickWindow *view, QObject *parent = nullptr);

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
  bool isFullScreen() const override { return fullScreen_; }
  bool isPreventClose() const override { return preventClose_; }

  // A message of the top-level window; true when it is answered here, with the window
  // procedure's result in *result.
  bool handleTopLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT *result);

 private:
  HWND topLevel() const;
  double scale() const;
  // Outer (frame) rectangle of the window for a client rectangle in physical pixels.
  RECT frameFor(const RECT &client) const;
  void applyStates();
  void showView();
  void emitQueued(void (HostWindowManager::*signal)());

  QPointer<QQuickWindow> view_;
  QSize minimumSize_;
  QSize maximumSize_;
  bool titleBarHidden_ = false;
  bool preventClose_ = false;
  bool destroying_ = false;
  bool skipTaskbar_ = false;
  bool alwaysOnTop_ = false;
  bool fullScreen_ = false;
  WINDOWPLACEMENT placementBeforeFullScreen_{};
  LONG_PTR styleBeforeFullScreen_ = 0;
  enum class Shown { normal, minimized, maximized } lastShown_ = Shown::normal;
};

}  // namespace tavu::platform
