#include "core/root/root_screen.h"

namespace tavu {

RootScreen chooseRootScreen(const SessionValue &session, bool bannerMode) {
  // A failed restore wins over anything held from before it.
  if (session.hasError() && !session.isLoading()) return RootScreen::connect;
  if (const auto *value = session.valueOrNull()) {
    if (!value->has_value()) return RootScreen::connect;
    return bannerMode ? RootScreen::banner : RootScreen::home;
  }
  return RootScreen::loading;
}

QString screenTreeKey(AppLanguage language, DigitsMode digits) {
  return code(language) + QLatin1Char('/') + name(digits);
}

}  // namespace tavu
