#pragma once
// The connect screen's view-model: the form (ConnectForm) wired to the session controller and the
// clipboard, and what the screen shows around it: the texts that depend on the mode, the busy
// state and the flavour, the fonts and logo of the UI language, the language toggle, and the
// always-dark colours of the screen.

#include "core/l10n/language.h"
#include "core/theme/theme.h"
#include "core/widgets/row_list.h"
#include "features/onboarding/connect_form.h"
#include "features/onboarding/mark_spin.h"
#include "platform/state/state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tavu {

// The texts of the screen that depend on its state (English; translated when shown).
struct ConnectTexts {
  QString subtitle;
  QString submit;
  bool scanButton = false;   // the QR scanner's button (handheld flavour, code mode)
  bool pasteButton = false;  // "Paste connection link" (code mode)
  friend bool operator==(const ConnectTexts &, const ConnectTexts &) = default;
};
ConnectTexts connectTexts(ConnectForm::Mode mode, bool busy, bool desktop);

// The fonts and logo of a UI language.
struct ConnectLook {
  QString headingFont;
  QString textFont;
  QString logo;  // asset path under assets/
  friend bool operator==(const ConnectLook &, const ConnectLook &) = default;
};
ConnectLook connectLook(AppLanguage language);

// One pill of the language toggle: the language's code, its name in its own language, the font it
// is written in and its direction.
struct LanguagePill {
  QString code;
  QString label;
  QString fontFamily;
  bool rightToLeft = false;
  friend bool operator==(const LanguagePill &, const LanguagePill &) = default;
};

class ConnectScreenModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(tavu::ConnectForm *form READ form CONSTANT)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)
  Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY textsChanged)
  Q_PROPERTY(bool showScanButton READ showScanButton NOTIFY textsChanged)
  Q_PROPERTY(bool showPasteButton READ showPasteButton NOTIFY textsChanged)
  Q_PROPERTY(bool persian READ persian NOTIFY languageChanged)
  Q_PROPERTY(QString language READ language NOTIFY languageChanged)
  Q_PROPERTY(QString headingFont READ headingFont NOTIFY languageChanged)
  Q_PROPERTY(QString textFont READ textFont NOTIFY languageChanged)
  Q_PROPERTY(QString logo READ logo NOTIFY languageChanged)
  Q_PROPERTY(tavu::ColorScheme colors READ colors CONSTANT)
  Q_PROPERTY(tavu::ComponentTheme components READ components CONSTANT)
  // The pills of the language toggle, English first; roles: code, label, fontFamily, rightToLeft.
  Q_PROPERTY(QAbstractItemModel *languages READ languages CONSTANT)
  // The big faint mark's rotation in degrees (MarkSpin: a step of one degree every 250 ms while
  // the window is in sight and motion is allowed).
  Q_PROPERTY(int markTurn READ markTurn NOTIFY markTurnChanged)

 public:
  explicit ConnectScreenModel(QObject *parent = nullptr);

  ConnectForm *form() const { return form_.get(); }
  QString subtitle() const { return texts().subtitle; }
  QString submitLabel() const { return texts().submit; }
  bool showScanButton() const { return texts().scanButton; }
  bool showPasteButton() const { return texts().pasteButton; }
  bool persian() const { return language_ == AppLanguage::fa; }
  QString language() const { return code(language_); }
  QString headingFont() const { return connectLook(language_).headingFont; }
  QString textFont() const { return connectLook(language_).textFont; }
  QString logo() const { return connectLook(language_).logo; }
  ColorScheme colors() const { return theme_.colors; }
  ComponentTheme components() const { return theme_.components; }
  RowList<LanguagePill> *languages() { return &languages_; }
  int markTurn() const { return spin_.angle(); }
  const MarkSpin &spin() const { return spin_; }

  // The window the screen is shown in: the mark stands still while it is hidden or minimised.
  Q_INVOKABLE void followWindow(QWindow *window) { spin_.follow(window); }

  // A pill of the language toggle ("en" or "fa"): the current language does nothing, and no
  // pill does while a sign-in runs.
  Q_INVOKABLE void chooseLanguage(const QString &languageCode);

 signals:
  void textsChanged();
  void languageChanged();
  void markTurnChanged();

 protected:
  void attached(state::Container &container) override;

 private:
  ConnectTexts texts() const;

  std::unique_ptr<ConnectForm> form_;
  AppLanguage language_ = AppLanguage::en;
  TavuTheme theme_;
  RowList<LanguagePill> languages_;
  MarkSpin spin_;
};

// The form's actions: the sign-ins of the session controller in the container that `run` gives
// when a sign-in starts, and the clipboard.
ConnectActions connectActions(std::function<state::Container *()> run);

}  // namespace tavu
