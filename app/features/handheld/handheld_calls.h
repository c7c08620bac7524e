#pragma once
// What the app entry keeps running in the handheld flavour: the system call screen bridge while a
// session is published, closed at sign-out.

#include "platform/state/state.h"

#include <QObject>

#include <optional>

namespace tavu {

// Follows the session from its current value on: a published session subscribes to
// mobileCallUiProvider once, no session closes that subscription; loading and error values
// change nothing. Lives as long as the object.
class HandheldCalls : public QObject {
  Q_OBJECT
 public:
  HandheldCalls(state::Container &container, QObject *parent = nullptr);

 private:
  std::optional<state::Subscription> bridge_;
};

}  // namespace tavu
