#pragma once
// The user's choice of the line and caller ID that place outgoing calls (activeLineProvider),
// remembered across runs in active_line.json, and the registrable lines with their live
// registration (linesProvider).

#include "core/api/caller_id.h"
#include "core/api/phone_line.h"
#include "core/session/sender.h"
#include "core/session/session_store.h"
#include "platform/state/state.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace tavu {

class ActiveLine : public state::Notifier<std::optional<Sender>> {
 public:
  // Redone whenever the session's profile changes (only the profile is watched).
  std::optional<Sender> build(state::Ref &ref) override;
  // Makes them the sender and saves the choice without waiting for the write.
  void select(const PhoneLine &line, const std::optional<CallerId> &callerId);

 private:
  // Reads the saved choice once per run; true when it changed the remembered pair.
  bool _load();

  std::shared_ptr<const SessionStore> store_;
  std::optional<std::int64_t> lineId_;
  std::optional<QString> callerNumber_;
  bool loaded_ = false;
};

// None while there is no registrable line.
extern const state::NotifierProvider<ActiveLine> activeLineProvider;

struct LineRegistration {
  PhoneLine line;
  bool registered = false;

  bool operator==(const LineRegistration &) const = default;
};

// The registrable lines of the profile in profile order, each registered exactly when the
// engine's current status (the idle status before the first) says so for its id.
extern const state::Provider<QList<LineRegistration>> linesProvider;

}  // namespace tavu
