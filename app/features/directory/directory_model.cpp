/*
 * Keeps the directory's latest settled value, the session's own extension and the trimmed search
 * text; the watches set up in attached and setQuery feed them, and each change runs refresh.
 * refresh rebuilds the rows with directoryRows, picks the face and failure text, and emits
 * changed. call, reload and pullRefresh go through the attached container and do nothing before
 * attach (pullRefresh then returns a finished task). The search shortcut's focus request is
 * answered at attach and whenever it is raised later.
 */
#include "features/directory/directory_model.h"

#include "core/call_ui/place_call.h"
#include "core/data/directory_provider.h"
#include "core/l10n/translation.h"
#include "core/navigation/navigation.h"
#include "core/session/session_providers.h"
#include "platform/state/clock_provider.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDirectory, "tavu.directory")

namespace tavu {

namespace {

// Gives the names used only in the log line; List falls through to the return after the switch.
const char *faceName(DirectoryModel::Face face) {
  switch (face) {
    case DirectoryModel::Face::Loading: return "loading";
    case DirectoryModel::Face::Failed: return "failed";
    case DirectoryModel::Face::Empty: return "empty";
    case DirectoryModel::Face::List: break;
  }
  return "list";
}

// Swallows any exception from the section reload, so the QML awaiting pullRefresh simply resumes.
QCoro::Task<> reloadQuietly(state::Container &container) {
  try {
    co_await reloadSection(container, AppSection::Contacts);
  } catch (const std::exception &failed) {
    qCInfo(lcDirectory) << "reload failed:" << failed.what();  // the list keeps what it had
  } catch (...) {
    qCInfo(lcDirectory) << "reload failed";
  }
}

// An already finished task, so an unattached model still returns something awaitable.
QCoro::Task<> nothingToReload() { co_return; }

}  // namespace

DirectoryModel::DirectoryModel(QObject *parent)
    : state::ViewModel(parent),
      rows_({{"extension", [](const DirectoryRow &r) { return QVariant(r.extension); }},
             {"username", [](const DirectoryRow &r) { return QVariant(r.username); }},
             {"displayName", [](const DirectoryRow &r) { return QVariant(r.displayName); }},
             {"avatarVersion", [](const DirectoryRow &r) { return QVariant(qint64(r.avatarVersion)); }},
             {"presence", [](const DirectoryRow &r) { return QVariant(r.presence); }},
             {"subtitle", [](const DirectoryRow &r) { return QVariant(r.subtitle); }}},
            this) {}

void DirectoryModel::attached(state::Container &container) {
  watch(sessionProvider, [this](const state::AsyncValue<std::optional<PhoneSession>> &value) {
    const auto *session = value.valueOrNull();
    // No session, a load in progress or an empty optional all give an empty extension, which
    // directoryRows takes as excluding nobody.
    ownExtension_ = session && *session ? (*session)->extension() : QString();
    refresh();
  });
  watch(directoryProvider, [this](const state::AsyncValue<DirectoryResult> &value) {
    // The settled value still carries the earlier directory while a reload runs or after it fails,
    // and refresh prefers that data over the error.
    directory_ = state::settled(value);
    refresh();
  });
  FocusRequest *focus = container.read(searchFocusProvider(AppSection::Contacts));
  // take() consumes the pending request, so each request emits focusRequested once. Calling answer
  // at attach catches a request made before this model existed.
  const auto answer = [this, focus] {
    if (focus->take()) emit focusRequested();
  };
  connect(focus, &FocusRequest::requested, this, answer);
  answer();
}

void DirectoryModel::setQuery(const QString &text) {
  const QString trimmed = trimEcmaSpace(text);
  // Text that trims to the current query, such as added blanks, rebuilds nothing.
  if (trimmed == query_) return;
  query_ = trimmed;
  refresh();
}

void DirectoryModel::refresh() {
  const Face before = face_;
  const int countBefore = rows_.rowCount();
  const DirectoryResult *directory = directory_.valueOrNull();
  if (directory) {
    state::Container *c = container();
    // Takes the time from the container's clock so tests can control it, and falls back to the
    // system time when unattached.
    const QDateTime now = c ? c->read(clockProvider)->now() : QDateTime::currentDateTime();
    rows_.setRows(directoryRows(*directory, ownExtension_, query_, now, QTimeZone::systemTimeZone()));
    face_ = rows_.rowCount() == 0 ? Face::Empty : Face::List;
    failure_.clear();
  } else {
    rows_.setRows({});
    // Failed only while no reload is in flight: after "Try again" with no data, the face is
    // Loading until the answer comes.
    const bool failed = directory_.hasError() && !directory_.isLoading();
    face_ = failed ? Face::Failed : Face::Loading;
    failure_ = failed ? directory_.errorText() : QString();
  }
  // What the end-to-end tests follow: a reload that blanked the list would show here.
  if (face_ != before || rows_.rowCount() != countBefore)
    qCInfo(lcDirectory).nospace() << "shows: " << faceName(face_) << " (" << rows_.rowCount() << ")";
  emit changed();
}

void DirectoryModel::call(const QString &extension) {
  if (auto *c = container()) placeCall(*c, extension);
}

void DirectoryModel::reload() {
  if (auto *c = container()) c->invalidate(directoryProvider);
}

QCoro::QmlTask DirectoryModel::pullRefresh() {
  state::Container *c = container();
  return c ? reloadQuietly(*c) : nothingToReload();
}

}  // namespace tavu

#include "moc_directory_model.cpp"
