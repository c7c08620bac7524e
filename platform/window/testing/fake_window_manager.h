#pragma once
// A window manager for tests: a window that exists only as state. Every operation is recorded
// by name in `ops` and changes the state as a desktop would, emitting the same signals; an
// operation named in `failing` throws instead, and `onOp` runs inside each operation (after the
// state changed), so a test can let other events interleave with a sequence of window calls.

#include "platform/window/window_manager.h"

#include <QStringList>

#include <functional>
#include <stdexcept>

namespace tavu::platform::testing {

class FakeWindowManager final : public WindowManager {
  Q_OBJECT
 public:
  using WindowManager::WindowManager;

  void waitUntilReadyToShow(std::function<void()> ready) override { ready(); }
  void setTitleBarHidden(bool hidden, bool buttonsVisible) override;
  void setTitle(const QString &text) override;
  void setSize(QSize size) override;
  void setMinimumSize(QSize size) override;
  void setMaximumSize(QSize size) override;
  void setResizable(bool on) override;
  void center() override;
  QRect bounds() const override { return geometry; }
  void setBounds(QRect rect) override;
  void show() override;
  void showInactive() override;
  void hide() override;
  void focus() override;
  void minimize() override;
  void maximize() override;
  void unmaximize() override;
  void restore() override;
  void setFullScreen(bool on) override;
  void setAlwaysOnTop(bool on) override;
  void setSkipTaskbar(bool skip) override;
  void setPreventClose(bool prevent) override;
  void close() override;
  void destroy() override;
  void startDragging() override { record(QStringLiteral("startDragging")); }
  bool isVisible() const override { return visible; }
  bool isFocused() const override { return focusedState; }
  bool isMinimized() const override { return minimizedState; }
  bool isMaximized() const override { return maximizedState; }
  bool isFullScreen() const override { return fullScreen; }
  bool isPreventClose() const override { return preventClose; }

  // Another window took the focus (the user clicked elsewhere).
  void loseFocus();

  QStringList ops;       // "show", "setBounds 10,10 380x74", ... in order
  QStringList failing;   // names of operations that throw std::runtime_error
  std::function<void(const QString &op)> onOp;

  QRect geometry{100, 100, 1200, 780};
  QSize minimumSize;
  QSize maximumSize;
  bool resizable = true;
  bool visible = true;
  bool focusedState = true;
  bool minimizedState = false;
  bool maximizedState = false;
  bool fullScreen = false;
  bool alwaysOnTop = false;
  bool skipTaskbar = false;
  bool preventClose = false;
  bool titleBarHidden = true;
  bool windowButtonsVisible = true;
  bool destroyed = false;
  QString title;

 private:
  void record(const QString &op);
};

}  // namespace tavu::platform::testing
