#pragma once
// The app's end of the links channel "tavu/links": links the host received, and whether this
// program is the default handler of phone links.

#include "platform/channel/binary_messenger.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <stdexcept>
#include <string>

namespace tavu {

// The desktop host answers isDefault and makeDefault, so the settings screen offers its phone
// links row; a build without such a host leaves the row out.
inline constexpr bool supportsPhoneLinks = true;

// A channel call the host answered with an error, did not implement, or answered unreadably.
class ChannelCallError : public std::runtime_error {
 public:
  ChannelCallError(std::string code, const std::string &message)
      : std::runtime_error(message), code_(std::move(code)) {}
  const std::string &code() const { return code_; }

 private:
  std::string code_;
};

class PhoneLinks {
 public:
  // Takes every link the host hands on: first installs the handler for "open", then asks the host
  // for the links that waited ("ready"); each link that reduces to a number reaches `onNumber`.
  // Completes when the waiting links have been handed on. Without a messenger it completes at once.
  static QCoro::Task<> listen(channel::BinaryMessenger *messenger, std::function<void(const QString &)> onNumber);
};

class DefaultPhoneApp {
 public:
  // Whether this program handles tel links; a null answer is false. Channel errors are thrown
  // as ChannelCallError.
  static QCoro::Task<bool> isDefault(channel::BinaryMessenger *messenger);
  // Opens the system's default-apps page and answers the state before the user acts there.
  static QCoro::Task<bool> makeDefault(channel::BinaryMessenger *messenger);
};

}  // namespace tavu
