#pragma once
// The connection log the settings screen shows: the engine's log lines from the moment it was
// first read, each stamped with the local time of day, the newest 200 kept.

#include "platform/state/state.h"

#include <QStringList>

namespace tavu {

class SipLog final : public state::Notifier<QStringList> {
 public:
  static constexpr int maxLines = 200;
  QStringList build(state::Ref &ref) override;

 private:
  void append(const QString &line);
};

}  // namespace tavu
