#pragma once
// A run for the call screens' tests: the line engine on fake agents, a fixed session, sender, line
// list and directory, the dial history in a temporary folder, sounds that play nowhere and one
// manual clock for the engine and the screens.

#include "core/audio/sound_providers.h"
#include "core/data/directory_provider.h"
#include "core/session/tests/fixed_sender.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "core/sip/tests/engine_fixture.h"
#include "platform/audio/testing/fake_audio_player.h"
#include "platform/state/clock_provider.h"

#include <QTemporaryDir>

#include <memory>

namespace tavu::testing {

class FixedSession final : public SessionNotifier {
 public:
  explicit FixedSession(std::optional<PhoneSession> session) : session_(std::move(session)) {}
  QCoro::Task<std::optional<PhoneSession>> build(state::Ref &) override { co_return session_; }

 private:
  std::optional<PhoneSession> session_;
};

// What the run is made of besides the engine's lines.
struct PhonePanelSetup {
  std::optional<PhoneSession> session;
  DirectoryResult directory;
  std::optional<Sender> sender;
  QList<LineRegistration> lines;
  QList<state::Override> overrides;  // further ones, such as a fake desktop; they take the place of the run's own
};

// Alice's and Bob's lines: 1 "Office" (extension 1001) and 2 without a label or number (1002).
inline PhoneSession twoLineSession() {
  PhoneProfile profile;
  for (const std::int64_t id : {1, 2}) {
    PhoneLine line;
    line.id = id;
    line.extension = QString::number(1000 + id);
    line.label = id == 1 ? QStringLiteral("Office") : QString();
    profile.lines.append(line);
  }
  return PhoneSession{{account(1, QStringLiteral("alice")), account(2, QStringLiteral("bob"))}, std::nullopt, profile};
}

struct PhonePanelRun {
  platform::testing::FakeAudioPlayerFactory players;
  TavuSounds sounds{players};
  FakeAgents agents;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  QTemporaryDir folder;
  std::unique_ptr<state::Container> container;

  // The engine's lines are `accounts`, all registered.
  explicit PhonePanelRun(const QList<SipAccount> &accounts, const PhonePanelSetup &setup = {}) {
    const SipServiceDeps deps = fakeEngineDeps(agents, clock);
    container = std::make_unique<state::Container>(setup.overrides + QList<state::Override>{
        sipServiceDepsProvider.overrideWith([deps](state::Ref &) { return deps; }),
        clockProvider.overrideWithValue<std::shared_ptr<Clock>>(clock),
        dialHistoryFolderProvider.overrideWithValue(folder.path()),
        tavuSoundsProvider.overrideWithValue(&sounds),
        sessionProvider.overrideWith([setup] { return std::make_unique<FixedSession>(setup.session); }),
        activeLineProvider.overrideWith([setup] { return std::make_unique<FixedSender>(setup.sender); }),
        linesProvider.overrideWithValue(setup.lines),
        directoryProvider.overrideWith([setup](state::Ref &) -> QCoro::Task<DirectoryResult> { co_return setup.directory; })});
    auto task = service()->connect(accounts);
    if (finish(task)) qFatal("the lines did not start");
    for (FakeUserAgent *agent : agents.agents) agent->registration(sipua::RegistrationState::Registered);
  }
  ~PhonePanelRun() { container.reset(); }

  SipService *service() { return container->read(sipServiceProvider); }
  void end(FakeUserAgent *agent, const std::shared_ptr<sipua::Call> &call) {
    agent->callEvent(call, sipua::CallState::Ended, sipua::Originator::Remote,
                     {std::nullopt, std::nullopt, QStringLiteral("Terminated")});
  }
};

}  // namespace tavu::testing
