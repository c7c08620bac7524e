#pragma once
// The view-model of the settings screen: whether a session exists, the account and connection
// rows, the display and language options with the rows shown only in Persian, and signing out.
// The cards with state of their own (connection log, audio devices, sounds, phone links,
// greetings) have view-models of their own.

#include "core/l10n/language.h"
#include "core/session/phone_session.h"
#include "core/sip/sip_status.h"
#include "core/widgets/option_list.h"
#include "features/settings/settings_rules.h"
#include "platform/state/state.h"

#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavu {

class SettingsViewModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
  Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
  Q_PROPERTY(QString username READ username NOTIFY changed)
  Q_PROPERTY(int avatarVersion READ avatarVersion NOTIFY changed)
  Q_PROPERTY(QString accountValue READ accountValueText NOTIFY changed)   // English
  Q_PROPERTY(QString organization READ organization NOTIFY changed)
  Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)           // English
  Q_PROPERTY(QColor statusColor READ statusColor NOTIFY changed)
  Q_PROPERTY(QString statusError READ statusError NOTIFY changed)
  Q_PROPERTY(QString serverHost READ serverHostText NOTIFY changed)
  // Display and language: the values as the selects' option values ("en"/"fa", "all"/...).
  Q_PROPERTY(QAbstractItemModel *languages READ languages CONSTANT)
  Q_PROPERTY(QAbstractItemModel *digitModes READ digitModes CONSTANT)
  Q_PROPERTY(QString language READ languageCode NOTIFY displayChanged)
  Q_PROPERTY(QString digits READ digitsName NOTIFY displayChanged)
  Q_PROPERTY(bool digitsShown READ digitsShown NOTIFY displayChanged)
  Q_PROPERTY(bool keypadLatinShown READ keypadLatinShown NOTIFY displayChanged)
  Q_PROPERTY(bool keypadLatin READ keypadLatin NOTIFY displayChanged)
  Q_PROPERTY(bool systemAccent READ systemAccent NOTIFY displayChanged)
  Q_PROPERTY(QString systemAccentSubtitle READ systemAccentSubtitle CONSTANT)
  Q_PROPERTY(bool groupRepeatedCalls READ groupRepeatedCalls NOTIFY displayChanged)
  Q_PROPERTY(bool signingOut READ signingOut NOTIFY signingOutChanged)
  // The sign-out dialog's confirming button.
  Q_PROPERTY(QColor signOutColor READ signOutColor CONSTANT)
  Q_PROPERTY(bool phoneLinksShown READ phoneLinksShown CONSTANT)
  Q_PROPERTY(bool updatesShown READ updatesShown CONSTANT)

 public:
  explicit SettingsViewModel(QObject *parent = nullptr);

  bool signedIn() const { return session_.has_value(); }
  QString displayName() const { return session_ ? session_->displayName() : QString(); }
  QString username() const;
  int avatarVersion() const;
  QString accountValueText() const { return session_ ? accountValue(*session_) : QString(); }
  QString organization() const;
  QString deviceName() const;
  QString statusText() const { return connectionStatusText(status_.registration); }
  QColor statusColor() const { return connectionStatusColor(status_.registration); }
  QString statusError() const { return status_.error.value_or(QString()); }
  QString serverHostText() const { return session_ ? serverHost(session_->server()) : QString(); }

  OptionList *languages() { return &languages_; }
  OptionList *digitModes() { return &digitModes_; }
  QString languageCode() const { return code(language_); }
  QString digitsName() const { return name(digits_); }
  bool digitsShown() const { return language_ == AppLanguage::fa; }
  bool keypadLatinShown() const { return digitsShown() && digits_ == DigitsMode::all; }
  bool keypadLatin() const { return keypadLatin_; }
  bool systemAccent() const { return systemAccent_; }
  QString systemAccentSubtitle() const;
  bool groupRepeatedCalls() const { return groupRepeated_; }
  bool signingOut() const { return signingOut_; }
  static QColor signOutColor() { return QColor(0xD2, 0x3B, 0x3B); }
  static bool phoneLinksShown();
  static bool updatesShown();

  Q_INVOKABLE void setLanguage(const QString &code);
  Q_INVOKABLE void setDigits(const QString &name);
  Q_INVOKABLE void setKeypadLatin(bool latin);
  Q_INVOKABLE void setSystemAccent(bool on);
  Q_INVOKABLE void setGroupRepeatedCalls(bool group);
  // The account row: the profile sheet.
  Q_INVOKABLE void openProfile();
  // After the confirmation: signs out once; presses while a sign-out runs do nothing.
  Q_INVOKABLE void signOut();

 signals:
  void changed();
  void displayChanged();
  void signingOutChanged();

 protected:
  void attached(state::Container &container) override;

 private:
  std::optional<PhoneSession> session_;
  SipStatus status_;
  AppLanguage language_ = AppLanguage::en;
  DigitsMode digits_ = DigitsMode::all;
  bool keypadLatin_ = false;
  bool systemAccent_ = false;
  bool groupRepeated_ = true;
  bool signingOut_ = false;
  OptionList languages_;
  OptionList digitModes_;
};

}  // namespace tavu
