/*
 * Checks how soundSettingsProvider loads sounds.json from the app support folder, saves updates
 * and passes settings on to TavuSounds. Each test overrides the folder provider with a temporary
 * directory and the sounds provider with a TavuSounds built on fake players, then reads through a
 * state::Container.
 */
#include "core/audio/sound_providers.h"
#include "core/storage/app_support.h"
#include "platform/audio/testing/fake_audio_player.h"
#include "tests/suites/test_suite.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavu;

class SoundProvidersTest : public QObject {
  Q_OBJECT
 private slots:
  void loadsTheFileAfterTheFirstValue() {
    QTemporaryDir folder;
    QVERIFY(writeJsonFileAtomically(folder.filePath("sounds.json"), {{"ringtone", "soft"}, {"keypad", "off"}}));
    platform::testing::FakeAudioPlayerFactory players;
    TavuSounds sounds(players);
    state::Container container({appSupportFolderProvider.overrideWithValue(folder.path()),
                                tavuSoundsProvider.overrideWithValue(&sounds)});

    // The first read answers with the default settings at once; the file is read afterwards.
    QCOMPARE(container.read(soundSettingsProvider), SoundSettings{});  // the current settings first
    // Polls until the value loaded from the file replaces the defaults.
    QTRY_COMPARE(container.read(soundSettingsProvider).ringtone, Ringtone::soft);
    QCOMPARE(sounds.settings().keypad, KeypadSounds::off);  // mirrored into the cue player
  }

  void updateSavesAndWinsOverALateLoad() {
    QTemporaryDir folder;
    QVERIFY(writeJsonFileAtomically(folder.filePath("sounds.json"), {{"ringtone", "soft"}}));
    platform::testing::FakeAudioPlayerFactory players;
    TavuSounds sounds(players);
    state::Container container({appSupportFolderProvider.overrideWithValue(folder.path()),
                                tavuSoundsProvider.overrideWithValue(&sounds)});

    // Reading once starts the provider, so its load of the file is under way when update runs.
    container.read(soundSettingsProvider);
    const SoundSettings chosen{Ringtone::bright, KeypadSounds::tones, false};
    container.notifier(soundSettingsProvider).update(chosen);  // before the file was read
    // Leaves time for the late load to finish; it must not overwrite the chosen settings.
    QTest::qWait(20);
    QCOMPARE(container.read(soundSettingsProvider), chosen);
    QCOMPARE(sounds.settings(), chosen);
    // The update rewrote the file with all three keys, in the order ringtone, keypad, inCall.
    QCOMPARE(readJsonFile(folder.filePath("sounds.json")).value().dump(),
             std::string(R"({"ringtone":"bright","keypad":"tones","inCall":false})"));
  }

  void damagedFileKeepsTheDefaults() {
    QTemporaryDir folder;
    QFile file(folder.filePath("sounds.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes JSON cut off in the middle of a string, which cannot be parsed.
    file.write("{\"ringtone\": \"so");
    file.close();
    platform::testing::FakeAudioPlayerFactory players;
    TavuSounds sounds(players);
    state::Container container({appSupportFolderProvider.overrideWithValue(folder.path()),
                                tavuSoundsProvider.overrideWithValue(&sounds)});
    container.read(soundSettingsProvider);
    QTest::qWait(20);
    // After the load has had time to run, the value is still the defaults.
    QCOMPARE(container.read(soundSettingsProvider), SoundSettings{});
  }
};

TAVU_TEST_GUILESS_MAIN(SoundProvidersTest)
#include "sound_providers_test.moc"
