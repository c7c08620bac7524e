/*
 * Once attached, watches the call, directory, contacts and profile providers and feeds the current
 * CallViewModel again whenever any of them changes. A change of call id replaces the model,
 * keeping the outgoing one in previous_ and deleting the one kept before it; an update to the same
 * call only feeds the existing model. Each model's request signals go to the line service with the
 * call id captured when the model was made.
 */
#include "features/calls/current_call.h"

#include "core/contacts/contacts_providers.h"
#include "core/data/directory_provider.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "features/calls/phone_panel_rules.h"

namespace tavu {

CurrentCall::CurrentCall(QObject *parent) : state::ViewModel(parent) {}

void CurrentCall::dismiss() {
  // service_ is set only after attached(); only an ended call is dismissed.
  if (service_ && ended()) service_->dismissEnded(call_->id);
}

void CurrentCall::attached(state::Container &container) {
  service_ = container.read(sipServiceProvider);
  watch(directoryProvider, [this](const state::AsyncValue<DirectoryResult> &directory) {
    colleagues_ = directory.hasValue() ? directory.valueOrNull()->people : QList<Colleague>{};
    feed();
  });
  watch(deviceContactsProvider, [this](const state::AsyncValue<DeviceContacts> &contacts) {
    contacts_ = contacts.hasValue() ? contacts.value() : DeviceContacts();
    feed();
  });
  watch(sessionProvider.select(&profileOf), [this](const std::optional<PhoneProfile> &profile) {
    profile_ = profile;
    feed();
  });
  watch(currentCallProvider, [this](const std::optional<CallInfo> &call) { show(call); });
}

void CurrentCall::show(const std::optional<CallInfo> &call) {
  const auto idOf = [](const std::optional<CallInfo> &c) { return c ? std::optional<QString>(c->id) : std::nullopt; };
  // Ids are compared, not whole CallInfo values: A to B, or A to none, is another call and gets a
  // new model, while A to A with a new phase keeps the model.
  const bool another = idOf(call) != idOf(call_);
  call_ = call;
  if (another) {
    // The model from two calls back is deleted here; previous_ lives on for the fading screen
    // until the next change of call.
    delete previous_;
    previous_ = model_;
    model_ = call_ ? makeModel(*call_) : nullptr;
    // Fed before modelChanged, so listeners find the new model already carrying its name and line
    // label.
    feed();
    emit modelChanged();
  } else {
    feed();
  }
  emit changed();
}

void CurrentCall::feed() {
  if (!model_ || !call_) return;
  model_->setCall(*call_);
  model_->setShownName(_colleagueName(*call_, colleagues_, contacts_).value_or(QString()));
  model_->setLineLabel(_lineLabel(*call_, profile_).value_or(QString()));
}

CallViewModel *CurrentCall::makeModel(const CallInfo &call) {
  auto *model = new CallViewModel(call, this);
  // Only models made after setEndedRule get the rule; existing ones keep theirs.
  if (endedRule_) model->setEndedRule(endedRule_);
  SipService *service = service_;
  const QString id = call.id;
  // The service is the connection context, so requests stop reaching it once it is destroyed; the
  // id is captured by value so each model acts only on its own call.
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

#include "moc_current_call.cpp"
