#include "features/shell/root_screen.h"

namespace tavu {

RootViewModel::Screen chooseRootScreen(const SessionValue &session, bool bannerMode) {
  // A failed restore wins over anything held from before it.
  if (session.hasError() && !session.isLoading()) return RootViewModel::Connect;
  if (const auto *value = session.valueOrNull()) {
    if (!value->has_value()) return RootViewModel::Connect;
    return bannerMode ? RootViewModel::Banner : RootViewModel::Home;
  }
  return RootViewModel::Loading;
}

QString screenTreeKey(AppLanguage language, DigitsMode digits) {
  return code(language) + QLatin1Char('/') + name(digits);
}

}  // namespace tavu
