/*
 * Turns the greetings provider's mailboxes, the user's line registrations and the clip player's
 * state into the rows of the greetings section. attached watches those three providers; each
 * callback stores its value and calls show, which rebuilds every row and emits shownChanged only
 * when visibility flips. play, record and remove find a row and act through the container. Removal
 * and a finished call (after kAfterCall) both invalidate the greetings provider, and the reload
 * comes back through the same watch.
 */
#include "features/settings/greetings_section_model.h"

#include "core/api/tavu_api.h"
#include "core/api/tavu_api_exception.h"
#include "core/audio/clip_player_provider.h"
#include "core/call_ui/place_call.h"
#include "core/l10n/translation.h"
#include "core/l10n/ui_text.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "core/widgets/toasts.h"
#include "features/settings/greetings_provider.h"
#include "platform/async/detach_task.h"
#include "platform/state/clock_provider.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGreetings, "tavu.settings.greetings")

namespace tavu {
namespace {

// Any kind other than "busy" gets the unavailable title.
QString greetingTitle(const QString &kind) {
  return kind == QLatin1String("busy") ? tavu::uiText(QStringLiteral("Busy greeting"))
                                       : tavu::uiText(QStringLiteral("Unavailable greeting"));
}

// Plain string equality, so an empty mailbox extension matches any line whose extension is also
// empty.
bool ownedBy(const QList<LineRegistration> &lines, const QString &extension) {
  return std::any_of(lines.begin(), lines.end(), [&](const LineRegistration &l) { return l.line.extension == extension; });
}

}  // namespace

// Each mailbox yields one row per kind in kGreetingKinds order, so two mailboxes give four rows.
// The subtitle is "Recorded" or "Default", then "Ext. " with the mailbox, then the name when it is
// not empty, joined by textJoiner(). loading is true only for the row that is also current.
QList<GreetingRow> greetingRows(const QList<MailboxGreetings> &boxes, const QList<LineRegistration> &lines,
                                const ClipState &clip) {
  QList<GreetingRow> rows;
  for (const MailboxGreetings &box : boxes) {
    for (const QString &kind : kGreetingKinds) {
      QStringList parts{tavu::tr(box.recorded(kind) ? tavu::uiText(QStringLiteral("Recorded"))
                                                    : tavu::uiText(QStringLiteral("Default"))),
                        tavu::tr(QStringLiteral("Ext. ") + box.mailbox)};
      if (!box.name.isEmpty()) parts << tavu::tr(box.name);
      const QString key = greetingClipId(box, kind);
      const bool owned = ownedBy(lines, box.extension);
      rows.append({box, kind, key, greetingTitle(kind), parts.join(textJoiner()), box.playable(kind),
                   box.recorded(kind) && owned, owned, clip.id == key, clip.id == key && clip.loading});
    }
  }
  return rows;
}

// Returns the first matching line in list order; nullopt when none of the user's lines has that
// extension.
std::optional<PhoneLine> recordingLine(const QList<LineRegistration> &lines, const QString &extension) {
  for (const LineRegistration &l : lines)
    if (l.line.extension == extension) return l.line;
  return std::nullopt;
}

// Any kind other than "busy" gets the unavailable code.
QString recordingCode(const QString &kind) {
  return kind == QLatin1String("busy") ? QStringLiteral("*972") : QStringLiteral("*971");
}

// Each role name maps to one GreetingRow field; QML reads the rows through these names.
GreetingsSectionModel::GreetingsSectionModel(QObject *parent)
    : state::ViewModel(parent),
      rows_({{"greetingKey", [](const GreetingRow &r) { return QVariant(r.key); }},
             {"greetingTitle", [](const GreetingRow &r) { return QVariant(r.title); }},
             {"greetingSubtitle", [](const GreetingRow &r) { return QVariant(r.subtitle); }},
             {"playable", [](const GreetingRow &r) { return QVariant(r.playable); }},
             {"removable", [](const GreetingRow &r) { return QVariant(r.removable); }},
             {"recordable", [](const GreetingRow &r) { return QVariant(r.recordable); }},
             {"current", [](const GreetingRow &r) { return QVariant(r.current); }},
             {"loading", [](const GreetingRow &r) { return QVariant(r.loading); }}},
            this) {}

// The rows are replaced on every call, even when visibility is unchanged. Before the first fetch,
// after a failure or with an empty list, the model holds no rows.
void GreetingsSectionModel::show() {
  const bool shown = boxes_ && !boxes_->isEmpty();
  rows_.setRows(shown ? greetingRows(*boxes_, lines_, clip_) : QList<GreetingRow>());
  if (shown == shown_) return;
  shown_ = shown;
  emit shownChanged();
}

// The returned pointer points into rows_ and is valid only until the next setRows.
const GreetingRow *GreetingsSectionModel::at(int row) const {
  return row >= 0 && row < rows_.rowCount() ? &rows_.rows().at(row) : nullptr;
}

void GreetingsSectionModel::attached(state::Container &container) {
  // While loading, the value is neither a value nor an error, so the previous boxes_ stay and the
  // rows do not flash empty during a reload.
  watch(voicemailGreetingsProvider, [this](const state::AsyncValue<QList<MailboxGreetings>> &value) {
    // A failure hides the section; a reload that succeeds shows it again.
    if (const auto *boxes = value.valueOrNull())
      boxes_ = *boxes;
    else if (value.hasError())
      boxes_.reset();
    show();
  });
  watch(linesProvider, [this](const QList<LineRegistration> &lines) {
    lines_ = lines;
    show();
  });
  watch(clipPlayerProvider, [this](const ClipState &clip) {
    clip_ = clip;
    show();
  });
  // The last call has left the call list: a greeting may just have been recorded.
  listen(currentCallProvider, [this, &container](const std::optional<std::optional<CallInfo>> &before,
                                                 const std::optional<CallInfo> &now) {
    // The outer optional is empty when there is no earlier value. The model goes on only from "a
    // call was listed" to "no call is listed"; a first notification, a change between calls, or a
    // call that is still listed returns here.
    if (!before || !*before || now) return;
    // this is the timer's context object, and the callback looks up the container again because
    // the model may have been detached by then.
    container.read(clockProvider)->after(kAfterCall, this, [this] {
      if (auto *c = this->container()) c->invalidate(voicemailGreetingsProvider);
    });
  });
}

void GreetingsSectionModel::play(int row) {
  const GreetingRow *r = at(row);
  auto *c = container();
  // Rows that cannot be played are ignored. toggle gets the same clip id that the provider clears
  // on every load.
  if (!r || !c || !r->playable) return;
  c->notifier(clipPlayerProvider)
      .toggle(greetingClipId(r->box, r->kind), TavuApi::voicemailGreetingAudioPath(r->box.context, r->box.mailbox, r->kind));
}

void GreetingsSectionModel::record(int row) {
  const GreetingRow *r = at(row);
  auto *c = container();
  if (!r || !c) return;
  // Any listed call blocks recording, with an error toast.
  if (c->read(currentCallProvider)) {
    showToast(QStringLiteral("Finish your current call first."), true);
    return;
  }
  const std::optional<PhoneLine> line = recordingLine(lines_, r->box.extension);
  // No owned line means the row is not recordable, so nothing happens.
  if (!line) return;
  // A refused call returns without the instruction toast; placeCall reports its own error.
  if (!placeCall(*c, recordingCode(r->kind), line->id)) return;
  showToast(r->kind == QLatin1String("busy")
                ? QStringLiteral("Calling to record your busy greeting. Speak after the tone, then press #.")
                : QStringLiteral("Calling to record your unavailable greeting. Speak after the tone, then press #."));
}

void GreetingsSectionModel::remove(const QString &key) {
  const auto &rows = rows_.rows();
  // Looked up by key rather than by index, because the rows may have been rebuilt since the dialog
  // asked.
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const GreetingRow &row) { return row.key == key; });
  const GreetingRow *r = it != rows.end() ? &*it : nullptr;
  auto *c = container();
  if (!r || !c || !r->removable) return;
  const std::optional<TavuApi> api = c->read(apiProvider);
  if (!api) return;
  // The task captures copies of the API, mailbox and kind, so it does not depend on the row, which
  // a rebuild may replace.
  detachTask(lcGreetings, "removing a greeting failed", this,
             [api = *api, box = r->box, kind = r->kind, c](GreetingsSectionModel &model) -> QCoro::Task<> {
               QPointer<GreetingsSectionModel> self(&model);
               try {
                 co_await api.removeVoicemailGreeting(box.context, box.mailbox, kind);
               } catch (const TavuApiException &e) {
                 // An API error becomes a toast only while the model still exists; no reload
                 // follows.
                 if (self) showToast(e.error(), true);
                 co_return;
               }
               // On success, the reload refreshes the row's recorded and removable state.
               if (self) c->invalidate(voicemailGreetingsProvider);
             });
}

}  // namespace tavu

#include "moc_greetings_section_model.cpp"
