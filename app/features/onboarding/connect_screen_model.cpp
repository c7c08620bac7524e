/*
 * Builds what the connect screen shows around its form, and gives the form its actions.
 * connectTexts picks the subtitle, the submit label and which buttons show from the mode, the busy
 * state and the flavour. connectLook picks the fonts and logo for a language. The model builds the
 * language pills and the form in its constructor and passes the form's mode and busy changes on as
 * textsChanged. It starts the mark's spin and follows the language provider only in attached.
 * Sign-ins look up the container when they start, so the form can exist before the model is
 * attached.
 */
#include "features/onboarding/connect_screen_model.h"

#include "core/l10n/display_preferences.h"
#include "core/l10n/ui_text.h"
#include "core/session/session_providers.h"
#include "core/widgets/ui_environment.h"
#include "core/widgets/window_chrome.h"
#include "platform/state/clock_provider.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <stdexcept>

namespace tavu {

ConnectTexts connectTexts(ConnectForm::Mode mode, bool busy, bool desktop) {
  ConnectTexts texts;
  // Password mode returns here, so scanButton and pasteButton keep their false defaults on desktop
  // and handheld alike.
  if (mode == ConnectForm::Mode::Password) {
    texts.subtitle = tavu::uiText(QStringLiteral("Sign in with your Tavu account."));
    texts.submit = busy ? tavu::uiText(QStringLiteral("Signing in…")) : tavu::uiText(QStringLiteral("Sign in"));
    return texts;
  }
  texts.subtitle =
      desktop ? tavu::uiText(QStringLiteral("In Tavu Console, open your profile and choose Connect Tavu Phone. Paste the link or type the code."))
              : tavu::uiText(QStringLiteral("In Tavu Console, open your profile and choose Connect Tavu Phone. Scan the QR code, paste the link, or type the code."));
  texts.submit = busy ? tavu::uiText(QStringLiteral("Connecting…")) : tavu::uiText(QStringLiteral("Connect"));
  // Only the handheld flavour shows the scanner: desktop=true gives scanButton false and
  // pasteButton true.
  texts.scanButton = !desktop;
  texts.pasteButton = true;
  return texts;
}

ConnectLook connectLook(AppLanguage language) {
  if (language == AppLanguage::fa) {
    return {QStringLiteral("Modam"), QStringLiteral("YekanBakh"), QStringLiteral("brand/tavu-logo-fa-dark.svg")};
  }
  return {QStringLiteral("Inter"), QStringLiteral("Inter"), QStringLiteral("brand/tavu-logo-dark.svg")};
}

ConnectActions connectActions(std::function<state::Container *()> run) {
  // The container is looked up when a sign-in starts; the task that runs it is the session
  // controller's own, which lives as long as the run, so it needs nothing of the screen.
  auto controller = [run]() -> SessionController & {
    state::Container *container = run();
    // The action lambdas are not coroutines; they return the controller's task. So this throw
    // reaches the caller of the action at once, before any task exists.
    if (!container) throw std::logic_error("the connect screen has no provider container");
    return container->notifier(sessionProvider).controller();
  };
  ConnectActions actions;
  actions.signInWithCode = [controller](QString server, QString code) -> QCoro::Task<void> {
    return controller().signInWithCode(std::move(server), std::move(code));
  };
  actions.signInWithPassword = [controller](QString server, QString username, QString password) -> QCoro::Task<void> {
    return controller().signInWithPassword(std::move(server), std::move(username), std::move(password));
  };
  actions.clipboardText = [] {
    const QClipboard *clipboard = QGuiApplication::clipboard();
    // Without a clipboard the paste action sees empty text.
    return clipboard ? clipboard->text() : QString();
  };
  return actions;
}

ConnectScreenModel::ConnectScreenModel(QObject *parent)
    : state::ViewModel(parent),
      theme_(tavuTheme(Brightness::dark)),
      languages_({{"code", [](const LanguagePill &pill) { return QVariant(pill.code); }},
                  {"label", [](const LanguagePill &pill) { return QVariant(pill.label); }},
                  {"fontFamily", [](const LanguagePill &pill) { return QVariant(pill.fontFamily); }},
                  {"rightToLeft", [](const LanguagePill &pill) { return QVariant(pill.rightToLeft); }}},
                 this) {
  // Passes each spin step on, so QML reads markTurn again.
  connect(&spin_, &MarkSpin::angleChanged, this, &ConnectScreenModel::markTurnChanged);
  QList<LanguagePill> pills;
  // This order fixes the rows: English at row 0, Persian at row 1. The text font of each
  // language's look is also the pill's font.
  for (const AppLanguage language : {AppLanguage::en, AppLanguage::fa}) {
    pills.append({code(language), label(language), connectLook(language).textFont,
                  textDirection(language) == Qt::RightToLeft});
  }
  languages_.setRows(std::move(pills));
  // The actions hold only a guarded pointer. Once the model is destroyed the lookup gives null and
  // controller() throws, rather than reading a freed model.
  QPointer<ConnectScreenModel> self(this);
  form_ = std::make_unique<ConnectForm>(connectActions([self] { return self ? self->container() : nullptr; }));
  // Mode and busy are the only form inputs of connectTexts. The language is not one, because the
  // texts stay English and are translated where they show.
  QObject::connect(form_.get(), &ConnectForm::modeChanged, this, &ConnectScreenModel::textsChanged);
  QObject::connect(form_.get(), &ConnectForm::busyChanged, this, &ConnectScreenModel::textsChanged);
}

void ConnectScreenModel::attached(state::Container &container) {
  // The clock comes from the container, so the spin cannot start in the constructor. Reduced
  // motion is read once, at attach time.
  spin_.start(container.read(clockProvider), UiEnvironment::platformReducedMotion());
  watch(languageProvider, [this](AppLanguage language) {
    // language_ starts as English, so a first provider value of English emits nothing; only a real
    // change notifies.
    if (language_ == language) return;
    language_ = language;
    emit languageChanged();
  });
}

ConnectTexts ConnectScreenModel::texts() const {
  return connectTexts(form_->mode(), form_->busy(), isDesktop());
}

void ConnectScreenModel::chooseLanguage(const QString &languageCode) {
  auto *run = container();
  // A new language builds this screen anew, with a form that is not busy: a sign-in still running
  // would lose its outcome on the gone screen, and a second one could start beside it.
  if (!run || form_->busy()) return;
  // Any code other than Persian's maps to English: "de" or "" choose English.
  const AppLanguage chosen = languageCode == code(AppLanguage::fa) ? AppLanguage::fa : AppLanguage::en;
  if (chosen == language_) return;
  run->notifier(languageProvider).set(chosen);
}

}  // namespace tavu

#include "moc_connect_screen_model.cpp"
