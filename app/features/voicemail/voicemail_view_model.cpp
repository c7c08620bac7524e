/*
 * Turns the voicemail provider's list into QML rows and carries out each card's actions. Watching
 * the list, clip, focus and contacts providers leads back to refreshRows each time. refreshRows
 * filters with matchingVoicemails, groups by day, and writes the rows, face and error text, then
 * emits changed. takeList also rebuilds the mailbox choices and drops cached clips whose ids are
 * no longer listed. Play, the read and delete actions, and call-back all go through the container.
 */
#include "features/voicemail/voicemail_view_model.h"

#include "core/audio/clip_player_provider.h"
#include "core/call_ui/day_grouping.h"
#include "core/call_ui/place_call.h"
#include "core/contacts/contacts_providers.h"
#include "core/data/voicemail_provider.h"
#include "core/navigation/app_section.h"
#include "core/navigation/navigation.h"
#include "core/navigation/voicemail_focus.h"
#include "features/voicemail/listeners.h"
#include "features/voicemail/recording_action.h"
#include "features/voicemail/voicemail_rules.h"
#include "platform/state/clock_provider.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcVoicemailList, "tavu.voicemail.list")

namespace tavu {

// Each role name reads one VoicemailRow field; these names are what the QML delegates use.
VoicemailViewModel::VoicemailViewModel(QObject *parent)
    : state::ViewModel(parent),
      rows_({{"heading", [](const VoicemailRow &r) { return QVariant(r.heading); }},
             {"headingText", [](const VoicemailRow &r) { return QVariant(r.headingText); }},
             {"voicemailId", [](const VoicemailRow &r) { return QVariant(r.id); }},
             {"shownName", [](const VoicemailRow &r) { return QVariant(r.shownName); }},
             {"callerNumber", [](const VoicemailRow &r) { return QVariant(r.callerNumber); }},
             {"details", [](const VoicemailRow &r) { return QVariant(r.details); }},
             {"isNew", [](const VoicemailRow &r) { return QVariant(r.isNew); }},
             {"internal", [](const VoicemailRow &r) { return QVariant(r.internal); }},
             {"listeners", [](const VoicemailRow &r) { return QVariant(r.listeners); }},
             {"current", [](const VoicemailRow &r) { return QVariant(r.current); }},
             {"loading", [](const VoicemailRow &r) { return QVariant(r.loading); }},
             {"progress", [](const VoicemailRow &r) { return QVariant(r.progress); }}},
            this) {
  newOptions_.setRows(newOnlyOptions());
}

void VoicemailViewModel::attached(state::Container &container) {
  watch(voicemailProvider, [this](const state::AsyncValue<QList<Voicemail>> &next) { takeList(next); });
  watch(clipPlayerProvider, [this](const ClipState &next) {
    clip_ = next;
    refreshRows();
  });
  watch(voicemailFocusProvider, [this](const std::optional<QString> &next) {
    focus_ = next;
    refreshRows();
  });
  // The contacts value itself is unused: refreshRows reads it again, because only the shown names
  // depend on it.
  watch(deviceContactsProvider, [this](const state::AsyncValue<DeviceContacts> &) { refreshRows(); });
  FocusRequest *search = container.read(searchFocusProvider(AppSection::Voicemail));
  // A search shortcut fired later reaches the view through the signal. The take() call below
  // handles a request that was already pending before attaching.
  QObject::connect(search, &FocusRequest::requested, this, [this, search] {
    if (search->take()) emit searchFocusRequested();
  });
  if (search->take()) emit searchFocusRequested();
}

void VoicemailViewModel::takeList(const state::AsyncValue<QList<Voicemail>> &next) {
  list_ = state::settled(next);
  // The choices follow the loaded list and are emptied while there is none.
  mailboxOptions_.setRows(loaded() ? tavu::mailboxOptions(*loaded()) : QList<SelectOption>());
  if (const QList<Voicemail> *list = list_.valueOrNull()) {
    QSet<QString> ids;
    for (const Voicemail &v : *list) ids.insert(v.id);
    // A message gone from the server takes its cached clip along.
    for (const QString &gone : listed_.replace(std::move(ids)))
      container()->notifier(clipPlayerProvider).player().dropCached(gone);
  }
  refreshRows();
}

// The pointer points into list_ and is only good until the next takeList.
const Voicemail *VoicemailViewModel::find(const QString &id) const {
  if (const QList<Voicemail> *list = loaded())
    for (const Voicemail &v : *list)
      if (v.id == id) return &v;
  return nullptr;
}

// Looks at the rows built last, skipping headings, so a card hidden by the filters counts as not
// shown.
bool VoicemailViewModel::shown(const QString &id) const {
  return std::any_of(rows_.rows().begin(), rows_.rows().end(),
                     [&](const VoicemailRow &row) { return !row.heading && row.id == id; });
}

bool VoicemailViewModel::focusShown() const { return loaded() && focusApplies(*loaded(), focus_); }

// Hidden before the first list, for an empty list, and while the focus row stands in their place.
bool VoicemailViewModel::filtersShown() const { return loaded() && !loaded()->isEmpty() && !focusShown(); }

void VoicemailViewModel::setMailbox(const QString &mailbox) {
  // An unchanged value returns early, with no rebuild and no changed signal.
  if (filter_.mailbox == mailbox) return;
  filter_.mailbox = mailbox;
  refreshRows();
}

void VoicemailViewModel::setNewOnly(bool newOnly) {
  if (filter_.newOnly == newOnly) return;
  filter_.newOnly = newOnly;
  refreshRows();
}

void VoicemailViewModel::setSearch(const QString &search) {
  if (filter_.search == search) return;
  filter_.search = search;
  refreshRows();
}

void VoicemailViewModel::refreshRows() {
  state::Container *c = container();
  const QList<Voicemail> *list = loaded();
  QList<VoicemailRow> rows;
  if (!list) {
    // Failed only when the value holds an error and nothing is loading; a retry in flight shows
    // Loading.
    face_ = list_.hasError() && !list_.isLoading() ? Face::Failed : Face::Loading;
    errorText_ = list_.errorText();
  } else if (c) {
    const QList<Voicemail> matches =
        matchingVoicemails(*list, {filter_.search, filter_.newOnly, filter_.mailbox, focus_});
    // Empty when the server has no voicemail; NoMatch when the filters hid them all.
    face_ = list->isEmpty() ? Face::Empty : matches.isEmpty() ? Face::NoMatch : Face::List;
    errorText_.clear();
    const auto contacts = c->read(deviceContactsProvider);
    // Contacts not yet loaded act as an empty book, so names fall back to numbers.
    const DeviceContacts &book = contacts.valueOrNull() ? *contacts.valueOrNull() : DeviceContacts::empty();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime now = c->read(clockProvider)->now();
    const auto grouped = groupByDay(matches, [](const Voicemail &v) { return v.receivedAt; }, now, zone);
    for (const auto &entry : grouped) {
      VoicemailRow row;
      if (const DayHeading *heading = std::get_if<DayHeading>(&entry)) {
        row.heading = true;
        row.headingText = heading->text;
        rows.append(row);
        continue;
      }
      const Voicemail &v = std::get<Voicemail>(entry);
      // The book is consulted only for callers without a name, because voicemailShownName prefers
      // the caller's name.
      const DeviceContact *contact = v.callerName.isEmpty() ? book.find(v.callerNumber) : nullptr;
      row.id = v.id;
      row.shownName = voicemailShownName(v, contact ? contact->name : QString());
      row.callerNumber = v.callerNumber;
      row.details = voicemailDetails(v, row.shownName, zone);
      row.isNew = v.isNew;
      row.internal = v.internal;
      row.listeners = listenerSummary(v.listenedBy);
      // Only the card whose id the clip player holds is current or loading; progress comes from
      // the clip state for any id.
      row.current = clip_.id == v.id;
      row.loading = row.current && clip_.loading;
      row.progress = clip_.progress(v.id);
      rows.append(row);
    }
  }
  rows_.setRows(rows);
  // Emitted on every rebuild, and it covers every NOTIFY property at once.
  emit changed();
}

void VoicemailViewModel::showAll() {
  // Clearing the provider comes back through the focus watch, which rebuilds the rows.
  if (state::Container *c = container()) c->notifier(voicemailFocusProvider).set(std::nullopt);
}

void VoicemailViewModel::retry() {
  if (state::Container *c = container()) c->invalidate(voicemailProvider);
}

QCoro::QmlTask VoicemailViewModel::refresh() { return reload(); }

QCoro::Task<> VoicemailViewModel::reload() {
  QPointer<state::Container> c(container());
  if (!c) co_return;
  try {
    co_await reloadSection(*c, AppSection::Voicemail);
  } catch (const std::exception &e) {
    // The list shows the failure (or keeps what it had); the spinner only has to end.
    qCInfo(lcVoicemailList) << "refresh failed:" << e.what();
  }
}

void VoicemailViewModel::toggle(const QString &id) {
  state::Container *c = container();
  const Voicemail *v = find(id);
  if (!c || !v) return;
  // isNew is read before the toggle, so the card is marked heard on this tap, whether the clip
  // starts or stops.
  const bool markHeard = v->isNew;
  c->notifier(clipPlayerProvider).toggle(id, TavuApi::voicemailAudioPath(id));
  if (markHeard) act(id, QStringLiteral("mark_read"));
}

void VoicemailViewModel::act(const QString &id, const QString &action) {
  state::Container *c = container();
  if (!c) return;
  // Hands over the id and action, the API call, a reload of the list, a check that the card is
  // still shown, and removal of the cached clip; startRecordingAction decides when each of these
  // runs.
  startRecordingAction(
      this, *c,
      {id, action,
       [](const TavuApi &api, QString id, QString action) { return api.voicemailAction(id, action); },
       [](state::Container &c) { c.invalidate(voicemailProvider); },
       [this](const QString &id) { return shown(id); },
       [id](state::Container &c) { c.notifier(clipPlayerProvider).player().dropCached(id); }});
}

void VoicemailViewModel::callBack(const QString &id) {
  state::Container *c = container();
  const Voicemail *v = find(id);
  // An unknown id or an empty number places no call.
  if (c && v && !v->callerNumber.isEmpty()) placeCall(*c, v->callerNumber);
}

}  // namespace tavu

#include "moc_voicemail_view_model.cpp"
