#pragma once
// What a call screen's test runs on: a container whose clock is a ManualClock and whose cue
// player records every command, and a call of the given phase.

#include "core/audio/sound_providers.h"
#include "core/sip/call_info.h"
#include "platform/audio/testing/fake_audio_player.h"
#include "platform/state/clock_provider.h"
#include "platform/timing/testing/manual_clock.h"

#include <memory>

namespace tavu::testing {

struct CallFixture {
  // `more` come first: they may take the place of the fixture's own.
  explicit CallFixture(QList<state::Override> more = {})
      : container(more + QList<state::Override>{tavuSoundsProvider.overrideWithValue(&sounds),
                                                clockProvider.overrideWithValue<std::shared_ptr<Clock>>(clock)}) {}

  platform::testing::FakeAudioPlayerFactory players;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  TavuSounds sounds{players, clock};
  state::Container container;

  // The cue files asked for, in order ("sounds/<file>").
  QStringList cues() const {
    QStringList out;
    for (const QString &line : players.journal)
      if (line.section(u' ', 1, 1) == QLatin1String("source")) out << line.section(u' ', 2);
    return out;
  }
  int plays() const {
    return int(std::count_if(players.journal.begin(), players.journal.end(),
                             [](const QString &line) { return line.endsWith(QLatin1String(" play")); }));
  }
};

// A call with 1003 in `phase`.
inline CallInfo callWith1003(CallPhase phase, CallDirection direction = CallDirection::outgoing) {
  CallInfo info;
  info.id = QStringLiteral("c1");
  info.direction = direction;
  info.remoteNumber = QStringLiteral("1003");
  info.phase = phase;
  return info;
}

}  // namespace tavu::testing
