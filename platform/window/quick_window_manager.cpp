#include "platform/window/quick_window_manager.h"

#include "platform/window/screen_info.h"

#ifdef Q_OS_WIN
#include "platform/window/win32/window_ops.h"
#else
#include "platform/window/x11_window_state.h"
#endif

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
    // Fixed at the size the limits allow: limits set just before must not be undone.
    const QSize fixed = window_->size().boundedTo(window_->maximumSize()).expandedTo(window_->minimumSize());
    window_->setMinimumSize(fixed);
    window_->setMaximumSize(fixed);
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
  window_->setProperty("_q_showWithoutActivating", false);
  showNative();
}

void QuickWindowManager::showInactive() {
  // Mapped with a user time of 0 (X11) or shown with SW_SHOWNOACTIVATE (Windows): the window
  // manager leaves the focus where it is, and the window can still be clicked into focus.
  window_->setProperty("_q_showWithoutActivating", true);
  showNative();
#ifdef Q_OS_WIN
  win32::showWithoutActivation(topLevel());
#endif
}

void QuickWindowManager::showNative() {
  // The window manager forgets a window's state when it is withdrawn: give it back before the map.
  if (!window_->isVisible()) {
    applySkipTaskbar();
    applyAlwaysOnTop();
  }
  window_->show();
}

void QuickWindowManager::applySkipTaskbar() {
#ifdef Q_OS_WIN
  win32::setSkipTaskbar(topLevel(), skipTaskbar_);
#else
  setX11WindowState(*window_, kSkipTaskbarState, skipTaskbar_);
#endif
}

void QuickWindowManager::applyAlwaysOnTop() {
#ifdef Q_OS_WIN
  win32::setAlwaysOnTop(topLevel(), alwaysOnTop_);
#else
  setX11WindowState(*window_, kAboveState, alwaysOnTop_);
#endif
}

#ifdef Q_OS_WIN
HWND QuickWindowManager::topLevel() const { return win32::topLevelOf(reinterpret_cast<HWND>(window_->winId())); }
#endif

void QuickWindowManager::hide() { window_->hide(); }

void QuickWindowManager::focus() {
  window_->raise();
  window_->requestActivate();
}

void QuickWindowManager::minimize() { window_->showMinimized(); }
void QuickWindowManager::maximize() { window_->showMaximized(); }
void QuickWindowManager::unmaximize() {
  // Only the state: a hidden window stays hidden.
  window_->setWindowStates(window_->windowStates() & ~Qt::WindowMaximized);
}
void QuickWindowManager::restore() {
  // Back to the state before the minimise: a maximised window stays maximised.
#ifdef Q_OS_WIN
  win32::restoreWindow(topLevel());
#endif
  if (window_->windowStates() & Qt::WindowMinimized) window_->setWindowStates(window_->windowStates() & ~Qt::WindowMinimized);
}

void QuickWindowManager::setFullScreen(bool fullScreen) {
  if (fullScreen) {
    window_->showFullScreen();
  } else if (window_->windowStates() & Qt::WindowFullScreen) {
    window_->showNormal();
  }
}

void QuickWindowManager::setAlwaysOnTop(bool onTop) {
  alwaysOnTop_ = onTop;
  applyAlwaysOnTop();
}
void QuickWindowManager::setSkipTaskbar(bool skip) {
  skipTaskbar_ = skip;
  applySkipTaskbar();
}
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

#include "moc_quick_window_manager.cpp"
