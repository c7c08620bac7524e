/*
 * Sends the "status" and "request" method calls on "tavu/setup" and reduces each answer to an
 * optional value. call bridges the channel's reply callback to a coroutine through a shared
 * promise, logs each kind of failure under tavu.setup and returns nothing for it. status and
 * request then read the success value into a name-to-granted map or a text.
 */
#include "core/device_setup/setup_channel.h"

#include "platform/channel/method_channel.h"

#include <QCoroFuture>
#include <QFuture>
#include <QLoggingCategory>
#include <QPromise>

#include <memory>

// The category is defined here; the controller and the prompted-items code only declare it.
Q_LOGGING_CATEGORY(lcSetup, "tavu.setup")

namespace tavu {
namespace {

constexpr auto kChannel = "tavu/setup";

// The success value of a call, or nothing for an error, a missing handler or an unreadable reply.
QCoro::Task<std::optional<channel::EncodableValue>> call(channel::BinaryMessenger *messenger, std::string method,
                                                         channel::EncodableValue arguments) {
  // Without a messenger nothing is sent and the call fails at once.
  if (!messenger) co_return std::nullopt;
  // The reply callback captures the shared promise by value, and the coroutine awaits its future.
  auto promise = std::make_shared<QPromise<channel::MethodResponse>>();
  promise->start();
  QFuture<channel::MethodResponse> answer = promise->future();
  channel::MethodChannel(*messenger, kChannel)
      .invokeMethod(method, arguments, [promise](const channel::MethodResponse &response) {
        promise->addResult(response);
        promise->finish();
      });
  const channel::MethodResponse response = co_await answer;
  switch (response.kind) {
    case channel::MethodResponse::Kind::Success:
      co_return response.result;
    case channel::MethodResponse::Kind::Error:
      qCInfo(lcSetup) << method.c_str() << "failed:" << response.error.code.c_str();
      break;
    case channel::MethodResponse::Kind::NotImplemented:
      qCInfo(lcSetup) << method.c_str() << "has no handler on the platform side";
      break;
    case channel::MethodResponse::Kind::Malformed:
      qCWarning(lcSetup) << "the answer to" << method.c_str() << "could not be read";
      break;
  }
  co_return std::nullopt;
}

}  // namespace

QCoro::Task<std::optional<SetupChannel::Status>> SetupChannel::status() const {
  const auto result = co_await call(messenger_, "status", {});
  if (!result) co_return std::nullopt;
  Status status;
  // An answer that is no map leaves the status empty, which still counts as a successful call.
  if (const auto *map = result->get<channel::EncodableMap>()) {
    for (const auto &[key, value] : *map) {
      const auto *name = key.get<std::string>();
      // Keys that are not text are skipped.
      if (!name) continue;
      const bool *granted = value.get<bool>();
      // Only a bool true grants, so "yes" or 1 read as not granted.
      status[QString::fromStdString(*name)] = granted && *granted;
    }
  }
  co_return status;
}

QCoro::Task<std::optional<QString>> SetupChannel::request(QString itemName) const {
  const auto result = co_await call(messenger_, "request", channel::EncodableValue(itemName.toStdString()));
  if (!result) co_return std::nullopt;
  // An answer that is not text reads the same as a failed call.
  if (const auto *text = result->get<std::string>()) co_return QString::fromStdString(*text);
  co_return std::nullopt;
}

}  // namespace tavu
