/*
 * Drives the root screen from providers. attached() watches language and digit mode for the tree
 * key, the system accent for theme rebuilds, the shell's mode on desktop for banner mode, and the
 * session. Each session change sets the organization accent, asks for a theme rebuild, picks the
 * screen and starts the session services on the first signed-in screen. setScreen logs each new
 * screen and owes a first-frame log that frameShown pays once.
 */
#include "features/shell/root_view_model.h"

#include "core/l10n/display_preferences.h"
#include "core/widgets/window_chrome.h"
#include "features/shell/desktop_shell.h"
#include "features/shell/root_screen.h"
#include "features/shell/session_services.h"
#include "core/session/session_providers.h"
#include "core/theme/accent.h"
#include "core/theme/system_accent.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRoot, "tavu.root")

namespace tavu {
namespace {

const char *nameOf(RootViewModel::Screen screen) {
  switch (screen) {
    case RootViewModel::Loading: return "loading";
    case RootViewModel::Connect: return "connect";
    case RootViewModel::Home: return "home";
    case RootViewModel::Banner: return "banner";
  }
  return "?";
}

}  // namespace

QString RootViewModel::treeKey() const { return screenTreeKey(language_, digits_); }

void RootViewModel::attached(state::Container &container) {
  watch(languageProvider, [this](AppLanguage language) {
    if (language_ != language) {
      language_ = language;
      emit treeKeyChanged();
    }
    // Any language event asks for a rebuild, even without a change; only a real change alters the
    // tree key.
    emit themeRebuildRequested();
  });
  watch(digitsProvider, [this](DigitsMode digits) {
    if (digits_ == digits) return;
    digits_ = digits;
    emit treeKeyChanged();
  });
  listen(systemAccentProvider, [this](const SystemAccentState &) { emit themeRebuildRequested(); });
  // On the desktop the first read creates the shell: the tray, prevent-close and the call listener
  // exist from here on, before any sign-in.
  if (isDesktop()) {
    watch(desktopModeProvider, [this](DesktopMode mode) {
      bannerMode_ = mode == DesktopMode::IncomingBanner;
      // Before any session arrives, a mode change only records banner mode for the next session
      // change.
      if (session_) setScreen(chooseRootScreen(*session_, bannerMode_));
    });
  }
  watch(sessionProvider, [this, &container](const SessionValue &value) { sessionChanged(container, value); });
}

void RootViewModel::sessionChanged(state::Container &container, const SessionValue &value) {
  const auto profile = profileOf(value);
  setOrganizationAccentColor(parseOrganizationAccent(profile ? profile->accentColor : std::nullopt));
  emit themeRebuildRequested();

  session_ = value;
  const Screen next = chooseRootScreen(value, bannerMode_);
  // services_ is filled once and kept, even if the session later drops back to Connect.
  if ((next == Home || next == Banner) && services_.empty()) services_ = keepSessionServicesAlive(container);
  setScreen(next);
}

void RootViewModel::setScreen(Screen screen) {
  if (screen_ == screen) return;
  screen_ = screen;
  // A line the end-to-end tests read: which screen the window shows.
  qCInfo(lcRoot) << "screen:" << nameOf(screen);
  // The next frame drawn after a screen change is logged as that screen's first.
  frameOwed_ = true;
  emit screenChanged();
}

void RootViewModel::followFrames(QQuickWindow *window) { frames_.follow(window); }

void RootViewModel::frameShown() {
  if (!frameOwed_) return;
  frameOwed_ = false;
  qCInfo(lcRoot) << "first frame:" << nameOf(screen_);
}

}  // namespace tavu

#include "moc_root_view_model.cpp"
