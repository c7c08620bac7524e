#include "features/onboarding/connect_screen_model.h"

#include "core/l10n/display_preferences.h"
#include "core/session/session_providers.h"
#include "core/widgets/window_chrome.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QVariantMap>

#include <stdexcept>

namespace tavu {

ConnectTexts connectTexts(ConnectForm::Mode mode, bool busy, bool desktop) {
  ConnectTexts texts;
  if (mode == ConnectForm::Mode::Password) {
    texts.subtitle = QStringLiteral("Sign in with your Tavu account.");
    texts.submit = busy ? QStringLiteral("Signing in…") : QStringLiteral("Sign in");
    return texts;
  }
  texts.subtitle = desktop ? QStringLiteral("In Tavu Console, open your profile and choose Connect Tavu Phone. "
                                            "Paste the link or type the code.")
                           : QStringLiteral("In Tavu Console, open your profile and choose Connect Tavu Phone. "
                                            "Scan the QR code, paste the link, or type the code.");
  texts.submit = busy ? QStringLiteral("Connecting…") : QStringLiteral("Connect");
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
    return clipboard ? clipboard->text() : QString();
  };
  return actions;
}

ConnectScreenModel::ConnectScreenModel(QObject *parent)
    : state::ViewModel(parent), colors_(tavuTheme(Brightness::dark).colors) {
  QPointer<ConnectScreenModel> self(this);
  form_ = std::make_unique<ConnectForm>(connectActions([self] { return self ? self->container() : nullptr; }));
  QObject::connect(form_.get(), &ConnectForm::modeChanged, this, &ConnectScreenModel::textsChanged);
  QObject::connect(form_.get(), &ConnectForm::busyChanged, this, &ConnectScreenModel::textsChanged);
}

void ConnectScreenModel::attached(state::Container &container) {
  Q_UNUSED(container);
  watch(languageProvider, [this](AppLanguage language) {
    if (language_ == language) return;
    language_ = language;
    emit languageChanged();
  });
}

ConnectTexts ConnectScreenModel::texts() const {
  return connectTexts(form_->mode(), form_->busy(), isDesktop());
}

QVariantList ConnectScreenModel::languages() const {
  QVariantList pills;
  for (const AppLanguage language : {AppLanguage::en, AppLanguage::fa}) {
    pills.append(QVariantMap{{QStringLiteral("code"), code(language)},
                             {QStringLiteral("label"), label(language)},
                             {QStringLiteral("font"), connectLook(language).textFont}});
  }
  return pills;
}

void ConnectScreenModel::chooseLanguage(const QString &languageCode) {
  auto *run = container();
  // A new language builds this screen anew, with a form that is not busy: a sign-in still running
  // would lose its outcome on the gone screen, and a second one could start beside it.
  if (!run || form_->busy()) return;
  const AppLanguage chosen = languageCode == code(AppLanguage::fa) ? AppLanguage::fa : AppLanguage::en;
  if (chosen == language_) return;
  run->notifier(languageProvider).set(chosen);
}

}  // namespace tavu
