#include "features/shell/signed_in_model.h"

#include "features/shell/root_screen.h"

#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcSignedIn, "tavu.root.signedin")

namespace tavu {

QString registrationText(std::optional<RegistrationStatus> status) {
  switch (status.value_or(RegistrationStatus::unregistered)) {
    case RegistrationStatus::registered: return QStringLiteral("Registered");
    case RegistrationStatus::registering: return QStringLiteral("Registering…");
    case RegistrationStatus::failed: return QStringLiteral("Registration failed");
    case RegistrationStatus::unregistered: break;
  }
  return QStringLiteral("Not registered");
}

QList<SignedInLine> signedInLines(const PhoneSession &session, const SipStatus &status) {
  QList<SignedInLine> rows;
  for (const auto &account : session.accounts) {
    const auto state = status.lines.constFind(account.id);
    const QString label = !account.label.isEmpty() ? account.label : !account.number.isEmpty() ? account.number : account.username;
    rows.append({label, account.username,
                 registrationText(state == status.lines.constEnd() ? std::nullopt : std::optional(*state))});
  }
  return rows;
}

QVariantList SignedInModel::lines() const {
  QVariantList list;
  if (!session_) return list;
  for (const auto &row : signedInLines(*session_, status_)) {
    list.append(QVariantMap{{QStringLiteral("label"), row.label},
                            {QStringLiteral("extension"), row.extension},
                            {QStringLiteral("state"), row.state}});
  }
  return list;
}

void SignedInModel::attached(state::Container &container) {
  watch(sessionProvider, [this](const SessionValue &value) {
    const auto *session = value.valueOrNull();
    session_ = session ? *session : std::nullopt;
    emit changed();
  });
  watch(sipStatusProvider, [this](const state::AsyncValue<SipStatus> &value) {
    if (const auto *status = value.valueOrNull()) status_ = *status;
    emit changed();
  });
  Q_UNUSED(container);
}

void SignedInModel::signOut() {
  auto *container = this->container();
  if (signingOut_ || !container) return;
  signingOut_ = true;
  emit signingOutChanged();
  detachTask(
      lcSignedIn, "sign-out failed", this,
      [container](SignedInModel &) { return container->notifier(sessionProvider).controller().signOut(); },
      [](SignedInModel &model) {
        model.signingOut_ = false;
        emit model.signingOutChanged();
      });
}

}  // namespace tavu
