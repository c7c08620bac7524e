#pragma once
// The display and list preferences kept in language.json, as notifiers of the provider container:
// language, digit mode, Latin keypad digits, grouping of repeated calls, when the call history was
// last seen, and the app-icon bookkeeping. Each build returns its default at once and reads the
// file on the next turn of the event loop; a value the user sets before that read finished is
// never replaced by the read. The language, digit and keypad controllers also set the
// process-wide values that tavu::tr reads.

#include "core/l10n/language.h"
#include "core/prefs/preference_file.h"
#include "platform/state/clock_provider.h"
#include "platform/state/state.h"

#include <QString>

#include <memory>

namespace tavu {

// Where language.json lives and what time it is; tests override the provider.
struct DisplayPreferencesEnv {
  std::shared_ptr<const PreferenceFile> file;
  std::shared_ptr<Clock> clock;
};
// The application's language.json, with `clock`.
std::shared_ptr<const DisplayPreferencesEnv> defaultDisplayPreferencesEnv(std::shared_ptr<Clock> clock);
inline const auto displayPreferencesEnvProvider = state::Provider<std::shared_ptr<const DisplayPreferencesEnv>>(
    QStringLiteral("displayPreferencesEnvProvider"),
    [](state::Ref &ref) { return defaultDisplayPreferencesEnv(ref.read(clockProvider)); });

namespace detail {
// The part every controller shares: the file, the deferred load and the user-chose guard.
template <class T>
class SavedPreference : public state::Notifier<T> {
 protected:
  // Reads the file on the next event-loop turn, unless the user set a value before then.
  void startLoading(state::Ref &ref) {
    env_ = ref.read(displayPreferencesEnvProvider);
    userChose_ = false;
    QMetaObject::invokeMethod(
        ref.lifetime(),
        [this] {
          if (!userChose_ && this->mounted()) apply(env_->file->read());
        },
        Qt::QueuedConnection);
  }
  void userChose() { userChose_ = true; }
  void write(const nlohmann::ordered_json &entries) const { env_->file->merge(entries); }
  qint64 now() const { return env_->clock->now().toMSecsSinceEpoch(); }  // milliseconds since the Unix epoch
  // What the saved object means for this preference (called once, when it was read).
  virtual void apply(const nlohmann::ordered_json &saved) = 0;

 private:
  std::shared_ptr<const DisplayPreferencesEnv> env_;
  bool userChose_ = false;
};
}  // namespace detail

class LanguageController : public detail::SavedPreference<AppLanguage> {
 public:
  AppLanguage build(state::Ref &ref) override;
  void set(AppLanguage language);

 private:
  void apply(const nlohmann::ordered_json &saved) override;
};

class DigitsController : public detail::SavedPreference<DigitsMode> {
 public:
  DigitsMode build(state::Ref &ref) override;
  void set(DigitsMode mode);

 private:
  void apply(const nlohmann::ordered_json &saved) override;
};

class KeypadLatinController : public detail::SavedPreference<bool> {
 public:
  bool build(state::Ref &ref) override;
  void set(bool latin);

 private:
  void apply(const nlohmann::ordered_json &saved) override;
};

class GroupRepeatedCallsController : public detail::SavedPreference<bool> {
 public:
  bool build(state::Ref &ref) override;
  void set(bool group);

 private:
  void apply(const nlohmann::ordered_json &saved) override;
};

// Milliseconds since the epoch at which the call history was last shown.
class RecentsSeenController : public detail::SavedPreference<qint64> {
 public:
  qint64 build(state::Ref &ref) override;
  void markSeen();

 private:
  void apply(const nlohmann::ordered_json &saved) override;
};

// The app-icon bookkeeping: read only in this build.
class AppIconController : public detail::SavedPreference<QString> {
 public:
  QString build(state::Ref &ref) override;

 private:
  void apply(const nlohmann::ordered_json &saved) override;
};

class HolidayIconsController : public detail::SavedPreference<bool> {
 public:
  bool build(state::Ref &ref) override;

 private:
  void apply(const nlohmann::ordered_json &saved) override;
};

// A count of icon picks; nothing in this build picks one.
class PickCounter : public state::Notifier<int> {
 public:
  int build(state::Ref &) override { return 0; }
};

inline const auto languageProvider = state::NotifierProvider<LanguageController>(QStringLiteral("languageProvider"));
inline const auto digitsProvider = state::NotifierProvider<DigitsController>(QStringLiteral("digitsProvider"));
inline const auto keypadLatinProvider =
    state::NotifierProvider<KeypadLatinController>(QStringLiteral("keypadLatinProvider"));
inline const auto groupRepeatedCallsProvider =
    state::NotifierProvider<GroupRepeatedCallsController>(QStringLiteral("groupRepeatedCallsProvider"));
inline const auto recentsSeenProvider =
    state::NotifierProvider<RecentsSeenController>(QStringLiteral("recentsSeenProvider"));
inline const auto appIconProvider = state::NotifierProvider<AppIconController>(QStringLiteral("appIconProvider"));
inline const auto holidayIconsProvider =
    state::NotifierProvider<HolidayIconsController>(QStringLiteral("holidayIconsProvider"));
inline const auto appIconPickedProvider = state::NotifierProvider<PickCounter>(QStringLiteral("appIconPickedProvider"));

}  // namespace tavu
