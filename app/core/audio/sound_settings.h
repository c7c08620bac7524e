#pragma once
// The user's sound preferences and their file, sounds.json.

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace tavu {

enum class Ringtone { tavu, soft, bright, phone };
enum class KeypadSounds { tap, tones, off };

QList<Ringtone> allRingtones();
QList<KeypadSounds> allKeypadSounds();
QString name(Ringtone ringtone);        // "tavu", "soft", ...: stored
QString label(Ringtone ringtone);       // "Tavu", "Soft", "Bright", "Phone ringtone"
QString assetName(Ringtone ringtone);   // "tavu_ringtone", ...
QString ringtoneAsset(Ringtone ringtone);  // "sounds/<asset name>.m4a"
QString name(KeypadSounds sounds);
QString label(KeypadSounds sounds);     // "Tap", "Tones", "Off"

struct SoundSettings {
  Ringtone ringtone = Ringtone::tavu;
  KeypadSounds keypad = KeypadSounds::tap;
  bool inCall = true;

  SoundSettings copyWith(std::optional<Ringtone> ringtone = {}, std::optional<KeypadSounds> keypad = {},
                         std::optional<bool> inCall = {}) const;
  nlohmann::ordered_json toJson() const;
  // Unknown names fall back to the defaults; only a JSON false turns in-call sounds off.
  static SoundSettings fromJson(const nlohmann::ordered_json &json);

  bool operator==(const SoundSettings &) const = default;
};

}  // namespace tavu
