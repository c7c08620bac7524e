#include "core/audio/clip_player_provider.h"

#include "core/audio/sound_providers.h"
#include "core/session/session_providers.h"

#include <QDir>
#include <QPointer>

namespace tavu {
namespace {

// The signed-in client and user of the container's current session.
std::optional<ClipSource> clipSourceOf(state::Container &container) {
  const auto value = container.read(sessionProvider);
  const auto *session = value.valueOrNull();
  if (!session || !*session || !(*session)->api) return std::nullopt;
  const PhoneSession &current = **session;
  const QString user =
      current.profile && !current.profile->username.isEmpty() ? current.profile->username : current.extension();
  return ClipSource{*current.api, user};
}

}  // namespace

const state::Provider<QString> clipCacheFolderProvider(QStringLiteral("clipCacheFolderProvider"),
                                                       [](state::Ref &) { return QDir::tempPath(); });

ClipState ClipPlayerNotifier::build(state::Ref &ref) {
  if (!player_) {
    QPointer<state::Container> container(&ref.container());
    player_ = std::make_unique<ClipPlayer>(
        ref.read(audioPlayerFactoryProvider)->create(),
        [container]() -> std::optional<ClipSource> { return container ? clipSourceOf(*container) : std::nullopt; },
        ref.read(clipCacheFolderProvider));
  }
  QObject::connect(player_.get(), &ClipPlayer::stateChanged, ref.lifetime(),
                   [this](const ClipState &state) { setState(state); });
  return player_->state();
}

const state::NotifierProvider<ClipPlayerNotifier> clipPlayerProvider(QStringLiteral("clipPlayerProvider"));

}  // namespace tavu
