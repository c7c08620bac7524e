/*
 * View model of the call history. It watches the history, session, directory, voicemail, device
 * contact and grouping providers; each change stores the new value and calls rebuild. rebuild
 * recomputes the number options, the face, the footer and the rows. The rows come from
 * filterCalls, groupByDay, optionally mergeRepeatedCalls, and then recentRows. Further pages load
 * on demand, or automatically while a narrowed list has too few matches; loadInFlight_,
 * autoLoadPosted_, halted_ and firstPages_ make sure only one load runs and that automatic loading
 * stops after a page fails. Each expanded run's calls live in a row list kept by run key.
 */
#include "features/recents/recents_model.h"

#include "core/call_ui/day_grouping.h"
#include "core/call_ui/place_call.h"
#include "core/call_ui/time_format.h"
#include "core/contacts/contacts_providers.h"
#include "core/data/directory_provider.h"
#include "core/data/history_controller.h"
#include "core/data/signed_in.h"
#include "core/data/voicemail_provider.h"
#include "core/l10n/display_preferences.h"
#include "core/navigation/navigation.h"
#include "core/navigation/voicemail_focus.h"
#include "core/session/sender_for.h"
#include "core/session/session_providers.h"
#include "core/widgets/toasts.h"
#include "platform/async/detach_task.h"
#include "platform/state/clock_provider.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcRecents, "tavu.recents")

