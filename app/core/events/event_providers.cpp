#include "core/events/event_providers.h"

#include "core/api/event_stream.h"
#include "core/lifecycle/lifecycle_providers.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"

namespace tavu {

const state::StreamProvider<TavuEvent> tavuEventsProvider(
    QStringLiteral("tavuEventsProvider"), [](state::Ref &ref, state::Sink<TavuEvent> sink) {
      const std::optional<TavuApi> api = ref.watch(apiProvider);
      if (!api) return;
      // A child of the build's lifetime: the stream (and its connection) ends with the build.
      EventStreamOptions options;
      options.scheduler = ref.read(eventStreamSchedulerProvider);
      options.now = ref.read(eventStreamClockProvider);
      EventStream *stream = api->events(std::move(options)).release();
      stream->setParent(ref.lifetime());
      QObject::connect(stream, &EventStream::topic, ref.lifetime(), [sink](const QString &name) { sink.add(TavuEvent{name}); });
      QObject::connect(stream, &EventStream::failed, ref.lifetime(), [sink](const TavuApiException &error) {
        sink.addError(std::make_exception_ptr(error), error.error());
      });
      if (AppLifecycle *lifecycle = ref.read(appLifecycleProvider))
        QObject::connect(lifecycle, &AppLifecycle::resumed, stream, &EventStream::reconnectIfQuiet);
      if (SipService *sip = ref.read(sipServiceProvider))
        QObject::connect(sip, &SipService::networkChanged, stream, &EventStream::reconnectNow);
      stream->start();
    });

const state::Provider<Scheduler> eventStreamSchedulerProvider(QStringLiteral("eventStreamSchedulerProvider"),
                                                              [](state::Ref &) { return preciseScheduler(); });

const state::Provider<WallClock> eventStreamClockProvider(QStringLiteral("eventStreamClockProvider"),
                                                          [](state::Ref &) { return systemWallClock(); });

const state::Provider<Scheduler> topicsSchedulerProvider(QStringLiteral("topicsSchedulerProvider"),
                                                         [](state::Ref &) { return preciseScheduler(); });

const state::NotifierProvider<TavuTopics> tavuTopicsProvider(QStringLiteral("tavuTopicsProvider"));

}  // namespace tavu
