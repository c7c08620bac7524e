/*
 * Implements the test window manager. Each operation first updates the public state fields, then
 * passes a text form through record(), which throws for a name in failing, or else appends to ops
 * and calls onOp. Visibility, focus and restore signals fire only on a real change, while
 * minimize, maximize and unmaximize emit on every call.
 */
#include "platform/window/testing/fake_window_manager.h"

namespace tavu::platform::testing {

namespace {
// Formats a rectangle as "x,y wxh": QRect(10,10,380,74) gives "10,10 380x74", the form tests match
// in ops.
QString text(QRect r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
QString text(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }
QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }
}  // namespace

// The name is the first space-separated word, e.g. "setBounds" from "setBounds 10,10 380x74". The
// throw comes before the append, so a failed operation is missing from ops and emits no signal,
// but the state change its caller made before record stays.
void FakeWindowManager::record(const QString &op) {
  const QString name = op.section(QLatin1Char(' '), 0, 0);
  if (failing.contains(name)) throw std::runtime_error(("window operation failed: " + name).toStdString());
  ops.append(op);
  if (onOp) onOp(op);
}

void FakeWindowManager::setTitleBarHidden(bool hidden, bool buttonsVisible) {
  titleBarHidden = hidden;
  windowButtonsVisible = buttonsVisible;
  record(QStringLiteral("setTitleBarHidden %1 buttons %2").arg(onOff(hidden), onOff(buttonsVisible)));
}

void FakeWindowManager::setTitle(const QString &text) {
  title = text;
  record(QStringLiteral("setTitle ") + text);
}

void FakeWindowManager::setSize(QSize size) {
  geometry.setSize(size);
  record(QStringLiteral("setSize ") + text(size));
}

void FakeWindowManager::setMinimumSize(QSize size) {
  minimumSize = size;
  record(QStringLiteral("setMinimumSize ") + text(size));
}

void FakeWindowManager::setMaximumSize(QSize size) {
  maximumSize = size;
  record(QStringLiteral("setMaximumSize ") + text(size));
}

void FakeWindowManager::setResizable(bool on) {
  resizable = on;
  record(QStringLiteral("setResizable ") + onOff(on));
}

void FakeWindowManager::center() { record(QStringLiteral("center")); }

void FakeWindowManager::setBounds(QRect rect) {
  geometry = rect;
  record(QStringLiteral("setBounds ") + text(rect));
}

// The state is set and recorded before shown is emitted, so onOp and any listener see the window
// already visible. shown fires only when the window was hidden.
void FakeWindowManager::show() {
  const bool wasVisible = visible;
  visible = true;
  record(QStringLiteral("show"));
  if (!wasVisible) emit shown();
}

void FakeWindowManager::showInactive() {
  const bool wasVisible = visible;
  visible = true;
  record(QStringLiteral("showInactive"));
  if (!wasVisible) emit shown();
}

// Hiding also drops the focus but emits no blurred; only hidden fires, and only when the window
// was visible.
void FakeWindowManager::hide() {
  const bool wasVisible = visible;
  visible = false;
  focusedState = false;
  record(QStringLiteral("hide"));
  if (wasVisible) emit hidden();
}

void FakeWindowManager::focus() {
  // A desktop gives the focus only to a shown window that is not minimised.
  const bool takes = visible && !minimizedState && !focusedState;
  if (visible && !minimizedState) focusedState = true;
  record(QStringLiteral("focus"));
  // focused fires only when the focus actually moved here: focus() on an already focused window
  // records the call but emits nothing.
  if (takes) emit focused();
}

// Minimising also drops the focus without a blurred signal, and minimized is emitted even when the
// window was already minimised.
void FakeWindowManager::minimize() {
  minimizedState = true;
  focusedState = false;
  record(QStringLiteral("minimize"));
  emit minimized();
}

// Maximising clears the minimised state; maximized is emitted even when the window already was
// maximised.
void FakeWindowManager::maximize() {
  maximizedState = true;
  minimizedState = false;
  record(QStringLiteral("maximize"));
  emit maximized();
}

void FakeWindowManager::unmaximize() {
  maximizedState = false;
  record(QStringLiteral("unmaximize"));
  emit unmaximized();
}

// restored fires only when leaving the minimised state; maximizedState is left as it is.
void FakeWindowManager::restore() {
  const bool was = minimizedState;
  minimizedState = false;
  record(QStringLiteral("restore"));
  if (was) emit restored();
}

void FakeWindowManager::setFullScreen(bool on) {
  fullScreen = on;
  record(QStringLiteral("setFullScreen ") + onOff(on));
}

void FakeWindowManager::setAlwaysOnTop(bool on) {
  alwaysOnTop = on;
  record(QStringLiteral("setAlwaysOnTop ") + onOff(on));
}

void FakeWindowManager::setSkipTaskbar(bool skip) {
  skipTaskbar = skip;
  record(QStringLiteral("setSkipTaskbar ") + onOff(skip));
}

void FakeWindowManager::setPreventClose(bool prevent) {
  preventClose = prevent;
  record(QStringLiteral("setPreventClose ") + onOff(prevent));
}

// With close prevented, the window stays and only closeRequested is emitted. Otherwise the window
// ends hidden and destroyed without a hidden signal.
void FakeWindowManager::close() {
  record(QStringLiteral("close"));
  if (preventClose) {
    emit closeRequested();
  } else {
    visible = false;
    destroyed = true;
  }
}

// Ignores preventClose. The state changes before record, so a destroy named in failing still
// leaves the window destroyed.
void FakeWindowManager::destroy() {
  visible = false;
  destroyed = true;
  record(QStringLiteral("destroy"));
}

// Does nothing when the window has no focus, so blurred fires once per loss of focus.
void FakeWindowManager::loseFocus() {
  if (!focusedState) return;
  focusedState = false;
  emit blurred();
}

}  // namespace tavu::platform::testing

#include "moc_fake_window_manager.cpp"
