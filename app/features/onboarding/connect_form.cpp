#include "core/api/provisioning_link.h"
#include "core/api/server_address.h"
#include "core/api/tavu_api_exception.h"
#include "core/l10n/ui_text.h"
#include "features/onboarding/connect_form.h"
#include "features/onboarding/invisible_characters.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcConnect, "tavu.onboarding")

namespace tavu {

ConnectForm::ConnectForm(ConnectActions actions, QObject *parent) : QObject(parent), actions_(std::move(actions)) {}

// Server and code never hold an invisible character; a field that still shows one it was given
// is told to read the clean text again.
void ConnectForm::setServer(const QString &server) {
  const QString clean = withoutInvisibleCharacters(server);
  if (server_ == clean && clean == server) return;
  server_ = clean;
  emit serverChanged();
}

void ConnectForm::setCode(const QString &code) {
  const QString clean = withoutInvisibleCharacters(code);
  if (code_ == clean && clean == code) return;
  code_ = clean;
  emit codeChanged();
}

void ConnectForm::setUsername(const QString &username) {
  if (username_ == username) return;
  username_ = username;
  emit usernameChanged();
}

void ConnectForm::setPassword(const QString &password) {
  if (password_ == password) return;
  password_ = password;
  emit passwordChanged();
}

void ConnectForm::selectMode(Mode mode) {
  if (busy_ || mode == mode_) return;
  mode_ = mode;
  emit modeChanged();
  setError({});
}

void ConnectForm::codeEdited(const QString &text) {
  setCode(text);
  // A link typed key by key reads as complete, with an empty code, as soon as "&code" is typed;
  // taking it then would empty the field and strand the rest of the code behind a "=". It is
  // taken once it carries a code (a pasted link with an empty code still counts, see pasteLink).
  if (const auto link = ProvisioningLink::tryParse(withoutInvisibleCharacters(text)); link && !link->code.isEmpty()) {
    setServer(link->server);
    setCode(link->code);
  }
}

void ConnectForm::togglePasswordShown() {
  passwordShown_ = !passwordShown_;
  emit passwordShownChanged();
}

void ConnectForm::pasteLink() {
  detachTask(lcConnect, "sign-in failed unexpectedly", this, [](ConnectForm &form) { return form.pasteLinkAndWait(); });
}

void ConnectForm::submit() {
  detachTask(lcConnect, "sign-in failed unexpectedly", this, [](ConnectForm &form) { return form.submitAndWait(); });
}

QCoro::Task<void> ConnectForm::pasteLinkAndWait() {
  if (busy_) co_return;
  const QString text = actions_.clipboardText ? actions_.clipboardText() : QString();
  const auto link = ProvisioningLink::tryParse(withoutInvisibleCharacters(text));
  if (!link) {
    setError(tavu::uiText(QStringLiteral("The clipboard has no Tavu connection link.")));
    co_return;
  }
  co_await fillAndSubmit(link->server, link->code);
}

void ConnectForm::useScannedLink(const QString &server, const QString &code) {
  detachTask(lcConnect, "sign-in failed unexpectedly", this,
             [server, code](ConnectForm &form) { return form.useScannedLinkAndWait(server, code); });
}

QCoro::Task<void> ConnectForm::useScannedLinkAndWait(QString server, QString code) {
  if (busy_) co_return;
  co_await fillAndSubmit(server, code);
}

QCoro::Task<void> ConnectForm::fillAndSubmit(const QString &server, const QString &code) {
  setServer(server);
  setCode(code);
  setError({});
  co_await submitAndWait();
}

QCoro::Task<void> ConnectForm::submitAndWait() {
  // One sign-in at a time: while busy every way to start another is ignored.
  if (busy_) co_return;
  const QString server = server_.trimmed();
  if (server.isEmpty()) {
    setError(tavu::uiText(QStringLiteral("Enter your Tavu server address.")));
    co_return;
  }
  setBusy(true);
  setError({});

  QPointer<ConnectForm> self(this);
  // The actions are copied into this frame: the form (and its actions) may be gone by the time
  // the sign-in resumes, and a coroutine must not outlive the function object it runs in.
  const auto withCode = actions_.signInWithCode;
  const auto withPassword = actions_.signInWithPassword;
  std::exception_ptr unexpected;
  try {
    if (mode_ == Mode::Code) {
      co_await withCode(server, code_.trimmed());
    } else {
      co_await withPassword(server, username_.trimmed(), password_);
    }
  } catch (const TavuApiException &e) {
    // The message is the server's or the client's user text (never a secret); the end-to-end
    // tests read this line.
    qCInfo(lcConnect).noquote() << "sign-in failed:" << e.error();
    if (self) self->setError(e.error());
  } catch (const ServerAddressError &) {
    qCInfo(lcConnect) << "sign-in failed: the server address is not valid";
    if (self) self->setError(tavu::uiText(QStringLiteral("That server address is not valid.")));
  } catch (...) {
    unexpected = std::current_exception();
  }
  // The screen may be gone by now: a late answer changes nothing on it.
  if (self) self->setBusy(false);
  if (unexpected) std::rethrow_exception(unexpected);
}

void ConnectForm::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  emit busyChanged();
}

void ConnectForm::setError(const QString &error) {
  if (error_ == error) return;
  error_ = error;
  emit errorChanged();
}

}  // namespace tavu

#include "moc_connect_form.cpp"