namespace tavu {
namespace {

// The list model behind an expanded run's calls, with each role read from one RunCall field.
RowList<RunCall> *newRunCallList(QObject *parent) {
  return new RowList<RunCall>({{"recordId", [](const RunCall &c) { return QVariant(c.recordId); }},
                               {"icon", [](const RunCall &c) { return QVariant(c.icon.asset); }},
                               {"iconSmall", [](const RunCall &c) { return QVariant(c.icon.small); }},
                               {"time", [](const RunCall &c) { return QVariant(c.time); }},
                               {"summary", [](const RunCall &c) { return QVariant(c.summary); }},
                               {"missed", [](const RunCall &c) { return QVariant(c.missed); }},
                               {"hasVoicemail", [](const RunCall &c) { return QVariant(c.hasVoicemail); }}},
                              parent);
}

// A missed call reads "Missed" whatever its direction.
QString directionText(const CallRecord &call) {
  if (call.missed()) return QStringLiteral("Missed");
  switch (call.direction) {
    case CallRecordDirection::inbound: return QStringLiteral("Incoming");
    case CallRecordDirection::outbound: return QStringLiteral("Outgoing");
    case CallRecordDirection::internal: return QStringLiteral("Internal");
  }
  return {};
}

}  // namespace

// The "runCalls" role goes through runCallsOf, so a delegate receives the run's own list model
// rather than plain data.
RecentsModel::RecentsModel(QObject *parent)
    : state::ViewModel(parent),
      rows_({{"kind", [](const RecentRow &r) { return QVariant(int(r.kind)); }},
             {"key", [](const RecentRow &r) { return QVariant(r.key); }},
             {"recordId", [](const RecentRow &r) { return QVariant(r.recordId); }},
             {"name", [](const RecentRow &r) { return QVariant(r.name); }},
             {"number", [](const RecentRow &r) { return QVariant(r.number); }},
             {"missed", [](const RecentRow &r) { return QVariant(r.missed); }},
             {"alias", [](const RecentRow &r) { return QVariant(r.alias); }},
             {"extension", [](const RecentRow &r) { return QVariant(r.extension); }},
             {"count", [](const RecentRow &r) { return QVariant(r.count); }},
             {"icon", [](const RecentRow &r) { return QVariant(r.icon.asset); }},
             {"iconSmall", [](const RecentRow &r) { return QVariant(r.icon.small); }},
             {"summary", [](const RecentRow &r) { return QVariant(r.summary); }},
             {"time", [](const RecentRow &r) { return QVariant(r.time); }},
             {"hasVoicemail", [](const RecentRow &r) { return QVariant(r.hasVoicemail); }},
             {"expanded", [](const RecentRow &r) { return QVariant(r.expanded); }},
             {"runCalls", [this](const RecentRow &r) { return runCallsOf(r); }}},
            this) {
  QList<SelectOption> filters;
  // An option's value is the enum's integer, which is what chooseFilter takes back.
  for (const CallFilter filter : kCallFilters) filters.append({int(filter), callFilterLabel(filter)});
  filterOptions_.setRows(std::move(filters));
  // New search text lifts a halt, so automatic loading may try again for the new query.
  QObject::connect(&search_, &TextController::textChanged, this, [this] {
    resumeAutoLoad();
    rebuild();
  });
}

void RecentsModel::attached(state::Container &container) {
  searchFocus_ = container.read(searchFocusProvider(AppSection::Recents));
  QObject::connect(searchFocus_, &FocusRequest::requested, this, &RecentsModel::offerSearchFocus);
  watch(historyProvider, [this](const state::AsyncValue<HistoryPage> &next) {
    // A first page that landed (a reload, a new session) is a fresh list: automatic loading
    // may try again.
    if (history_.isLoading() && !next.isLoading()) {
      // Counts the first pages that have landed, so runLoadMore can tell its own page from a
      // reload that replaced the list.
      ++firstPages_;
      halted_ = false;
    }
    history_ = next;
    rebuild();
  });
  watch(sessionProvider, [this](const state::AsyncValue<std::optional<PhoneSession>> &next) {
    // Without a signed-in session the profile is empty, so there are no number choices and the
    // number filter matches nothing.
    const PhoneSession *session = signedInSession(next);
    profile_ = session ? session->profile : std::nullopt;
    rebuild();
  });
  watch(directoryProvider, [this](const state::AsyncValue<DirectoryResult> &next) {
    // Maps each colleague's extension to their display name. It is rebuilt from scratch, so a
    // loading or failed directory leaves it empty.
    colleagueNames_.clear();
    if (const DirectoryResult *directory = next.valueOrNull())
      for (const Colleague &colleague : directory->people)
        if (!colleague.extension.isEmpty()) colleagueNames_.insert(colleague.extension, colleague.displayName);
    rebuild();
  });
  watch(voicemailProvider, [this](const state::AsyncValue<QList<Voicemail>> &next) {
    const QList<Voicemail> *list = next.valueOrNull();
    voicemails_ = list ? *list : QList<Voicemail>();
    rebuild();
  });
  watch(deviceContactsProvider, [this](const state::AsyncValue<DeviceContacts> &next) {
    const DeviceContacts *contacts = next.valueOrNull();
    contacts_ = contacts ? *contacts : DeviceContacts::empty();
    rebuild();
  });
  watch(groupRepeatedCallsProvider, [this](bool on) {
    groupRepeated_ = on;
    rebuild();
  });
}

// The pointer points into profile_ and stays valid only until the next session change.
const PhoneProfile *RecentsModel::profile() const { return profile_ ? &*profile_ : nullptr; }

bool RecentsModel::narrowed() const {
  return filter_ != CallFilter::all || !numberFilter_.isEmpty() || !search_.text().trimmed().isEmpty();
}

void RecentsModel::rebuild() {
  const state::AsyncValue<HistoryPage> shown = state::settled(history_);
  const HistoryPage *page = shown.valueOrNull();
  const QList<NumberChoice> choices = numberChoices(profile());
  QList<SelectOption> numberOptions;
  // The number menu appears only with two or more choices. Its first option, with an empty key,
  // equals an empty numberFilter_, meaning no number filter.
  if (choices.size() >= 2) {
    numberOptions.append({QString(), QStringLiteral("All numbers")});
    for (const NumberChoice &choice : choices) numberOptions.append({choice.key(), choice.label});
  }
  numberOptions_.setRows(std::move(numberOptions));
  hasCalls_ = page && !page->calls.isEmpty();
  errorText_.clear();
  footer_ = Footer::None;
  QList<RecentRow> rows;
  if (!page) {
    // Without a page the face is Failed only when the history has an error and is not reloading;
    // otherwise it is Loading.
    face_ = history_.hasError() && !history_.isLoading() ? Face::Failed : Face::Loading;
    if (face_ == Face::Failed) errorText_ = history_.errorText();
  } else if (page->calls.isEmpty()) {
    face_ = Face::NoCalls;
  } else {
    const NumberChoice *choice = nullptr;
    // A stored key that matches no current choice leaves choice null, so no number filter is
    // applied.
    for (const NumberChoice &c : choices)
      if (!numberFilter_.isEmpty() && c.key() == numberFilter_) choice = &c;
    const ContactNames names = withDeviceContacts(colleagueNames_, contacts_);
    const QList<CallRecord> passing = filterCalls(page->calls, filter_, names, choice, profile(), search_.text());
    const bool narrow = narrowed();
    // Automatic loading requires a narrowed list with more pages, nothing already loading, fewer
    // than kEnoughCalls matches, and a page count still below kMaxAutoPages.
    if (narrow && page->nextOffset && !page->loadingMore && !history_.isLoading() && passing.size() < kEnoughCalls &&
        page->page < kMaxAutoPages)
      scheduleAutoLoad();
    // The Load more button shows only for an unfiltered list with no load running; otherwise more
    // pages show as progress.
    if (page->nextOffset)
      footer_ = !page->loadingMore && !loadInFlight_ && !narrow ? Footer::LoadMore : Footer::Progress;
    // NoMatch appears only when nothing passes and no further page could help. A narrowed list
    // with more pages stays a List face while those pages load.
    if (passing.isEmpty() && (!page->nextOffset || !narrow)) {
      face_ = Face::NoMatch;
      footer_ = Footer::None;
    } else {
      face_ = Face::List;
      RecentsContext context;
      context.names = &names;
      // Colleague extensions are the keys of the directory map.
      for (auto it = colleagueNames_.cbegin(); it != colleagueNames_.cend(); ++it) context.colleagueExtensions.insert(it.key());
      context.profile = profile();
      context.voicemails = voicemails_;
      context.expandedRuns = expandedRuns_;
      // The time comes from the clock provider when attached, so tests can set it.
      context.now = container() ? container()->read(clockProvider)->now() : QDateTime::currentDateTime();
      const QTimeZone zone = context.zone;
      const QDateTime now = context.now;
      const auto grouped =
          groupByDay(passing, [](const CallRecord &call) { return call.startedAt; }, now, zone);
      QList<HistoryItem> items;
      if (groupRepeated_) {
        items = mergeRepeatedCalls(grouped);
      } else {
        for (const auto &item : grouped) {
          if (const auto *call = std::get_if<CallRecord>(&item)) items.append(*call);
          else items.append(std::get<DayHeading>(item));
        }
      }
      rows = recentRows(items, context);
    }
  }
  // This must run before setRows, so that runCallsOf finds each run's list when the new rows are
  // read.
  keepRunCalls(rows);
  rows_.setRows(std::move(rows));
  emit changed();
  // Runs after hasCalls_ is updated, so a pending focus request can now be honoured.
  offerSearchFocus();
}

void RecentsModel::keepRunCalls(const QList<RecentRow> &rows) {
  QHash<QString, RowList<RunCall> *> kept;
  for (const RecentRow &row : rows) {
    if (row.kind != RecentRow::Kind::Run) continue;
    // take removes every reused list from runCalls_, so whatever remains afterwards belongs to
    // runs that went away.
    RowList<RunCall> *calls = runCalls_.take(row.key);
    if (!calls) calls = newRunCallList(this);
    calls->setRows(row.runCalls);
    kept.insert(row.key, calls);
  }
  // Deleted later: the delegate of a run that goes holds its list until the rows are set.
  for (RowList<RunCall> *gone : std::as_const(runCalls_)) gone->deleteLater();
  runCalls_ = std::move(kept);
}

QVariant RecentsModel::runCallsOf(const RecentRow &row) const {
  // Rows that are not runs, or unknown run keys, give an empty QVariant.
  RowList<RunCall> *calls = row.kind == RecentRow::Kind::Run ? runCalls_.value(row.key) : nullptr;
  return calls ? QVariant::fromValue<QAbstractItemModel *>(calls) : QVariant();
}

void RecentsModel::offerSearchFocus() {
  // The box shows only over a history with calls; until then the request waits.
  if (hasCalls_ && searchFocus_ && searchFocus_->take()) emit focusSearchRequested();
}

void RecentsModel::resumeAutoLoad() { halted_ = false; }

void RecentsModel::scheduleAutoLoad() {
  // Allows only one posted attempt at a time, none after a failed page, and none while a load
  // runs.
  if (autoLoadPosted_ || halted_ || loadInFlight_) return;
  autoLoadPosted_ = true;
  // After the frame that shows the current rows, and never from inside a provider's listener.
  QTimer::singleShot(0, this, [this] {
    // The flag is cleared first so a later rebuild can post again. The checks are repeated because
    // the list may have changed since posting.
    autoLoadPosted_ = false;
    const HistoryPage *page = history_.valueOrNull();
    if (!narrowed() || !page || page->page >= kMaxAutoPages) return;
    askLoadMore(true);
  });
}

// Automatic requests stop while halted; manual ones go through and act as the retry.
void RecentsModel::askLoadMore(bool automatic) {
  if (automatic && halted_) return;
  if (loadInFlight_ || !container() || history_.isLoading()) return;
  const HistoryPage *page = history_.valueOrNull();
  if (!page || !page->nextOffset || page->loadingMore) return;
  loadInFlight_ = true;
  // The page number and first-page count are recorded so the result can be judged once the load
  // finishes.
  const int pageBefore = page->page;
  const quint64 firstPagesBefore = firstPages_;
  detachTask(lcRecents, "loading more of the history failed", this,
             [pageBefore, firstPagesBefore](RecentsModel &model) { return model.runLoadMore(pageBefore, firstPagesBefore); });
}

// The model may be destroyed during the await; the QPointer check returns before any member is
// touched.
QCoro::Task<> RecentsModel::runLoadMore(int pageBefore, quint64 firstPagesBefore) {
  QPointer<RecentsModel> self(this);
  co_await container()->notifier(historyProvider).loadMore();
  if (!self) co_return;
  loadInFlight_ = false;
  // The page did not grow and no fresh first page replaced the list meanwhile: the page failed.
  const HistoryPage *page = history_.valueOrNull();
  // Example: a load from page 2 that ends still on page 2, with a next offset and no new first
  // page, halts automatic loading. The halt lasts until a filter, number or search change, a
  // refresh, or a manual load.
  halted_ = firstPages_ == firstPagesBefore && !history_.isLoading() && page && page->page == pageBefore && page->nextOffset;
  rebuild();
}

void RecentsModel::chooseFilter(int filter) {
  // Integers outside the enum are ignored.
  if (filter < int(CallFilter::all) || filter > int(CallFilter::recorded)) return;
  filter_ = CallFilter(filter);
  resumeAutoLoad();
  rebuild();
}

void RecentsModel::chooseNumber(const QString &key) {
  numberFilter_ = key;
  resumeAutoLoad();
  rebuild();
}

void RecentsModel::toggleRun(const QString &key) {
  // remove returns false when the key was absent, and the key is then inserted, so each call flips
  // the run.
  if (!expandedRuns_.remove(key)) expandedRuns_.insert(key);
  rebuild();
}

void RecentsModel::refresh() {
  resumeAutoLoad();
  // The halt itself is cleared by the history watcher when the reloaded first page lands.
  if (auto *c = container()) c->invalidate(historyProvider);
}

QCoro::QmlTask RecentsModel::pullRefresh() {
  resumeAutoLoad();
  QPointer<state::Container> c(container());
  // The coroutine holds only a guarded container, not the model, and stops if the container is
  // gone. Failures are logged rather than passed to QML.
  return [](QPointer<state::Container> c) -> QCoro::Task<> {
    if (!c) co_return;
    try {
      co_await reloadSection(*c, AppSection::Recents);
    } catch (const std::exception &e) {
      qCInfo(lcRecents) << "reloading the history failed:" << e.what();
    }
  }(c);
}

void RecentsModel::loadMore() {
  resumeAutoLoad();
  askLoadMore(false);
}

// toEnd is compared against kLoadAhead; anything closer to the end asks for more.
void RecentsModel::scrolled(double toEnd) {
  // Asked also after a failed page: the user scrolling on is the retry.
  if (toEnd < kLoadAhead) askLoadMore(false);
}

// The pointer points into the current history page and is valid only until history_ changes.
const CallRecord *RecentsModel::find(const QString &recordId) const {
  if (const HistoryPage *page = history_.valueOrNull())
    for (const CallRecord &call : page->calls)
      if (call.id == recordId) return &call;
  return nullptr;
}

void RecentsModel::callBack(const QString &recordId) {
  const CallRecord *call = find(recordId);
  if (!call || !container()) return;
  // Calls back from the line and caller ID the call used when senderFor resolves one, and
  // otherwise with placeCall's defaults.
  const auto sender = senderFor(profile(), call->ourExtension, call->prefix, call->inboundDid);
  if (sender) placeCall(*container(), call->number, sender->lineId, sender->callerId);
  else placeCall(*container(), call->number);
}

void RecentsModel::openVoicemail(const QString &recordId) {
  const CallRecord *call = find(recordId);
  if (!call || !container()) return;
  const Voicemail *voicemail = voicemailOfCall(*call, voicemails_);
  if (!voicemail) return;
  // The focused voicemail is set before switching section, so the voicemail section opens already
  // on it.
  container()->notifier(voicemailFocusProvider).set(voicemail->id);
  container()->notifier(sectionProvider).set(AppSection::Voicemail);
}

QVariantMap RecentsModel::details(const QString &recordId) const {
  const CallRecord *call = find(recordId);
  if (!call) return {};
  const QString name = shownName(*call, withDeviceContacts(colleagueNames_, contacts_));
  const QDateTime now = container() ? container()->read(clockProvider)->now() : QDateTime::currentDateTime();
  // Details always use the system time zone.
  const QTimeZone zone = QTimeZone::systemTimeZone();
  // The duration is shown only for a finished call that lasted and was not missed.
  const bool lasted = !call->active && call->duration > 0 && !call->missed();
  return {{QStringLiteral("recordId"), call->id},
          {QStringLiteral("name"), name},
          {QStringLiteral("number"), call->number},
          {QStringLiteral("named"), name != call->number},
          {QStringLiteral("missed"), call->missed()},
          {QStringLiteral("direction"), directionText(*call)},
          {QStringLiteral("when"), dayHeading(call->startedAt, now, zone) + QStringLiteral(" \u00B7 ") +
                                       formatClock(call->startedAt, zone)},
          {QStringLiteral("duration"),
           lasted ? formatDurationWords(std::chrono::seconds(call->duration)) : QString()},
          {QStringLiteral("callId"), call->id},
          {QStringLiteral("recordingSubtitle"),
           QStringLiteral("Call recording \u00B7 ") + formatWhen(call->startedAt, now, zone)},
          {QStringLiteral("hasRecordings"), !call->recordings.isEmpty()}};
}

QVariant RecentsModel::record(const QString &recordId) const {
  const CallRecord *call = find(recordId);
  return call ? QVariant::fromValue(*call) : QVariant();
}

void RecentsModel::copyNumber(const QString &number) const {
  // The clipboard can be null; the toast is shown either way.
  if (QClipboard *clipboard = QGuiApplication::clipboard()) clipboard->setText(number);
  showToast(QStringLiteral("Number copied"));
}

void RecentsModel::copyCallId(const QString &id) const {
  if (QClipboard *clipboard = QGuiApplication::clipboard()) clipboard->setText(id);
  showToast(QStringLiteral("Call ID copied"));
}

}  // namespace tavu

#include "moc_recents_model.cpp"
