#pragma once
// The current call as the call screens show it: follows currentCallProvider, the directory, the
// device's contacts and the signed-in profile and keeps one CallViewModel per call id, fed with every new CallInfo, the
// colleague's name and the line's label, whose requests go to the line engine with the call's id.
// The model of the call shown before is kept until the next change of call, while its screen
// fades out.

#include "core/api/colleague.h"
#include "core/api/phone_profile.h"
#include "core/call_ui/call_view_model.h"
#include "core/contacts/device_contacts.h"
#include "core/sip/call_info.h"
#include "platform/state/state.h"

#include <QList>

#include <optional>

namespace tavu {

class SipService;

class CurrentCall : public state::ViewModel {
  Q_OBJECT

 public:
  explicit CurrentCall(QObject *parent = nullptr);

  // The ended rule of every call model made from now on (none: the call model's own).
  void setEndedRule(EndedRule rule) { endedRule_ = std::move(rule); }

  const std::optional<CallInfo> &call() const { return call_; }
  // The listed call's model; null without a call.
  CallViewModel *model() const { return model_; }
  bool ended() const { return call_ && call_->phase == CallPhase::ended; }
  // Removes the listed call from the list now when it has ended.
  void dismiss();

 signals:
  // Another call, or none: model() is another one. Comes before changed().
  void modelChanged();
  // The listed call changed in any way.
  void changed();

 protected:
  void attached(state::Container &container) override;

 private:
  void show(const std::optional<CallInfo> &call);
  void feed();
  CallViewModel *makeModel(const CallInfo &call);

  SipService *service_ = nullptr;
  EndedRule endedRule_;
  std::optional<CallInfo> call_;
  CallViewModel *model_ = nullptr;
  CallViewModel *previous_ = nullptr;
  QList<Colleague> colleagues_;
  DeviceContacts contacts_;
  std::optional<PhoneProfile> profile_;
};

}  // namespace tavu
