/*
 * Mirrors the session, SIP status and display preferences into properties for the settings screen
 * and writes the user's choices back through provider notifiers. attached registers watches whose
 * callbacks copy each value and emit changed for account and connection data, or displayChanged
 * for display options. The getters derive their texts from those copies. Setters and actions go
 * through container() and do nothing while the model is detached, and sign-out and the accent
 * switch run as detached tasks.
 */
#include "features/settings/settings_view_model.h"

#include "core/l10n/display_preferences.h"
#include "core/l10n/ui_text.h"
#include "core/links/phone_links.h"
#include "core/platform/platform_services.h"
#include "core/navigation/show_profile.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "core/theme/system_accent.h"
#include "core/widgets/window_chrome.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSettings, "tavu.settings")

namespace tavu {

SettingsViewModel::SettingsViewModel(QObject *parent)
    : state::ViewModel(parent), languages_(this), digitModes_(this) {
  // Option values come from code() and name(), and these loops fix the order of each select's
  // options.
  QList<SelectOption> languages;
  for (AppLanguage language : {AppLanguage::en, AppLanguage::fa}) languages.append({code(language), label(language)});
  languages_.setRows(languages);
  QList<SelectOption> modes;
  for (DigitsMode mode : {DigitsMode::all, DigitsMode::prose, DigitsMode::dates, DigitsMode::latin})
    modes.append({name(mode), label(mode)});
  digitModes_.setRows(modes);
}

// The profile getters give empty or zero values without a session or a profile.
QString SettingsViewModel::username() const {
  return session_ && session_->profile ? session_->profile->username : QString();
}

int SettingsViewModel::avatarVersion() const {
  return session_ && session_->profile ? int(session_->profile->avatarVersion) : 0;
}

QString SettingsViewModel::organization() const {
  // A profile without a tenant name shows an empty organization.
  return session_ && session_->profile ? session_->profile->tenantName.value_or(QString()) : QString();
}

QString SettingsViewModel::deviceName() const {
  return session_ && session_->profile ? session_->profile->deviceName : QString();
}

// Fixed by the platform at build or start, hence the CONSTANT properties.
bool SettingsViewModel::phoneLinksShown() { return supportsPhoneLinks; }
bool SettingsViewModel::updatesShown() { return !isMacApp(); }

QString SettingsViewModel::systemAccentSubtitle() const {
  return isDesktop() ? tavu::uiText(QStringLiteral("Follow your computer's accent color instead of the Tavu indigo."))
                     : tavu::uiText(QStringLiteral("Follow your phone's accent color instead of the Tavu indigo."));
}

void SettingsViewModel::attached(state::Container &container) {
  watch(sessionProvider, [this](const state::AsyncValue<std::optional<PhoneSession>> &value) {
    // Loading and error both clear the session, so signedIn reads false until a session value
    // arrives.
    const auto *session = value.valueOrNull();
    session_ = session ? *session : std::nullopt;
    emit changed();
  });
  watch(sipStatusProvider, [this](const state::AsyncValue<SipStatus> &value) {
    const auto *status = value.valueOrNull();
    // Loading and error both fall back to the idle status.
    status_ = status ? *status : SipStatus::idle();
    emit changed();
  });
  watch(languageProvider, [this](AppLanguage language) {
    language_ = language;
    emit displayChanged();
  });
  watch(digitsProvider, [this](DigitsMode mode) {
    digits_ = mode;
    emit displayChanged();
  });
  watch(keypadLatinProvider, [this](bool latin) {
    keypadLatin_ = latin;
    emit displayChanged();
  });
  watch(systemAccentProvider, [this](const SystemAccentState &accent) {
    systemAccent_ = accent.on;
    emit displayChanged();
  });
  watch(groupRepeatedCallsProvider, [this](bool group) {
    groupRepeated_ = group;
    emit displayChanged();
  });
  Q_UNUSED(container);
}

void SettingsViewModel::setLanguage(const QString &value) {
  // Any code other than Persian's, including an unknown one, selects English.
  if (auto *c = container())
    c->notifier(languageProvider).set(value == code(AppLanguage::fa) ? AppLanguage::fa : AppLanguage::en);
}

void SettingsViewModel::setDigits(const QString &value) {
  auto *c = container();
  if (!c) return;
  // A name that matches no mode changes nothing.
  for (DigitsMode mode : {DigitsMode::all, DigitsMode::prose, DigitsMode::dates, DigitsMode::latin})
    if (name(mode) == value) c->notifier(digitsProvider).set(mode);
}

void SettingsViewModel::setKeypadLatin(bool latin) {
  if (auto *c = container()) c->notifier(keypadLatinProvider).set(latin);
}

void SettingsViewModel::setSystemAccent(bool on) {
  auto *c = container();
  if (!c) return;
  // The notifier's set returns a task, which runs detached so that a failure is logged under
  // lcSettings.
  detachTask(lcSettings, "the accent switch failed", this,
             [c, on](SettingsViewModel &) { return c->notifier(systemAccentProvider).set(on); });
}

void SettingsViewModel::setGroupRepeatedCalls(bool group) {
  if (auto *c = container()) c->notifier(groupRepeatedCallsProvider).set(group);
}

void SettingsViewModel::openProfile() {
  if (auto *c = container()) showProfile(*c);
}

void SettingsViewModel::signOut() {
  auto *c = container();
  // The flag keeps a second press from starting another sign-out.
  if (signingOut_ || !c) return;
  signingOut_ = true;
  emit signingOutChanged();
  detachTask(
      lcSettings, "sign-out failed", this,
      [c](SettingsViewModel &) { return c->notifier(sessionProvider).controller().signOut(); },
      [](SettingsViewModel &model) {
        model.signingOut_ = false;
        emit model.signingOutChanged();
      });
}

}  // namespace tavu

#include "moc_settings_view_model.cpp"
