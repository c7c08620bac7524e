#include "core/audio/sound_providers.h"

#include "core/storage/app_support.h"

#include <QDir>
#include <QTimer>

namespace tavu {

const state::Provider<TavuSounds *> tavuSoundsProvider("tavuSoundsProvider",
                                                       [](state::Ref &) { return &TavuSounds::instance(); });

const state::Provider<platform::AudioPlayerFactory *> audioPlayerFactoryProvider(
    "audioPlayerFactoryProvider", [](state::Ref &) { return &platform::defaultAudioPlayerFactory(); });

const state::NotifierProvider<SoundSettingsController> soundSettingsProvider("soundSettingsProvider");

SoundSettings SoundSettingsController::build(state::Ref &ref) {
  sounds_ = ref.read(tavuSoundsProvider);
  file_ = QDir(ref.read(appSupportFolderProvider)).filePath(QStringLiteral("sounds.json"));
  // Loaded after the first value is out, as the file may be slow to read; a choice the user made
  // meanwhile is never overwritten by it.
  QTimer::singleShot(0, ref.lifetime(), [this] {
    if (changedByUser_) return;
    if (const auto json = readJsonFile(file_); json && json->is_object()) apply(SoundSettings::fromJson(*json));
  });
  return sounds_->settings();
}

void SoundSettingsController::update(const SoundSettings &settings) {
  changedByUser_ = true;
  apply(settings);
  writeJsonFileAtomically(file_, settings.toJson());  // a failed write keeps the settings of this run
}

void SoundSettingsController::apply(const SoundSettings &settings) {
  sounds_->setSettings(settings);
  setState(settings);
}

}  // namespace tavu
