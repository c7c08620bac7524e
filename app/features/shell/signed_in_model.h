#pragma once
// The view-model of the signed-in screen that stands in for the home shell until it is built:
// who is signed in, each line with its registration state, and signing out.

#include "core/session/phone_session.h"
#include "core/sip/sip_status.h"
#include "platform/state/state.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavu {

// One row of the lines list: the line's label (else its number, else its user name), its SIP
// user and the English text of its registration state.
struct SignedInLine {
  QString label;
  QString extension;
  QString state;
  friend bool operator==(const SignedInLine &, const SignedInLine &) = default;
};
QList<SignedInLine> signedInLines(const PhoneSession &session, const SipStatus &status);
QString registrationText(std::optional<RegistrationStatus> status);

class SignedInModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
  Q_PROPERTY(QString extension READ extension NOTIFY changed)
  // Each entry: label, extension, state.
  Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
  Q_PROPERTY(bool signingOut READ signingOut NOTIFY signingOutChanged)

 public:
  using state::ViewModel::ViewModel;

  QString displayName() const { return session_ ? session_->displayName() : QString(); }
  QString extension() const { return session_ ? session_->extension() : QString(); }
  QVariantList lines() const;
  bool signingOut() const { return signingOut_; }

  // Signs out once; presses while a sign-out runs do nothing.
  Q_INVOKABLE void signOut();

 signals:
  void changed();
  void signingOutChanged();

 protected:
  void attached(state::Container &container) override;

 private:
  std::optional<PhoneSession> session_;
  SipStatus status_;
  bool signingOut_ = false;
};

}  // namespace tavu
