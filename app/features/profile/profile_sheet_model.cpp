/*
 * Implements the profile sheet's view-model and two free helpers: one cleans a typed name and one
 * turns line registrations into rows. Once attached, the model watches the session and lines
 * providers. It keeps the name field in step with the display name unless the user is editing it.
 * All three actions go through run(). run() marks the model busy and starts a detached coroutine.
 * After the server call, the coroutine shows a toast and clears busy only if the same opening of
 * the sheet is still shown. Both opened() and closed() bump the opening counter, so an action
 * started before either is left alone.
 */
#include "features/profile/profile_sheet_model.h"

#include "core/api/tavu_api_exception.h"
#include "core/l10n/translation.h"
#include "core/l10n/ui_text.h"
#include "core/navigation/show_profile.h"
#include "core/session/session_providers.h"
#include "core/widgets/toasts.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcProfileSheet, "tavu.profile")

namespace tavu {

namespace {

// Serves as the failure text for both changing and removing the photo.
QString unusablePhoto() { return tavu::uiText(QStringLiteral("The photo could not be used.")); }

}  // namespace

QString limitDisplayName(const QString &text) {
  QString line;
  line.reserve(text.size());
  // The first pass drops control characters and line and paragraph separators before anything is
  // counted, so what is dropped never uses up the limit.
  for (const QChar c : text) {
    const QChar::Category category = c.category();
    if (category != QChar::Other_Control && category != QChar::Separator_Line && category != QChar::Separator_Paragraph)
      line.append(c);
  }
  qsizetype end = 0;
  // The second pass counts code points, not UTF-16 units. Example: 63 'a' and one surrogate pair
  // reach end 65 after 64 points, so all 65 units are kept. With 64 'a' the loop stops at end 64,
  // before the pair.
  for (int points = 0; end < line.size() && points < kDisplayNameLimit; ++points) {
    // A surrogate pair moves two units as one point. A high surrogate with no low surrogate after
    // it moves one unit.
    end += line.at(end).isHighSurrogate() && end + 1 < line.size() && line.at(end + 1).isLowSurrogate() ? 2 : 1;
  }
  return line.left(end);
}

QList<ProfileLine> profileLines(const QList<LineRegistration> &lines) {
  QList<ProfileLine> rows;
  for (const LineRegistration &entry : lines) {
    const PhoneLine &line = entry.line;
    // The subtitle appears only when the line has a number. The shown value comes from
    // PhoneLine::shown().
    const QString subtitle = line.number.isEmpty() ? QString() : QStringLiteral("Ext. ") + line.extension;
    rows.append({line.label, line.shown(), subtitle, entry.registered});
  }
  return rows;
}

ProfileSheetModel::ProfileSheetModel(QObject *parent)
    : state::ViewModel(parent),
      lines_({{"label", [](const ProfileLine &row) { return QVariant(row.label); }},
              {"value", [](const ProfileLine &row) { return QVariant(row.value); }},
              {"subtitle", [](const ProfileLine &row) { return QVariant(row.subtitle); }},
              {"registered", [](const ProfileLine &row) { return QVariant(row.registered); }}},
             this),
      picker_(desktopImagePicker()) {}

void ProfileSheetModel::setName(const QString &text) {
  const QString limited = limitDisplayName(text);
  // The field is told even when only its text was cut, so that it shows the kept part.
  const bool cut = limited != text;
  // Returns early only when the kept text is unchanged and nothing was cut. A cut input still
  // emits, so the field drops the removed part.
  if (limited == name_ && !cut) return;
  name_ = limited;
  emit nameChanged();
}

bool ProfileSheetModel::dirty() const {
  const QString trimmed = trimEcmaSpace(name_);
  // Example: with display name "Sara Ahmadi", typing "  Sara Ahmadi " trims to that same name and
  // is not dirty. Blanks alone trim to empty and are not dirty either.
  return !trimmed.isEmpty() && trimmed != displayName();
}

void ProfileSheetModel::syncName() {
  // A name the user is editing is never overwritten.
  const QString current = displayName();
  // Copies the display name into the field on the first sync after opening, since shownName_ was
  // reset. It also copies when the profile's name changed while the field still held the
  // previously shown name. Example: if the field holds "Sa" and the name changes from "Sara
  // Ahmadi" to "Someone Else", "Sa" is kept.
  if (!shownName_ || (current != *shownName_ && name_ == *shownName_)) {
    name_ = current;
  }
  // The shown name is always recorded. nameChanged fires either way because dirty() also depends
  // on the display name.
  shownName_ = current;
  emit nameChanged();
}

void ProfileSheetModel::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  emit busyChanged();
}

