#pragma once
// The view-model of the signed-in screen that stands in for the home shell until it is built:
// who is signed in, each line with its registration state (a list model), and signing out.

#include "core/session/phone_session.h"
#include "core/sip/sip_status.h"
#include "core/widgets/row_list.h"
#include "platform/state/state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavu {

// One row of the lines list: the line's label (else its number, else its user name), its SIP
// user, the English text of its registration state and whether it is registered.
struct SignedInLine {
  QString label;
  QString extension;
  QString state;
  bool registered = false;
  friend bool operator==(const SignedInLine &, const SignedInLine &) = default;
};
QList<SignedInLine> signedInLines(const PhoneSession &session, const SipStatus &status);
QString registrationText(std::optional<RegistrationStatus> status);

class SignedInModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
  Q_PROPERTY(QString extension READ extension NOTIFY changed)
  // Roles: label, extension, registration (the state's text), registered.
  Q_PROPERTY(QAbstractItemModel *lines READ lines CONSTANT)
  Q_PROPERTY(bool signingOut READ signingOut NOTIFY signingOutChanged)

 public:
  explicit SignedInModel(QObject *parent = nullptr);

  QString displayName() const { return session_ ? session_->displayName() : QString(); }
  QString extension() const { return session_ ? session_->extension() : QString(); }
  RowList<SignedInLine> *lines() { return &lines_; }
  bool signingOut() const { return signingOut_; }

  // Signs out once; presses while a sign-out runs do nothing.
  Q_INVOKABLE void signOut();

 signals:
  void changed();
  void signingOutChanged();

 protected:
  void attached(state::Container &container) override;

 private:
  void showLines();

  std::optional<PhoneSession> session_;
  SipStatus status_;
  RowList<SignedInLine> lines_;
  bool signingOut_ = false;
};

}  // namespace tavu
