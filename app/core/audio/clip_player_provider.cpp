/*
 * Connects the one clip player to the state container. The notifier creates its ClipPlayer once
 * and reads the session only when a clip is fetched, through a guarded container pointer, so each
 * fetch uses whoever is signed in then. A separate provider watches the session and deletes the
 * previous user's audio folder on sign-out.
 */
#include "core/audio/clip_player_provider.h"

#include "core/audio/sound_providers.h"
#include "core/session/session_providers.h"

#include <QDir>
#include <QPointer>

namespace tavu {

std::optional<ClipSource> clipSourceOf(const state::AsyncValue<std::optional<PhoneSession>> &value) {
  const auto *session = value.valueOrNull();
  if (!session || !*session || !(*session)->api) return std::nullopt;
  const PhoneSession &current = **session;
  const QString user =
      current.profile && !current.profile->username.isEmpty() ? current.profile->username : current.extension();
  return ClipSource{*current.api, user};
}

namespace {

std::optional<ClipSource> clipSourceOf(state::Container &container) { return clipSourceOf(container.read(sessionProvider)); }

}  // namespace

const state::Provider<QString> clipCacheFolderProvider(QStringLiteral("clipCacheFolderProvider"),
                                                       [](state::Ref &) { return QDir::tempPath(); });

ClipState ClipPlayerNotifier::build(state::Ref &ref) {
  // build can run again; the player is made only the first time and kept across rebuilds.
  if (!player_) {
    // The QPointer makes the lookup return no source once the container is gone, instead of
    // reading a destroyed object.
    QPointer<state::Container> container(&ref.container());
    player_ = std::make_unique<ClipPlayer>(
        ref.read(audioPlayerFactoryProvider)->create(),
        [container]() -> std::optional<ClipSource> { return container ? clipSourceOf(*container) : std::nullopt; },
        ref.read(clipCacheFolderProvider));
  }
  // Each build connects anew with ref.lifetime() as the context object, so each connection is
  // bound to the build that made it.
  QObject::connect(player_.get(), &ClipPlayer::stateChanged, ref.lifetime(),
                   [this](const ClipState &state) { setState(state); });
  return player_->state();
}

const state::NotifierProvider<ClipPlayerNotifier> clipPlayerProvider(QStringLiteral("clipPlayerProvider"));

const state::Provider<bool> audioCacheCleanupProvider(QStringLiteral("audioCacheCleanupProvider"), [](state::Ref &ref) {
  const QString folder = ref.read(clipCacheFolderProvider);
  using SessionValue = state::AsyncValue<std::optional<PhoneSession>>;
  ref.listen(sessionProvider, [folder](const std::optional<SessionValue> &previous, const SessionValue &next) {
    const std::optional<ClipSource> before = previous ? clipSourceOf(*previous) : std::nullopt;
    const auto *after = next.valueOrNull();
    // Signed out: a settled value without a session.
    if (!before || next.isLoading() || !after || *after) return;
    if (!removeAudioCache(folder, *before)) qWarning("the cached audio of the signed-out user could not be removed");
  });
  return true;
});

}  // namespace tavu
