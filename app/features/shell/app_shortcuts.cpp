#include "features/shell/app_shortcuts.h"

#include "core/l10n/display_preferences.h"
#include "core/sip/sip_providers.h"
#include "core/widgets/window_chrome.h"
#include "features/shell/key_actions.h"
#include "features/shell/key_focus.h"
#include "platform/state/state.h"

#include <QQuickWindow>

namespace tavu {

AppShortcuts::AppShortcuts(QQuickItem *parent) : KeyLayer(parent), table_(shortcutTable(std::nullopt)) {}

bool AppShortcuts::acts() const { return isDesktop(); }

void AppShortcuts::componentComplete() {
  KeyLayer::componentComplete();
  if (!container() || !acts()) return;
  // From the next turn on: the layer may be made while the current call is being published (the
  // banner takes the screen from inside the call's listeners), when the call cannot be read yet.
  QMetaObject::invokeMethod(this, [this] { followCall(); }, Qt::QueuedConnection);
}

void AppShortcuts::followCall() {
  state::Container *run = container();
  if (!run) return;
  run->listen(currentCallProvider, this, [this](const std::optional<CallInfo> &call) { table_ = shortcutTable(call); },
              {true});
  run->listen(languageProvider, this, [this, run](AppLanguage) { table_ = shortcutTable(run->read(currentCallProvider)); });
}

// The layer takes the focus when first shown, unless something inside it has it already.
void AppShortcuts::shown() {
  if (QQuickItem *focus = window()->activeFocusItem(); !focus || !isAncestorOf(focus)) forceActiveFocus();
}

bool AppShortcuts::key(const KeyPress &press) {
  if (focusPlace(*this).overLayer) return false;
  const std::optional<ShortcutAction> action = shortcutFor(table_, press);
  if (!action) return false;
  runShortcut(*container(), *action);
  return true;
}

}  // namespace tavu

#include "moc_app_shortcuts.cpp"
