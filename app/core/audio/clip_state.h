#pragma once

#include <QMetaType>
#include <QString>

#include <chrono>
#include <optional>

namespace tavu {

// What the one clip player is doing, for the lists that show play/stop, progress and length.
struct ClipState {
  std::optional<QString> id;
  bool loading = false;
  bool playing = false;
  std::chrono::milliseconds position{0};
  std::chrono::milliseconds duration{0};
  std::optional<QString> error;

  static ClipState idle() { return {}; }
  // Keeps id, loading and playing; drops the error.
  ClipState copyWith(std::optional<std::chrono::milliseconds> newPosition,
                     std::optional<std::chrono::milliseconds> newDuration = std::nullopt) const {
    return {id, loading, playing, newPosition.value_or(position), newDuration.value_or(duration), std::nullopt};
  }

  // How far the clip `clipId` has played, 0 to 1; 0 when it is not the current clip or its length
  // is not known.
  double progress(const QString &clipId) const {
    if (id != clipId || duration.count() <= 0) return 0.0;
    return double(position.count()) / double(duration.count());
  }

  bool operator==(const ClipState &) const = default;
};

}  // namespace tavu

Q_DECLARE_METATYPE(tavu::ClipState)
