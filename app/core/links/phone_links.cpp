/*
 * Speaks the links channel over a messenger. invoke wraps one method call in a QFuture that
 * coroutines can await, and resultOf turns every answer other than success into ChannelCallError.
 * handOn reduces each received link to a number before passing it on. listen installs the "open"
 * handler before it sends "ready", so links pushed while ready is pending already find a handler.
 * isDefault and makeDefault both go through askBool.
 */
#include "core/links/phone_links.h"

#include "core/links/number_from_link.h"
#include "platform/channel/method_channel.h"

#include <QCoroFuture>
#include <QFuture>
#include <QLoggingCategory>
#include <QPromise>

#include <memory>

Q_LOGGING_CATEGORY(lcLinks, "tavu.links")

namespace tavu {
namespace {

constexpr auto kChannel = "tavu/links";

// A call on the links channel whose answer can be awaited.
QFuture<channel::MethodResponse> invoke(channel::BinaryMessenger &messenger, const std::string &method) {
  // Shared, so the promise outlives this function until the reply callback finishes it.
  auto promise = std::make_shared<QPromise<channel::MethodResponse>>();
  promise->start();
  QFuture<channel::MethodResponse> future = promise->future();
  channel::MethodChannel(messenger, kChannel).invokeMethod(method, {}, [promise](const channel::MethodResponse &r) {
    promise->addResult(r);
    promise->finish();
  });
  return future;
}

// The success value of a response; the other kinds become a ChannelCallError.
channel::EncodableValue resultOf(const channel::MethodResponse &response, const std::string &method) {
  switch (response.kind) {
    case channel::MethodResponse::Kind::Success:
      return response.result;
    case channel::MethodResponse::Kind::Error:
      throw ChannelCallError(response.error.code, response.error.message);
    case channel::MethodResponse::Kind::NotImplemented:
      throw ChannelCallError("notImplemented", "the host does not implement " + method);
    case channel::MethodResponse::Kind::Malformed:
      break;
  }
  // Reached for Malformed and for any kind value outside the listed ones.
  throw ChannelCallError("malformed", "the host's answer to " + method + " could not be read");
}

void handOn(const std::string &link, const std::function<void(const QString &)> &onNumber) {
  if (auto number = numberFromLink(QString::fromStdString(link))) {
    qCInfo(lcLinks) << "phone link for" << *number;
    onNumber(*number);
  } else {
    qCInfo(lcLinks) << "ignored a link that holds no number";
  }
}

QCoro::Task<bool> askBool(channel::BinaryMessenger *messenger, std::string method) {
  if (!messenger) throw ChannelCallError("noHost", "the app runs without a host");
  const auto response = co_await invoke(*messenger, method);
  const auto value = resultOf(response, method);
  const bool *answer = value.get<bool>();
  // An answer that is not a bool, such as null, counts as false.
  co_return answer && *answer;
}

}  // namespace

QCoro::Task<> PhoneLinks::listen(channel::BinaryMessenger *messenger, std::function<void(const QString &)> onNumber) {
  if (!messenger) co_return;
  channel::MethodChannel(*messenger, kChannel)
      .setMethodCallHandler([onNumber](const channel::MethodCall &call, const channel::MethodResult &result) {
        if (call.method == "open") {
          // "The argument turned into text": a string as it is, anything else is not a link.
          if (const auto *link = call.arguments.get<std::string>()) handOn(*link, onNumber);
        }
        // Every call gets a success reply, whether or not it carried a usable link.
        result.success();
      });
  const auto response = co_await invoke(*messenger, "ready");
  // A failed ready is logged rather than thrown, unlike askBool, and the open handler stays
  // installed.
  if (response.kind != channel::MethodResponse::Kind::Success) {
    qCWarning(lcLinks) << "the host did not hand on its waiting links";
    co_return;
  }
  // Only the string entries of a list result are treated as links; other entries and a result that
  // is not a list are skipped.
  if (const auto *links = response.result.get<channel::EncodableList>()) {
    for (const auto &value : *links) {
      if (const auto *link = value.get<std::string>()) handOn(*link, onNumber);
    }
  }
}

QCoro::Task<bool> DefaultPhoneApp::isDefault(channel::BinaryMessenger *messenger) {
  return askBool(messenger, "isDefault");
}

QCoro::Task<bool> DefaultPhoneApp::makeDefault(channel::BinaryMessenger *messenger) {
  return askBool(messenger, "makeDefault");
}

}  // namespace tavu
