#include "platform/window/quick_window_manager.h"

#include "platform/window/screen_info.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {
constexpr int kMaxWindowSide = (1 << 24) - 1;  // Qt's own limit of a window side
}

namespace tavu::platform {

QuickWindowManager::QuickWindowManager(QQuickWindow *window, QObject *parent)
    : WindowManager(parent), window_(window) {
  window_->installEventFilter(this);
  connect(window_, &QWindow::windowStateChanged, this, &QuickWindowManager::onStateChanged);
  connect(window_, &QWindow::activeChanged, this, [this] {
    if (window_->isActive()) {
      emit focused();
    } else {
      emit blurred();
    }
  });
  connect(window_, &QWindow::visibleChanged, this, [this](bool visible) {
    if (visible) {
      emit shown();
    } else {
      emit hidden();
    }
  });
}

void QuickWindowManager::waitUntilReadyToShow(std::function<void()> ready) {
  // The window exists once it is constructed; the steps still run from the event loop, as they
  // would after a platform's ready-to-show notification.
  QTimer::singleShot(0, this, std::move(ready));
}

void QuickWindowManager::setTitleBarHidden(bool hidden, bool /*windowButtonsVisible*/) {
  // The app draws its own caption buttons; a frameless window keeps resizing on Linux.
  setFlag(Qt::FramelessWindowHint, hidden);
}

void QuickWindowManager::setTitle(const QString &title) { window_->setTitle(title); }
void QuickWindowManager::setSize(QSize size) { window_->resize(size); }
void QuickWindowManager::setMinimumSize(QSize size) { window_->setMinimumSize(size); }
void QuickWindowManager::setMaximumSize(QSize size) {
  window_->setMaximumSize(size.isEmpty() ? QSize(kMaxWindowSide, kMaxWindowSide) : size);
}

void QuickWindowManager::setResizable(bool resizable) {
  if (resizable) {
    window_->setMinimumSize(QSize());
    window_->setMaximumSize(QSize(kMaxWindowSide, kMaxWindowSide));
  } else {
    window_->setMinimumSize(window_->size());
    window_->setMaximumSize(window_->size());
  }
}

void QuickWindowManager::center() {
  QScreen *screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect frame(window_->position(), window_->size());
  frame.moveCenter(area.center());
  window_->setPosition(frame.topLeft());
}

QRect QuickWindowManager::bounds() const { return window_->geometry(); }
void QuickWindowManager::setBounds(QRect bounds) { window_->setGeometry(bounds); }

void QuickWindowManager::show() {
  setFlag(Qt::WindowDoesNotAcceptFocus, false);
  window_->show();
}

void QuickWindowManager::showInactive() {
  setFlag(Qt::WindowDoesNotAcceptFocus, true);
  window_->show();
}

void QuickWindowManager::hide() { window_->hide(); }

void QuickWindowManager::focus() {
  window_->raise();
  window_->requestActivate();
}

void QuickWindowManager::minimize() { window_->showMinimized(); }
void QuickWindowManager::maximize() { window_->showMaximized(); }
void QuickWindowManager::unmaximize() { window_->showNormal(); }
void QuickWindowManager::restore() { window_->showNormal(); }

void QuickWindowManager::setFullScreen(bool fullScreen) {
  if (fullScreen) {
    window_->showFullScreen();
  } else if (window_->windowStates() & Qt::WindowFullScreen) {
    window_->showNormal();
  }
}

void QuickWindowManager::setAlwaysOnTop(bool onTop) { setFlag(Qt::WindowStaysOnTopHint, onTop); }
void QuickWindowManager::setSkipTaskbar(bool skip) { setFlag(Qt::Tool, skip); }
void QuickWindowManager::setPreventClose(bool prevent) { preventClose_ = prevent; }

void QuickWindowManager::close() { window_->close(); }

void QuickWindowManager::destroy() {
  destroying_ = true;
  window_->close();
}

void QuickWindowManager::startDragging() { window_->startSystemMove(); }

bool QuickWindowManager::isVisible() const { return window_->isVisible(); }
bool QuickWindowManager::isFocused() const { return window_->isActive(); }
bool QuickWindowManager::isMinimized() const { return window_->windowStates() & Qt::WindowMinimized; }
bool QuickWindowManager::isMaximized() const { return window_->windowStates() & Qt::WindowMaximized; }
bool QuickWindowManager::isFullScreen() const { return window_->windowStates() & Qt::WindowFullScreen; }

bool QuickWindowManager::eventFilter(QObject *watched, QEvent *event) {
  if (watched == window_ && event->type() == QEvent::Close && preventClose_ && !destroying_) {
    event->ignore();
    emit closeRequested();
    return true;
  }
  return WindowManager::eventFilter(watched, event);
}

void QuickWindowManager::setFlag(Qt::WindowType flag, bool on) {
  const bool wasVisible = window_->isVisible();
  const Qt::WindowFlags before = window_->flags();
  window_->setFlag(flag, on);
  // Changing flags of a mapped window re-creates it on some platforms; keep it shown.
  if (wasVisible && before != window_->flags() && !window_->isVisible()) {
    window_->show();
  }
}

void QuickWindowManager::onStateChanged(Qt::WindowState state) {
  const Qt::WindowState previous = lastState_;
  lastState_ = state;
  if (state == Qt::WindowMinimized) {
    emit minimized();
  } else if (state == Qt::WindowMaximized) {
    emit maximized();
  } else if (state == Qt::WindowNoState) {
    if (previous == Qt::WindowMinimized) emit restored();
    if (previous == Qt::WindowMaximized) emit unmaximized();
  }
}

}  // namespace tavu::platform
