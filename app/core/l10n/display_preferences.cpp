/*
 * Implements the display-preference controllers declared with SavedPreference. Each build calls
 * startLoading, which queues one read of language.json, and returns a default at once: the
 * process-wide current value for language, digits and Latin keypad digits; true, the current time
 * or "default" for the others. The queued read then calls apply with the parsed file. Each set
 * marks the user's choice first, returns early when the value is unchanged, updates the
 * process-wide value where one exists, then the notifier state, emits the change signal, and
 * merges a single key back into the file.
 */
#include "core/l10n/display_preferences.h"

#include "core/l10n/saved_display_preferences.h"

#include <utility>

namespace tavu {

// The PreferenceFile is a function-local static, so every environment this returns shares one file
// object, built on the first call; only the clock differs between calls.
std::shared_ptr<const DisplayPreferencesEnv> defaultDisplayPreferencesEnv(std::shared_ptr<Clock> clock) {
  static const auto file = std::make_shared<const PreferenceFile>(QString::fromLatin1(kLanguageFileName));
  return std::make_shared<const DisplayPreferencesEnv>(DisplayPreferencesEnv{file, std::move(clock)});
}

// The default is whatever the process-wide value already holds (English before anything set it),
// so the first build shows no flicker when nothing is saved.
AppLanguage LanguageController::build(state::Ref &ref) {
  startLoading(ref);
  return currentLanguage();
}

// Only a language that savedLanguage recognises is applied; a missing or unknown entry leaves the
// default in place and emits nothing. The process-wide value is set before the state so a listener
// that reacts to the change and reads currentLanguage() sees the new one.
void LanguageController::apply(const nlohmann::ordered_json &saved) {
  if (const auto language = savedLanguage(saved)) {
    setCurrentLanguage(*language);
    setState(*language);
    emit displayLanguageSignals().changed();
  }
}

// userChose runs before the equality check, so even choosing the current value cancels the pending
// file read.
void LanguageController::set(AppLanguage language) {
  userChose();
  if (language == state()) return;
  setCurrentLanguage(language);
  setState(language);
  emit displayLanguageSignals().changed();
  // Only the "language" key is merged; the other preferences in the file stay as they are.
  write({{"language", code(language).toStdString()}});
}

DigitsMode DigitsController::build(state::Ref &ref) {
  startLoading(ref);
  return currentDigits();
}

// Like the language: an unrecognised or missing digit mode keeps the default and emits nothing.
void DigitsController::apply(const nlohmann::ordered_json &saved) {
  if (const auto mode = savedDigits(saved)) {
    setCurrentDigits(*mode);
    setState(*mode);
    emit displayLanguageSignals().changed();
  }
}

void DigitsController::set(DigitsMode mode) {
  userChose();
  if (mode == state()) return;
  setCurrentDigits(mode);
  setState(mode);
  emit displayLanguageSignals().changed();
  write({{"digits", name(mode).toStdString()}});
}

bool KeypadLatinController::build(state::Ref &ref) {
  startLoading(ref);
  return currentKeypadLatin();
}

// Unlike the language and digits, this always applies and always emits, even when the saved value
// equals the current one.
void KeypadLatinController::apply(const nlohmann::ordered_json &saved) {
  const bool latin = savedKeypadLatin(saved);
  setCurrentKeypadLatin(latin);
  setState(latin);
  emit displayLanguageSignals().changed();
}

void KeypadLatinController::set(bool latin) {
  userChose();
  if (latin == state()) return;
  setCurrentKeypadLatin(latin);
  setState(latin);
  emit displayLanguageSignals().changed();
  write({{"keypadLatin", latin}});
}

bool GroupRepeatedCallsController::build(state::Ref &ref) {
  startLoading(ref);
  return true;
}

// Only a saved false changes anything; the default true from build stays otherwise.
void GroupRepeatedCallsController::apply(const nlohmann::ordered_json &saved) {
  if (!savedGroupRepeatedCalls(saved)) setState(false);
}

void GroupRepeatedCallsController::set(bool group) {
  userChose();
  if (group == state()) return;
  setState(group);
  write({{"groupRepeatedCalls", group}});
}

// Until the file is read, the history counts as seen right now.
qint64 RecentsSeenController::build(state::Ref &ref) {
  startLoading(ref);
  return now();
}

// With no saved time, the current time is used, so a first run marks everything before it as seen.
void RecentsSeenController::apply(const nlohmann::ordered_json &saved) {
  setState(savedRecentsSeenAt(saved).value_or(now()));
}

// There is no equality check here: every call stores a fresh time and writes it.
void RecentsSeenController::markSeen() {
  userChose();
  const qint64 seenAt = now();
  setState(seenAt);
  write({{"recentsSeenAt", seenAt}});
}

QString AppIconController::build(state::Ref &ref) {
  startLoading(ref);
  return QStringLiteral("default");
}

// Whatever savedAppIcon returns becomes the state, including when the file has no entry.
void AppIconController::apply(const nlohmann::ordered_json &saved) { setState(savedAppIcon(saved)); }

bool HolidayIconsController::build(state::Ref &ref) {
  startLoading(ref);
  return true;
}

// Like grouping of repeated calls: only a saved false turns the default true off.
void HolidayIconsController::apply(const nlohmann::ordered_json &saved) {
  if (!savedHolidayIcons(saved)) setState(false);
}

}  // namespace tavu
