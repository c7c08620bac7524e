#pragma once
// The one clip player of the run as a provider: its state is what the player is doing, and its
// notifier takes the lists' play/stop requests.

#include "core/audio/clip_player.h"
#include "core/audio/clip_state.h"
#include "core/session/phone_session.h"
#include "platform/state/state.h"

#include <QString>

#include <memory>

namespace tavu {

// Where clip files are kept (the system's temporary folder; tests override it).
extern const state::Provider<QString> clipCacheFolderProvider;

// Owns the ClipPlayer, made with the notifier and kept for the rest of the run. The clips come
// from the signed-in session's client, read at the moment a clip is fetched.
class ClipPlayerNotifier : public state::Notifier<ClipState> {
 public:
  ClipState build(state::Ref &ref) override;

  ClipPlayer &player() { return *player_; }
  void toggle(const QString &id, const QString &audioPath) { player_->toggle(id, audioPath); }
  QCoro::Task<void> open(QString id, QString audioPath) { return player_->open(std::move(id), std::move(audioPath)); }
  void stop() { player_->stop(); }

 private:
  std::unique_ptr<ClipPlayer> player_;
};

extern const state::NotifierProvider<ClipPlayerNotifier> clipPlayerProvider;

// The signed-in client and user of a session value; none while signed out.
std::optional<ClipSource> clipSourceOf(const state::AsyncValue<std::optional<PhoneSession>> &value);

// Removes the downloaded audio (clips and recordings) of a user who signs out. Kept alive by the
// root with the other session services.
extern const state::Provider<bool> audioCacheCleanupProvider;

}  // namespace tavu
