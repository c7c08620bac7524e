/*
 * Backs the call banner with one CurrentCall: the constructor gives it the English ended-text rule
 * and forwards its two signals, attaching hands it the run's container, and every property reads
 * that call.
 */
#include "features/shell/incoming_banner_model.h"

#include "core/sip/ended_text.h"
#include "features/shell/desktop_shell.h"

namespace tavu {

IncomingBannerModel::IncomingBannerModel(QObject *parent) : state::ViewModel(parent) {
  current_.setEndedRule([](const CallInfo &call) { return endedTextEnglish(call.endReason); });
  QObject::connect(&current_, &CurrentCall::modelChanged, this, &IncomingBannerModel::callChanged);
  QObject::connect(&current_, &CurrentCall::changed, this, &IncomingBannerModel::changed);
}

bool IncomingBannerModel::ringing() const {
  const auto &call = current_.call();
  // An outgoing call in the ringing phase does not count; only an incoming one does.
  return call && call->phase == CallPhase::ringing && call->direction == CallDirection::incoming;
}

void IncomingBannerModel::openTavu() {
  if (openEnabled() && container()) container()->notifier(desktopModeProvider).openFromBanner();
}

void IncomingBannerModel::attached(state::Container &container) { current_.attach(container); }

}  // namespace tavu

#include "moc_incoming_banner_model.cpp"
