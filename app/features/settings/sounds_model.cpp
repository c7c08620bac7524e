/*
 * Backs the sounds card. The constructor fills the ringtone and keypad option lists once.
 * attached() mirrors the shared sound settings into settings_ and emits changed(). Each choose or
 * set method writes a new SoundSettings through the container's notifier rather than touching
 * settings_, so the local copy changes only through the watch callback. None of these methods does
 * anything before a container is attached.
 */
#include "features/settings/sounds_model.h"

#include "core/audio/sound_providers.h"
#include "core/widgets/window_chrome.h"

namespace tavu {

QList<Ringtone> offeredRingtones(bool desktop) {
  QList<Ringtone> offered = allRingtones();
  // On the desktop only the phone ringtone is dropped, and the order of allRingtones is kept for
  // the rest.
  if (desktop) offered.removeAll(Ringtone::phone);
  return offered;
}

SoundsModel::SoundsModel(QObject *parent) : state::ViewModel(parent), ringtones_(this), keypadModes_(this) {
  QList<SelectOption> ringtones;
  for (Ringtone ringtone : offeredRingtones(isDesktop())) ringtones.append({name(ringtone), label(ringtone)});
  ringtones_.setRows(ringtones);
  QList<SelectOption> modes;
  for (KeypadSounds mode : allKeypadSounds()) modes.append({name(mode), label(mode)});
  keypadModes_.setRows(modes);
}

void SoundsModel::attached(state::Container &container) {
  watch(soundSettingsProvider, [this](const SoundSettings &settings) {
    settings_ = settings;
    emit changed();
  });
  Q_UNUSED(container);
}

void SoundsModel::chooseRingtone(const QString &value) {
  auto *c = container();
  if (!c) return;
  // Matches against every ringtone, not only the offered ones. An unknown name updates nothing and
  // plays no preview.
  for (Ringtone ringtone : allRingtones()) {
    if (name(ringtone) != value) continue;
    c->notifier(soundSettingsProvider).update(c->read(soundSettingsProvider).copyWith(ringtone));
    c->read(tavuSoundsProvider)->previewRingtone(ringtone);
  }
}

void SoundsModel::chooseKeypad(const QString &value) {
  auto *c = container();
  if (!c) return;
  for (KeypadSounds mode : allKeypadSounds()) {
    if (name(mode) != value) continue;
    // copyWith takes positional optionals: nullopt keeps the stored ringtone, so only the keypad
    // mode changes.
    const SoundSettings next = c->read(soundSettingsProvider).copyWith(std::nullopt, mode);
    c->notifier(soundSettingsProvider).update(next);
    // The preview already sounds in the new mode (nothing for "Off").
    TavuSounds *sounds = c->read(tavuSoundsProvider);
    // The sounds object gets the new settings before key("5"), so the preview plays in the chosen
    // mode rather than the stored one.
    sounds->setSettings(next);
    sounds->key(QStringLiteral("5"));
  }
}

void SoundsModel::setInCall(bool on) {
  if (auto *c = container())
    c->notifier(soundSettingsProvider).update(c->read(soundSettingsProvider).copyWith(std::nullopt, std::nullopt, on));
}

}  // namespace tavu

#include "moc_sounds_model.cpp"
