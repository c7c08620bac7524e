/*
 * Lets a running instance answer the host's "show" on "tavu/window": the handler runs the given
 * callback and answers success, answers any other method not implemented, and does nothing for a
 * null messenger.
 */
#include "core/links/window_requests.h"

#include "platform/channel/method_channel.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLinks)

namespace tavu {

void followWindowRequests(channel::BinaryMessenger *messenger, std::function<void()> show) {
  if (!messenger) return;
  channel::MethodChannel(*messenger, "tavu/window")
      .setMethodCallHandler([show = std::move(show)](const channel::MethodCall &call, const channel::MethodResult &result) {
        if (call.method != "show") return result.notImplemented();
        qCInfo(lcLinks) << "another start asked for the window";
        show();
        result.success();
      });
}

}  // namespace tavu
