#include "features/calls/phone_panel_model.h"

#include "core/call_ui/dialer_providers.h"
#include "core/call_ui/place_call.h"
#include "core/data/directory_provider.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"

namespace tavu {

PhonePanelModel::PhonePanelModel(QObject *parent) : state::ViewModel(parent) {}

QString PhonePanelModel::faceKey() const {
  return call_ ? QStringLiteral("call:") + call_->id : QStringLiteral("dialpad");
}

bool PhonePanelModel::callNumber(const QString &number) { return container() && placeCall(*container(), number); }

void PhonePanelModel::dismiss() {
  if (service_ && ended()) service_->dismissEnded(call_->id);
}

void PhonePanelModel::attached(state::Container &container) {
  service_ = container.read(sipServiceProvider);
  controller_ = container.read(dialerNumberProvider);
  emit controllerChanged();
  watch(sipStatusProvider, [this](const state::AsyncValue<SipStatus> &status) {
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
  watch(directoryProvider, [this](const state::AsyncValue<DirectoryResult> &directory) {
    colleagues_ = directory.hasValue() ? directory.valueOrNull()->people : QList<Colleague>{};
    feedCall();
  });
  watch(sessionProvider.select(&profileOf), [this](const std::optional<PhoneProfile> &profile) {
    profile_ = profile;
    feedCall();
  });
  watch(currentCallProvider, [this](const std::optional<CallInfo> &call) { showCall(call); });
}

void PhonePanelModel::showCall(const std::optional<CallInfo> &call) {
  const QString before = faceKey();
  call_ = call;
  if (faceKey() != before) {
    delete previousModel_;
    previousModel_ = callModel_;
    callModel_ = call_ ? makeCallModel(*call_) : nullptr;
    feedCall();
    emit faceChanged();
  } else {
    feedCall();
  }
  emit changed();
}

void PhonePanelModel::feedCall() {
  if (!callModel_ || !call_) return;
  callModel_->setCall(*call_);
  callModel_->setShownName(_colleagueName(*call_, colleagues_).value_or(QString()));
  callModel_->setLineLabel(_lineLabel(*call_, profile_).value_or(QString()));
}

CallViewModel *PhonePanelModel::makeCallModel(const CallInfo &call) {
  auto *model = new CallViewModel(call, this);
  SipService *service = service_;
  const QString id = call.id;
  QObject::connect(model, &CallViewModel::answerRequested, service, [service, id] { service->answer(id); });
  QObject::connect(model, &CallViewModel::hangupRequested, service, [service, id] { service->hangup(id); });
  QObject::connect(model, &CallViewModel::muteRequested, service, [service, id](bool on) { service->setMuted(id, on); });
  QObject::connect(model, &CallViewModel::holdRequested, service, [service, id](bool on) { service->setHeld(id, on); });
  QObject::connect(model, &CallViewModel::tonesRequested, service,
                   [service, id](const QString &digits) { service->sendDtmf(id, digits); });
  QObject::connect(model, &CallViewModel::transferRequested, service,
                   [service, id](const QString &target) { service->transfer(id, target); });
  if (container()) model->attach(*container());
  return model;
}

}  // namespace tavu
