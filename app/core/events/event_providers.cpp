/*
 * Builds the server event stream as a provider. When an API client is present, it opens that
 * client's EventStream on the clock from clockProvider, ties the stream to the build's lifetime,
 * and feeds topics into the sink as TavuEvent values and failures as errors. App resume and SIP
 * network changes are wired to reconnect it.
 */
#include "core/events/event_providers.h"

#include "core/api/event_stream.h"
#include "core/lifecycle/lifecycle_providers.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "platform/state/clock_provider.h"

namespace tavu {

const state::StreamProvider<TavuEvent> tavuEventsProvider(
    QStringLiteral("tavuEventsProvider"), [](state::Ref &ref, state::Sink<TavuEvent> sink) {
      const std::optional<TavuApi> api = ref.watch(apiProvider);
      // Without a client no stream is opened, so the sink never receives anything.
      if (!api) return;
      // A child of the build's lifetime: the stream (and its connection) ends with the build.
      EventStream *stream = api->events({ref.read(clockProvider)}).release();
      stream->setParent(ref.lifetime());
      // ref.lifetime() is the connection context, so forwarding stops once the build ends.
      QObject::connect(stream, &EventStream::topic, ref.lifetime(), [sink](const QString &name) { sink.add(TavuEvent{name}); });
      QObject::connect(stream, &EventStream::failed, ref.lifetime(), [sink](const TavuApiException &error) {
        sink.addError(std::make_exception_ptr(error), error.error());
      });
      // Either source may be null, and then its link is skipped. The stream is the receiver, so
      // the link dies with the stream.
      if (AppLifecycle *lifecycle = ref.read(appLifecycleProvider))
        QObject::connect(lifecycle, &AppLifecycle::resumed, stream, &EventStream::reconnectIfQuiet);
      if (SipService *sip = ref.read(sipServiceProvider))
        QObject::connect(sip, &SipService::networkChanged, stream, &EventStream::reconnectNow);
      stream->start();
    });

const state::NotifierProvider<TavuTopics> tavuTopicsProvider(QStringLiteral("tavuTopicsProvider"));

}  // namespace tavu
