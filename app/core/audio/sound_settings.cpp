/*
 * Gives the names, labels and asset files of the ringtone and keypad choices, and the JSON form of
 * SoundSettings. Stored values are matched against the strings from name(), so renaming a case
 * changes what old files load. Anything missing, of the wrong type or unknown falls back to a
 * default instead of failing.
 */
#include "core/audio/sound_settings.h"

#include "core/l10n/ui_text.h"

namespace tavu {
namespace {

template <typename Enum>
Enum byName(const nlohmann::ordered_json &json, const char *key, const QList<Enum> &values, Enum fallback) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return fallback;
  const QString stored = QString::fromStdString(it->get<std::string>());
  for (Enum value : values) {
    if (name(value) == stored) return value;
  }
  return fallback;
}

}  // namespace

// These lists set the order in which byName tries the names.
QList<Ringtone> allRingtones() { return {Ringtone::tavu, Ringtone::soft, Ringtone::bright, Ringtone::phone}; }
QList<KeypadSounds> allKeypadSounds() { return {KeypadSounds::tap, KeypadSounds::tones, KeypadSounds::off}; }

QString name(Ringtone ringtone) {
  switch (ringtone) {
    case Ringtone::tavu: return QStringLiteral("tavu");
    case Ringtone::soft: return QStringLiteral("soft");
    case Ringtone::bright: return QStringLiteral("bright");
    case Ringtone::phone: return QStringLiteral("phone");
  }
  // Reached only for a value outside the listed cases; the empty name matches no stored string.
  return {};
}

QString label(Ringtone ringtone) {
  switch (ringtone) {
    case Ringtone::tavu: return tavu::uiText(QStringLiteral("Tavu"));
    case Ringtone::soft: return tavu::uiText(QStringLiteral("Soft"));
    case Ringtone::bright: return tavu::uiText(QStringLiteral("Bright"));
    case Ringtone::phone: return tavu::uiText(QStringLiteral("Phone ringtone"));
  }
  return {};
}

QString assetName(Ringtone ringtone) {
  switch (ringtone) {
    case Ringtone::tavu: return QStringLiteral("tavu_ringtone");
    case Ringtone::soft: return QStringLiteral("tavu_ringtone_soft");
    case Ringtone::bright: return QStringLiteral("tavu_ringtone_bright");
    case Ringtone::phone: return QStringLiteral("system_ringtone_default");
  }
  return {};
}

// For example, Ringtone::soft gives "sounds/tavu_ringtone_soft.m4a".
QString ringtoneAsset(Ringtone ringtone) { return QStringLiteral("sounds/") + assetName(ringtone) + QStringLiteral(".m4a"); }

QString name(KeypadSounds sounds) {
  switch (sounds) {
    case KeypadSounds::tap: return QStringLiteral("tap");
    case KeypadSounds::tones: return QStringLiteral("tones");
    case KeypadSounds::off: return QStringLiteral("off");
  }
  return {};
}

QString label(KeypadSounds sounds) {
  switch (sounds) {
    case KeypadSounds::tap: return QStringLiteral("Tap");
    case KeypadSounds::tones: return QStringLiteral("Tones");
    case KeypadSounds::off: return QStringLiteral("Off");
  }
  return {};
}

SoundSettings SoundSettings::copyWith(std::optional<Ringtone> newRingtone, std::optional<KeypadSounds> newKeypad,
                                      std::optional<bool> newInCall) const {
  // An empty optional keeps the current field, so copyWith(std::nullopt, KeypadSounds::off)
  // changes only the keypad.
  return {newRingtone.value_or(ringtone), newKeypad.value_or(keypad), newInCall.value_or(inCall)};
}

nlohmann::ordered_json SoundSettings::toJson() const {
  // Writes the same name strings that fromJson matches when it reads them back.
  return {{"ringtone", name(ringtone).toStdString()}, {"keypad", name(keypad).toStdString()}, {"inCall", inCall}};
}

SoundSettings SoundSettings::fromJson(const nlohmann::ordered_json &json) {
  SoundSettings settings;
  // A value that is not an object gives the defaults.
  if (!json.is_object()) return settings;
  settings.ringtone = byName(json, "ringtone", allRingtones(), Ringtone::tavu);
  settings.keypad = byName(json, "keypad", allKeypadSounds(), KeypadSounds::tap);
  const auto inCall = json.find("inCall");
  // inCall is true unless the key holds the boolean false, so an absent key, null or "no" all give
  // true.
  settings.inCall = !(inCall != json.end() && inCall->is_boolean() && !inCall->get<bool>());
  return settings;
}

}  // namespace tavu
