/*
 * The home shell's view-model is fed by the providers it watches once attached. Each watcher
 * stores its value and calls update(), which rebuilds the chip, the section rows and the account
 * menu rows, emits changed, and emits faceChanged or shownSectionChanged only when those values
 * differ from the last ones sent. select() never sets current_ itself: it writes the section
 * provider, and the watcher brings the new section back. The FrameWatch calls frameShown after
 * every drawn frame, and that call marks missed calls seen while the call history is on screen.
 */
#include "features/shell/home_shell_model.h"

#include "core/chat/chat_notifications.h"
#include "core/chat/chat_providers.h"
#include "core/data/data_counts.h"
#include "core/data/inbox_counts.h"
#include "core/l10n/display_preferences.h"
#include "core/navigation/navigation.h"
#include "core/navigation/show_profile.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "core/status/own_status.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>
#include <QMetaEnum>

Q_LOGGING_CATEGORY(lcHomeShell, "tavu.home")

namespace tavu {
namespace {

QString sectionIcon(AppSection section) {
  switch (section) {
    case AppSection::Keypad: return QStringLiteral("icons/dialpad.svg");
    case AppSection::Recents: return QStringLiteral("icons/call.svg");
    case AppSection::Contacts: return QStringLiteral("icons/people.svg");
    case AppSection::Voicemail: return QStringLiteral("icons/inbox.svg");
    case AppSection::Settings: return QStringLiteral("icons/settings.svg");
  }
  return {};
}

}  // namespace

// Diagnostics the end-to-end tests read: "layout: wide|narrow" and "section: <name>" on changes.
void HomeShellModel::logShown() {
  // Logging waits until every provider is watched and QML has given a width. Before that, the
  // defaults would log a layout and a section that were never shown.
  if (!following_ || width_ <= 0) return;
  const QString layout = wide() ? QStringLiteral("wide") : QStringLiteral("narrow");
  if (layout != loggedLayout_) qCInfo(lcHomeShell).noquote() << "layout:" << layout;
  loggedLayout_ = layout;
  // The keypad page is logged as the keypad even when shown() names another section.
  const AppSection onScreen = face() == KeypadPage ? AppSection::Keypad : shown();
  // The enum key goes lowercase, for example AppSection::Recents logs "recents". It is logged only
  // when it differs from the last logged section.
  const QString section = QString::fromLatin1(QMetaEnum::fromType<AppSection>().valueToKey(int(onScreen))).toLower();
  if (section != loggedSection_) qCInfo(lcHomeShell).noquote() << "section:" << section;
  loggedSection_ = section;
}

QList<SectionItem> sectionItems(const QList<AppSection> &listed, AppSection shown, const BadgeCounts &counts) {
  QList<SectionItem> items;
  for (AppSection section : listed)
    items.append({section, sectionLabel(section), sectionIcon(section), sectionBadge(section, counts), section == shown});
  return items;
}

// Each role name maps to a reader of one row field, in the order the QML roles are documented.
HomeShellModel::HomeShellModel(QObject *parent)
    : state::ViewModel(parent),
      sections_({{"section", [](const SectionItem &row) { return QVariant(int(row.section)); }},
                 {"label", [](const SectionItem &row) { return QVariant(row.label); }},
                 {"icon", [](const SectionItem &row) { return QVariant(row.icon); }},
                 {"badge", [](const SectionItem &row) { return QVariant(row.badge); }},
                 {"selected", [](const SectionItem &row) { return QVariant(row.selected); }}},
                this),
      menu_({{"kind", [](const AccountMenuRow &row) { return QVariant(int(row.kind)); }},
             {"value", [](const AccountMenuRow &row) { return QVariant(row.value); }},
             {"title", [](const AccountMenuRow &row) { return QVariant(row.title); }},
             {"subtitle", [](const AccountMenuRow &row) { return QVariant(row.subtitle); }},
             {"trailing", [](const AccountMenuRow &row) { return QVariant(row.trailing); }},
             {"color", [](const AccountMenuRow &row) { return QVariant(row.color); }},
             {"checked", [](const AccountMenuRow &row) { return QVariant(row.checked); }},
             {"selectable",
              [](const AccountMenuRow &row) {
                // Dividers and line rows show information only: just status and action rows can be
                // picked.
                return QVariant(row.kind == AccountMenuRow::Status || row.kind == AccountMenuRow::Action);
              }}},
            this) {
  // This first update runs on defaults: no session, width 0 and the recents section.
  update();
}

void HomeShellModel::setAvailableWidth(qreal width) {
  // An unchanged width returns early so that a resize of the same size does not cause a full
  // update.
  if (qFuzzyCompare(width_, width)) return;
  width_ = width;
  update();
}

HomeShellModel::Face HomeShellModel::face() const {
  if (wide()) return Wide;
  switch (narrowFace(current_, serverFeatures_, callListed_)) {
    case NarrowFace::KeypadPage: return KeypadPage;
    case NarrowFace::Call: return Call;
    case NarrowFace::Section: break;
  }
  return Sections;
}

// shown() always picks from the same listing with the same arguments, so indexOf finds it.
int HomeShellModel::selectedIndex() const { return int(listedSections(wide(), serverFeatures_).indexOf(shown())); }

bool HomeShellModel::dialButton() const {
  return !wide() && showsDialButton(narrowFace(current_, serverFeatures_, callListed_), shown());
}

QString HomeShellModel::chipUsername() const {
  return session_ && session_->profile ? session_->profile->username : QString();
}

int HomeShellModel::chipAvatarVersion() const {
  return session_ && session_->profile ? int(session_->profile->avatarVersion) : 0;
}

void HomeShellModel::update() {
  logShown();
  chip_ = chipLook(status_, session_ ? session_->extension() : QString(), lines_, ownStatus_);
  sections_.setRows(sectionItems(listedSections(wide(), serverFeatures_), shown(), counts_));
  menu_.setRows(accountMenuRows(ownStatus_, lines_, status_));
  // changed is sent on every update, but the face and section signals are sent only after a real
  // change.
  emit changed();
  if (const Face now = face(); now != sentFace_) {
    sentFace_ = now;
    emit faceChanged();
  }
  if (const AppSection now = shown(); now != sentSection_) {
    sentSection_ = now;
    emit shownSectionChanged();
  }
}

void HomeShellModel::attached(state::Container &container) {
  // The chat notifications start with the home shell and live for the rest of the run.
  container.read(chatNotificationsProvider);
  // Each watcher stores its value and then refreshes everything through update().
  watch(sectionProvider, [this](AppSection section) {
    current_ = section;
    update();
  });
  watch(sessionProvider, [this](const state::AsyncValue<std::optional<PhoneSession>> &value) {
    const auto *session = value.valueOrNull();
    session_ = session ? *session : std::nullopt;
    // Server features need both an API client and a profile. A session with only one of them lists
    // no server sections.
    serverFeatures_ = session_ && session_->api && session_->profile;
    update();
  });
  watch(currentCallProvider, [this](const std::optional<CallInfo> &call) {
    callListed_ = call.has_value();
    update();
  });
  // This builds a setter for one BadgeCounts field through a pointer to member, so the four counts
  // share a single handler.
  const auto count = [this](int BadgeCounts::*field) {
    return [this, field](int value) {
      counts_.*field = value;
      update();
    };
  };
  watch(unreadVoicemailProvider, count(&BadgeCounts::unreadVoicemail));
  watch(unreadFeedbackProvider, count(&BadgeCounts::unreadFeedback));
  watch(unreadChatProvider, count(&BadgeCounts::unreadChat));
  watch(unseenMissedProvider, count(&BadgeCounts::unseenMissed));
  watch(sipStatusProvider, [this](const state::AsyncValue<SipStatus> &value) {
    const auto *status = value.valueOrNull();
    status_ = status ? std::optional(*status) : std::nullopt;
    update();
  });
  watch(linesProvider, [this](const QList<LineRegistration> &lines) {
    lines_ = lines;
    update();
  });
  watch(ownStatusProvider, [this](const state::AsyncValue<OwnStatusResult> &value) {
    const auto *status = value.valueOrNull();
    // While the own status is loading or has failed, the chip and menu show "available".
    ownStatus_ = status ? status->status : QStringLiteral("available");
    update();
  });
  // Only now may logShown write, and this update logs the first layout and section.
  following_ = true;
  update();
}

void HomeShellModel::select(int section) {
  // Without a container nothing happens. Otherwise the section provider's watcher sets current_
  // and calls update().
  if (auto *c = container()) c->notifier(sectionProvider).set(AppSection(section));
}

void HomeShellModel::selectIndex(int index) {
  const QList<AppSection> listed = listedSections(wide(), serverFeatures_);
  // Indices outside the listed sections are ignored, so a stale tab press does nothing.
  if (index >= 0 && index < listed.size()) select(int(listed.at(index)));
}

void HomeShellModel::choose(const QString &value) {
  auto *c = container();
  if (!c) return;
  static const QString statusPrefix = QStringLiteral("status:");
  if (value.startsWith(statusPrefix)) {
    const QString key = value.mid(statusPrefix.size());
    // For example "status:away" applies the key "away" in a detached task that logs any failure
    // instead of blocking the menu.
    detachTask(lcHomeShell, "status change failed", this,
               [c, key](HomeShellModel &model) { return applyStatus(*c, key, 0, &model); });
  } else if (value == QStringLiteral("profile")) {
    showProfile(*c);
  } else if (value == QStringLiteral("settings")) {
    select(int(AppSection::Settings));
  }
}

void HomeShellModel::followFrames(QQuickWindow *window) { frames_.follow(window); }

void HomeShellModel::frameShown() {
  // The call history counts as seen only when it fills the screen, in the wide face or as a narrow
  // section, and only while there are unseen missed calls. This keeps each frame from marking them
  // again.
  const bool showsRecents = shown() == AppSection::Recents && (face() == Wide || face() == Sections);
  if (showsRecents && counts_.unseenMissed > 0)
    if (auto *c = container()) c->notifier(recentsSeenProvider).markSeen();
}

}  // namespace tavu

#include "moc_home_shell_model.cpp"
