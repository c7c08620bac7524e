#pragma once
// Which screen the window shows for the state of the session, and the key under which the whole
// screen tree is built (a change of language or digit mode builds every screen anew).

#include "core/l10n/language.h"
#include "features/shell/root_view_model.h"

#include <QString>

namespace tavu {

// No session, or a restore that failed: the connect screen; a session: the home shell, or the
// call banner while the desktop shell is in banner mode; a restore still running: the mark.
// A reload that keeps an earlier session shows that session.
RootViewModel::Screen chooseRootScreen(const SessionValue &session, bool bannerMode);

// The key of the screen tree for a language and a digit mode.
QString screenTreeKey(AppLanguage language, DigitsMode digits);

}  // namespace tavu