void ProfileSheetModel::opened() {
  // Bumping the counter makes any action still running from an earlier opening fail its stillShown
  // check.
  ++opening_;
  shown_ = true;
  shownName_.reset();
  setBusy(false);
  syncName();
}

void ProfileSheetModel::closed() {
  shown_ = false;
  // Closing bumps the counter as well, so an action finishing after close shows no toast and keeps
  // busy set until the next opened().
  ++opening_;
}

void ProfileSheetModel::run(Action action, QString otherFailure) {
  // Allows one action at a time, and only while the sheet is shown.
  if (busy_ || !shown_) return;
  setBusy(true);
  // Captures the opening this action belongs to; stillShown compares it with opening_ after the
  // wait.
  const int opening = opening_;
  detachTask(lcProfileSheet, "profile change failed", this,
             [action = std::move(action), otherFailure = std::move(otherFailure), opening](ProfileSheetModel &model) -> QCoro::Task<> {
               // The QPointer becomes null if the model is destroyed during the wait, so nothing
               // dereferences a destroyed model afterwards.
               const QPointer<ProfileSheetModel> self(&model);
               const auto stillShown = [&] { return self && self->shown_ && self->opening_ == opening; };
               QString success;
               std::optional<QString> failure;
               try {
                 success = co_await action(model);
               } catch (const TavuApiException &refused) {
                 failure = refused.error();
               } catch (...) {
                 failure = otherFailure;
               }
               // For a stale or destroyed sheet this returns before the toast and before
               // setBusy(false), so busy stays true until the next opened().
               if (!stillShown()) co_return;
               if (failure) showToast(*failure, true);
               else if (!success.isEmpty()) showToast(success);
               self->setBusy(false);
             });
}

void ProfileSheetModel::saveName() {
  auto *c = container();
  if (!c || !dirty()) return;
  // The trimmed name is captured when save is called; later edits to the field do not change what
  // is sent.
  const QString trimmed = trimEcmaSpace(name_);
  run(
      [c, trimmed](ProfileSheetModel &) -> QCoro::Task<QString> {
        co_await c->notifier(sessionProvider).controller().updateDisplayName(trimmed);
        co_return tavu::uiText(QStringLiteral("Name saved."));
      },
      tavu::uiText(QStringLiteral("The name could not be saved.")));
}

void ProfileSheetModel::changePhoto() {
  auto *c = container();
  if (!c) return;
  run(
      [c](ProfileSheetModel &model) -> QCoro::Task<QString> {
        // A picked file that is no picture throws here and shows that the photo was not used.
        const std::optional<QByteArray> png = pickProfilePhoto(model.picker_);
        // A cancelled pick returns an empty text, so run() shows nothing.
        if (!png) co_return QString();  // cancelled
        co_await c->notifier(sessionProvider).controller().setAvatar(*png);
        co_return tavu::uiText(QStringLiteral("Profile photo updated."));
      },
      unusablePhoto());
}

void ProfileSheetModel::removePhoto() {
  auto *c = container();
  // Without a photo (avatarVersion below 1) there is nothing to remove, so no request is made.
  if (!c || !hasPhoto()) return;
  run(
      [c](ProfileSheetModel &) -> QCoro::Task<QString> {
        co_await c->notifier(sessionProvider).controller().removeAvatar();
        co_return tavu::uiText(QStringLiteral("Profile photo removed."));
      },
      unusablePhoto());
}

void ProfileSheetModel::attached(state::Container &container) {
  // A loading or failed session value clears session_, which empties the sheet. The name is synced
  // only while the sheet is shown.
  watch(sessionProvider, [this](const state::AsyncValue<std::optional<PhoneSession>> &value) {
    const auto *session = value.valueOrNull();
    session_ = session ? *session : std::nullopt;
    if (shown_) syncName();
    emit changed();
  });
  watch(linesProvider, [this](const QList<LineRegistration> &lines) { lines_.setRows(profileLines(lines)); });
  // The request object comes from the container and is shared with showProfile callers.
  FocusRequest *request = container.read(showProfileProvider);
  const auto answer = [this, request] {
    // take() reports a pending request and, going by the tests, consumes it, so each request opens
    // the sheet once.
    if (request->take()) emit openRequested();
  };
  connect(request, &FocusRequest::requested, this, answer);
  // Answers once right away, so a request made before attach still opens the sheet.
  answer();
}

}  // namespace tavu

#include "moc_profile_sheet_model.cpp"
