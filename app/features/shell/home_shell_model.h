#pragma once
// The home shell's view-model: which sections are listed and which is shown for the window's
// width and the session, what fills a narrow window, the badges, the account chip and its menu,
// and every switch of section the shell makes. Showing the call history marks its missed calls
// seen once the frame that shows it is drawn (frameShown).

#include "core/navigation/app_section.h"
#include "core/session/active_line.h"
#include "core/session/phone_session.h"
#include "core/sip/sip_status.h"
#include "core/widgets/row_list.h"
#include "features/shell/account_look.h"
#include "features/shell/frame_watch.h"
#include "features/shell/home_sections.h"
#include "platform/state/state.h"

#include <QColor>
#include <QQuickWindow>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavu {

// One item of the sidebar or the tab bar.
struct SectionItem {
  AppSection section = AppSection::Recents;
  QString label;  // English
  QString icon;   // an asset name
  int badge = 0;
  bool selected = false;
  bool operator==(const SectionItem &) const = default;
};
// The listed sections with their badges, the shown one selected.
QList<SectionItem> sectionItems(const QList<AppSection> &listed, AppSection shown, const BadgeCounts &counts);

class HomeShellModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT

 public:
  // What the shell lays out: the wide row, or in a narrow window the keypad page, the call, or a
  // section above the tab bar.
  enum Face { Wide, KeypadPage, Call, Sections };
  Q_ENUM(Face)
  // The kinds of the account menu's rows.
  enum MenuKind {
    MenuStatus = AccountMenuRow::Status,
    MenuDivider = AccountMenuRow::Divider,
    MenuLine = AccountMenuRow::Line,
    MenuAction = AccountMenuRow::Action
  };
  Q_ENUM(MenuKind)

  // The width the shell has (QML sets it); from kWideShellFrom on the layout is wide.
  Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed)
  // The face and the shown section have signals of their own, sent only when they change: the
  // screen built for a new value may change a badge or a count at once, and that must not ask
  // the layout's bindings for the value they are still setting.
  Q_PROPERTY(Face face READ face NOTIFY faceChanged)
  // The shown section (an AppSection) and its place among the listed ones.
  Q_PROPERTY(int shownSection READ shownSectionValue NOTIFY shownSectionChanged)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
  // The shown section's label (English) and icon (an asset name).
  Q_PROPERTY(bool dialButton READ dialButton NOTIFY changed)
  // Roles: section, label, icon, badge, selected.
  Q_PROPERTY(QAbstractItemModel *sections READ sections CONSTANT)
  // The account chip (wide layout, while a session exists).
  Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
  Q_PROPERTY(QString chipName READ chipName NOTIFY changed)
  Q_PROPERTY(QString chipUsername READ chipUsername NOTIFY changed)
  Q_PROPERTY(int chipAvatarVersion READ chipAvatarVersion NOTIFY changed)
  Q_PROPERTY(QColor chipColor READ chipColor NOTIFY changed)
  Q_PROPERTY(QString chipDetail READ chipDetail NOTIFY changed)
  // Roles: kind (AccountMenuRow::Kind), value, title, subtitle, trailing, color, checked, selectable.
  Q_PROPERTY(QAbstractItemModel *accountMenu READ accountMenu CONSTANT)

  explicit HomeShellModel(QObject *parent = nullptr);

  qreal availableWidth() const { return width_; }
  void setAvailableWidth(qreal width);
  bool wide() const { return width_ >= kWideShellFrom; }
  Face face() const;
  AppSection shown() const { return shownSection(current_, wide(), serverFeatures_); }
  int shownSectionValue() const { return int(shown()); }
  int selectedIndex() const;
  bool dialButton() const;
  RowList<SectionItem> *sections() { return &sections_; }
  bool hasSession() const { return session_.has_value(); }
  QString chipName() const { return session_ ? session_->displayName() : QString(); }
  QString chipUsername() const;
  int chipAvatarVersion() const;
  QColor chipColor() const { return chip_.color; }
  QString chipDetail() const { return chip_.detail(); }
  RowList<AccountMenuRow> *accountMenu() { return &menu_; }

  // Switches to the section (an AppSection), as the sidebar, the tab bar and the dial button do.
  Q_INVOKABLE void select(int section);
  // Switches to the listed section at `index`, as a tab of the tab bar does.
  Q_INVOKABLE void selectIndex(int index);
  // The keypad page's Back: the call history.
  Q_INVOKABLE void back() { select(int(AppSection::Recents)); }
  // What the account menu closed with: "status:<key>" sets the own status, "profile" asks for the
  // profile, "settings" shows the settings. Anything else does nothing.
  Q_INVOKABLE void choose(const QString &value);
  // A frame of the shell is on screen: while it shows the call history, its missed calls are seen.
  Q_INVOKABLE void frameShown();
  // Calls frameShown after every frame the window draws (QML hands it the shell's window).
  Q_INVOKABLE void followFrames(QQuickWindow *window);

 signals:
  void changed();
  void faceChanged();
  void shownSectionChanged();

 protected:
  void attached(state::Container &container) override;

 private:
  void update();
  void logShown();

  FrameWatch frames_{this, [this] { frameShown(); }};
  qreal width_ = 0;
  AppSection current_ = AppSection::Recents;
  std::optional<PhoneSession> session_;
  bool serverFeatures_ = false;
  bool callListed_ = false;
  BadgeCounts counts_;
  std::optional<SipStatus> status_;
  QList<LineRegistration> lines_;
  QString ownStatus_ = QStringLiteral("available");
  ChipLook chip_;
  RowList<SectionItem> sections_;
  RowList<AccountMenuRow> menu_;
  bool following_ = false;  // every provider is watched
  QString loggedLayout_, loggedSection_;
  Face sentFace_ = Sections;
  AppSection sentSection_ = AppSection::Recents;
};

}  // namespace tavu
