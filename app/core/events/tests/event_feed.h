#pragma once
// Test seam of the events area: a hand-fed event stream in place of the server's.

#include "core/events/event_providers.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tavu::testing {

class EventFeed {
 public:
  // The stream provider fed by this object (each build takes over the sink).
  state::Override stream() {
    return tavuEventsProvider.overrideWith(
        [sink = sink_](state::Ref &, state::Sink<TavuEvent> next) { *sink = std::move(next); });
  }
  void add(const QString &topic) { sink().add(TavuEvent{topic}); }
  void fail(const QString &message) { sink().addError(std::make_exception_ptr(std::runtime_error(message.toStdString()))); }
  bool listened() const { return *sink_ && (*sink_)->active(); }

 private:
  const state::Sink<TavuEvent> &sink() {
    if (!listened()) throw std::logic_error("nobody listens to the event stream");
    return **sink_;
  }
  std::shared_ptr<std::optional<state::Sink<TavuEvent>>> sink_ = std::make_shared<std::optional<state::Sink<TavuEvent>>>();
};

}  // namespace tavu::testing
