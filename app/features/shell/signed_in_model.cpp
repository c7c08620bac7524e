/*
 * Turns the session and the SIP status into the rows and texts of the signed-in screen, and runs
 * sign-out. signedInLines pairs each account with its line state by account id. The model keeps
 * the latest session and status from two watched providers and rebuilds the whole row list when
 * either changes. signOut uses a flag so at most one sign-out runs at a time; the flag is cleared
 * by the detached task's second callback.
 */
#include "features/shell/signed_in_model.h"

#include "core/l10n/ui_text.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "features/shell/root_view_model.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSignedIn, "tavu.root.signedin")

namespace tavu {

QString registrationText(std::optional<RegistrationStatus> status) {
  // A missing status reads as unregistered, so a line with no entry in the status map shows "Not
  // registered".
  switch (status.value_or(RegistrationStatus::unregistered)) {
    case RegistrationStatus::registered: return tavu::uiText(QStringLiteral("Registered"));
    case RegistrationStatus::registering: return tavu::uiText(QStringLiteral("Registering…"));
    case RegistrationStatus::failed: return tavu::uiText(QStringLiteral("Registration failed"));
    case RegistrationStatus::unregistered: break;
  }
  return tavu::uiText(QStringLiteral("Not registered"));
}

QList<SignedInLine> signedInLines(const PhoneSession &session, const SipStatus &status) {
  QList<SignedInLine> rows;
  for (const auto &account : session.accounts) {
    const auto state = status.lines.constFind(account.id);
    const QString label = !account.label.isEmpty() ? account.label : !account.number.isEmpty() ? account.number : account.username;
    // A line absent from the map gives nullopt, which never equals registered, so its row is not
    // registered.
    const auto registration = state == status.lines.constEnd() ? std::nullopt : std::optional(*state);
    rows.append({label, account.username, registrationText(registration), registration == RegistrationStatus::registered});
  }
  return rows;
}

SignedInModel::SignedInModel(QObject *parent)
    : state::ViewModel(parent),
      lines_({{"label", [](const SignedInLine &row) { return QVariant(row.label); }},
              {"extension", [](const SignedInLine &row) { return QVariant(row.extension); }},
              {"registration", [](const SignedInLine &row) { return QVariant(row.state); }},
              {"registered", [](const SignedInLine &row) { return QVariant(row.registered); }}},
             this) {}

void SignedInModel::showLines() { lines_.setRows(session_ ? signedInLines(*session_, status_) : QList<SignedInLine>()); }

void SignedInModel::attached(state::Container &container) {
  watch(sessionProvider, [this](const SessionValue &value) {
    const auto *session = value.valueOrNull();
    // A provider that has no value yet and a signed-out session both leave session_ empty, which
    // empties the rows.
    session_ = session ? *session : std::nullopt;
    showLines();
    emit changed();
  });
  watch(sipStatusProvider, [this](const state::AsyncValue<SipStatus> &value) {
    // Unlike the session, the status keeps its last value while the provider has none.
    if (const auto *status = value.valueOrNull()) status_ = *status;
    showLines();
    emit changed();
  });
  Q_UNUSED(container);
}

void SignedInModel::signOut() {
  auto *container = this->container();
  // The flag blocks repeated presses; without a container there is no provider to sign out
  // through.
  if (signingOut_ || !container) return;
  signingOut_ = true;
  emit signingOutChanged();
  // The second callback resets the flag and notifies, so the screen's busy state clears.
  detachTask(
      lcSignedIn, "sign-out failed", this,
      [container](SignedInModel &) { return container->notifier(sessionProvider).controller().signOut(); },
      [](SignedInModel &model) {
        model.signingOut_ = false;
        emit model.signingOutChanged();
      });
}

}  // namespace tavu
