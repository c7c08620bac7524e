/*
 * Works out the dial target and line for an outgoing call, then hands both to the SIP service read
 * from the container. A call the service refuses is logged and shown as an error toast.
 */
#include "core/call_ui/place_call.h"

#include "core/l10n/ui_text.h"
#include "core/session/active_line.h"
#include "core/sip/sip_providers.h"
#include "core/widgets/toasts.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPlaceCall, "tavu.calls")

namespace tavu {

bool placeCall(state::Container &container, const QString &number, std::optional<std::int64_t> lineId,
               const std::optional<CallerId> &callerId) {
  SipService *service = container.read(sipServiceProvider);
  QString target = number;
  // Without a line, the active sender (when there is one) rewrites the number and supplies its own
  // line id. With no sender, the number and an empty lineId go to the service as given.
  if (!lineId) {
    if (const std::optional<Sender> sender = container.read(activeLineProvider)) {
      target = sender->dialTarget(number);
      lineId = sender->line.id;
    }
  } else if (callerId) {
    target = callerId->dialTarget(number);
  }
  if (service->call(target, lineId)) return true;
  // The engine's connection log names the target and the reason.
  qCWarning(lcPlaceCall) << "the line engine refused the call";
  showToast(tavu::uiText(QStringLiteral("The call could not be placed: your line is not connected.")), true);
  return false;
}

}  // namespace tavu
