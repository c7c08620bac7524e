/*
 * Connects the phone panel to the session's providers. Each watched value is cached and signals
 * changed, and CurrentCall's own signals become faceChanged or changed.
 */
#include "features/calls/phone_panel_model.h"

#include "core/call_ui/dialer_providers.h"
#include "core/call_ui/place_call.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"

namespace tavu {

PhonePanelModel::PhonePanelModel(QObject *parent) : state::ViewModel(parent) {
  // Model changes of the current call become faceChanged, and other changes become changed,
  // matching the properties' NOTIFY signals.
  QObject::connect(&current_, &CurrentCall::modelChanged, this, &PhonePanelModel::faceChanged);
  QObject::connect(&current_, &CurrentCall::changed, this, &PhonePanelModel::changed);
}

QString PhonePanelModel::faceKey() const {
  return current_.call() ? QStringLiteral("call:") + current_.call()->id : QStringLiteral("dialpad");
}

// Before attachment there is no container, so the number is not placed and false is returned.
bool PhonePanelModel::callNumber(const QString &number) { return container() && placeCall(*container(), number); }

void PhonePanelModel::attached(state::Container &container) {
  controller_ = container.read(dialerNumberProvider);
  emit controllerChanged();
  watch(sipStatusProvider, [this](const state::AsyncValue<SipStatus> &status) {
    // A status that has no value yet reads as idle.
    status_ = status.hasValue() ? *status.valueOrNull() : SipStatus::idle();
    emit changed();
  });
  watch(linesProvider, [this](const QList<LineRegistration> &lines) {
    lines_ = lines;
    emit changed();
  });
  watch(activeLineProvider, [this](const std::optional<Sender> &sender) {
    sender_ = sender;
    emit changed();
  });
  watch(dialHistoryProvider, [this](const QStringList &history) {
    history_ = history;
    emit changed();
  });
  current_.attach(container);
}

}  // namespace tavu

#include "moc_phone_panel_model.cpp"
