#include "features/voicemail/recording_action.h"

#include "core/api/tavu_api_exception.h"
#include "core/session/session_providers.h"
#include "core/widgets/toasts.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRecordingAction, "tavu.voicemail.action")

namespace tavu {
namespace {

QCoro::Task<> run(QPointer<QObject> screen, QPointer<state::Container> container, TavuApi api, RecordingAction action) {
  try {
    co_await action.send(api, action.id, action.action);
  } catch (const TavuApiException &e) {
    if (screen && action.shown(action.id)) Toasts::instance().show(e.error(), true);
    co_return;
  }
  if (!container) co_return;
  if (action.action == QLatin1String("delete") && action.deleted) action.deleted(*container);
  action.reload(*container);
}

}  // namespace

void startRecordingAction(QObject *screen, state::Container &container, RecordingAction action) {
  const std::optional<TavuApi> api = container.read(apiProvider);
  if (!api) return;
  detachTask(lcRecordingAction, "recording action failed",
             run(QPointer<QObject>(screen), QPointer<state::Container>(&container), *api, std::move(action)));
}

}  // namespace tavu
