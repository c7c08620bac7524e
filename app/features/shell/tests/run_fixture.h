#pragma once
// One run of the program for the root's tests: the session fixture (the test telephone system on
// loopback, the SIP engine on fake agents, a store in a temporary folder) and a provider container
// over it whose sounds, preferences, accent reader and host channel stay inside the test.

#include "core/audio/sound_providers.h"
#include "core/l10n/display_preferences.h"
#include "core/links/phone_link_providers.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "core/storage/app_support.h"
#include "core/theme/accent.h"
#include "core/theme/system_accent.h"
#include "platform/audio/testing/fake_audio_player.h"
#include "session_fixture.h"

#include <memory>

namespace tavu::testing {

class RunFixture {
 public:
  SessionFixture session;
  platform::testing::FakeAudioPlayerFactory players;
  TavuSounds cues{players};

  RunFixture() {
    setOrganizationAccentColor(std::nullopt);
    setCurrentLanguage(AppLanguage::en);
    setCurrentDigits(DigitsMode::all);
  }

  std::unique_ptr<state::Container> makeContainer() {
    const QString folder = session.temp.path() + QStringLiteral("/support");
    SessionDeps deps = desktopSessionDeps(session.store, session.engine.service.get(), &session.lifecycle);
    auto prefs = std::make_shared<const DisplayPreferencesEnv>(DisplayPreferencesEnv{
        std::make_shared<const PreferenceFile>(QStringLiteral("language.json"), [folder] { return folder; }),
        std::make_shared<ManualClock>(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000))});
    auto accent = std::make_shared<const SystemAccentEnv>(SystemAccentEnv{
        std::make_shared<const PreferenceFile>(QStringLiteral("appearance.json"), [folder] { return folder; }),
        []() -> QCoro::Task<std::optional<QColor>> { co_return std::nullopt; }});
    return std::make_unique<state::Container>(QList<state::Override>{
        sessionDepsProvider.overrideWithValue(deps),
        sessionStoreProvider.overrideWithValue(std::shared_ptr<const SessionStore>(session.store)),
        sipServiceProvider.overrideWithValue(session.engine.service.get()),
        appLifecycleProvider.overrideWithValue(&session.lifecycle),
        tavuSoundsProvider.overrideWithValue(&cues),
        audioPlayerFactoryProvider.overrideWithValue<platform::AudioPlayerFactory *>(&players),
        appSupportFolderProvider.overrideWithValue(folder),
        dialHistoryFolderProvider.overrideWithValue(folder),
        displayPreferencesEnvProvider.overrideWithValue(prefs),
        systemAccentEnvProvider.overrideWithValue(accent),
        phoneLinkMessengerProvider.overrideWithValue<channel::BinaryMessenger *>(nullptr),
        phoneLinkShowWindowProvider.overrideWithValue(std::function<void()>([] {}))});
  }
};

}  // namespace tavu::testing
