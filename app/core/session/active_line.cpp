/*
 * Keeps the chosen outgoing line and caller number as a notifier whose value is rebuilt from the
 * session profile, and lists the registrable lines with their registration state. build loads the
 * saved choice once, then currentSender picks the line by the remembered id, or else the first
 * registrable line. select sets the state at once and writes the choice through the session store.
 */
#include "core/session/active_line.h"

#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "core/storage/private_files.h"

namespace tavu {

std::optional<Sender> ActiveLine::build(state::Ref &ref) {
  const std::optional<PhoneProfile> profile = ref.watch(sessionProvider.select(&profileOf));
  // The store is read, not watched, so a change to it does not rebuild this. Once set, it is kept
  // for select.
  if (!store_) store_ = ref.read(sessionStoreProvider);
  if (!profile || profile->registrable().isEmpty()) return std::nullopt;
  // The store reads synchronously, so the saved choice is in place before the first value.
  if (!loaded_) _load();
  return currentSender(&*profile, lineId_, callerNumber_);
}

// The flag is set first, so a run with no saved choice still counts as loaded and the store is not
// read again.
bool ActiveLine::_load() {
  loaded_ = true;
  const ActiveLineChoice saved = store_->loadActiveLine();
  if (!saved.line) return false;
  if (saved.line == lineId_ && saved.caller == callerNumber_) return false;
  lineId_ = saved.line;
  callerNumber_ = saved.caller;
  return true;
}

void ActiveLine::select(const PhoneLine &line, const std::optional<CallerId> &callerId) {
  lineId_ = line.id;
  // Only the caller's number is remembered; _callerFor later finds the caller ID again by that
  // number.
  callerNumber_ = callerId ? std::optional<QString>(callerId->number) : std::nullopt;
  setState(Sender{line, callerId});
  if (!store_) return;
  try {
    store_->saveActiveLine(line.id, callerNumber_);
  } catch (const std::exception &e) {
    reportUnsavedFile(QStringLiteral("the line choice: ") + QString::fromUtf8(e.what()));
  }
}

const state::NotifierProvider<ActiveLine> activeLineProvider(QStringLiteral("activeLineProvider"));

const state::Provider<QList<LineRegistration>> linesProvider(QStringLiteral("linesProvider"), [](state::Ref &ref) {
  const std::optional<PhoneProfile> profile = ref.watch(sessionProvider.select(&profileOf));
  const state::AsyncValue<SipStatus> status = ref.watch(sipStatusProvider);
  // Until a status value is present, the idle status is used. A line that the status does not list
  // counts as unregistered.
  const SipStatus current = status.hasValue() ? *status.valueOrNull() : SipStatus::idle();
  QList<LineRegistration> lines;
  if (!profile) return lines;
  for (const PhoneLine &line : profile->registrable())
    lines.append({line, current.lines.value(line.id, RegistrationStatus::unregistered) == RegistrationStatus::registered});
  return lines;
});

}  // namespace tavu
