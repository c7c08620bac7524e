#pragma once
// The app's end of "tavu/setup", the channel to the handheld platform's device-setup side. Every
// failure (an error answer, no handler, an unreadable answer, no messenger at all) comes back as
// nothing, so no failure of the platform side ever reaches the user.

#include "platform/channel/binary_messenger.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <map>
#include <optional>

namespace tavu {

class SetupChannel {
 public:
  // Item name to granted. A key whose value is not true counts as not granted.
  using Status = std::map<QString, bool>;

  explicit SetupChannel(channel::BinaryMessenger *messenger) : messenger_(messenger) {}

  // "status": the items that apply here and whether each is granted; an answer that is no map
  // reads as an empty map. Nothing when the call failed.
  QCoro::Task<std::optional<Status>> status() const;
  // "request" with the item's name: the platform's answer ("settings" when it sent the user to
  // the system's settings); nothing when the call failed or the answer is no text.
  QCoro::Task<std::optional<QString>> request(QString itemName) const;

 private:
  channel::BinaryMessenger *messenger_;
};

}  // namespace tavu
