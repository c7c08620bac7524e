/*
 * Shows the program's tray icon through QSystemTrayIcon, with a separate QMenu that it opens
 * itself on a press of either mouse button. setMenu compares the new items with the last ones by
 * type and key. When they match, the existing actions keep their connections and only get new
 * labels and enabled states; otherwise rebuildMenu clears the menu and creates it again. After
 * remove destroys the icon, setIcon, setToolTip and popUpMenu do nothing.
 */
#include "platform/tray/system_tray_icon.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace tavu::platform {

namespace {
// Shape is the count plus each item's type and key; labels and disabled flags may differ between a
// and b.
bool sameShape(const QList<TrayMenuItem> &a, const QList<TrayMenuItem> &b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (a[i].type != b[i].type || a[i].key != b[i].key) return false;
  }
  return true;
}
}  // namespace

SystemTrayIcon::SystemTrayIcon(QObject *parent)
    : TrayIcon(parent), menu_(std::make_unique<QMenu>()), icon_(std::make_unique<QSystemTrayIcon>()) {
  // The menu is not the icon's context menu: every press opens it here, with either button.
  connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // Any other activation reason, such as a double click, emits nothing.
    if (reason == QSystemTrayIcon::Trigger) emit pressed(Qt::LeftButton);
    if (reason == QSystemTrayIcon::Context) emit pressed(Qt::RightButton);
  });
}

SystemTrayIcon::~SystemTrayIcon() = default;

bool SystemTrayIcon::isAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void SystemTrayIcon::setIcon(const QString &path) {
  if (!icon_) return;
  icon_->setIcon(QIcon(path));
  icon_->show();
}

void SystemTrayIcon::setToolTip(const QString &text) {
  if (icon_) icon_->setToolTip(text);
}

void SystemTrayIcon::setMenu(const QList<TrayMenuItem> &items) {
  // Index i in actions matches item i only because the shape is the same: a separator is also a
  // QAction in menu_->actions(), so the counts line up.
  if (!sameShape(items_, items)) {
    rebuildMenu(items);
    return;
  }
  const QList<QAction *> actions = menu_->actions();
  for (qsizetype i = 0; i < items.size(); ++i) {
    actions[i]->setText(items[i].label);
    actions[i]->setEnabled(!items[i].disabled);
  }
  items_ = items;
}

void SystemTrayIcon::rebuildMenu(const QList<TrayMenuItem> &items) {
  menu_->clear();
  for (const TrayMenuItem &item : items) {
    if (item.type == TrayMenuItem::Separator) {
      menu_->addSeparator();
      continue;
    }
    QAction *action = menu_->addAction(item.label);
    action->setEnabled(!item.disabled);
    const QString key = item.key;
    // The key is copied into the lambda, so a later setMenu that updates in place keeps reporting
    // it; an empty key is still emitted.
    connect(action, &QAction::triggered, this, [this, key] { emit itemClicked(key); });
  }
  items_ = items;
}

void SystemTrayIcon::popUpMenu() {
  // Checks icon_, not menu_, so after remove() the menu never opens.
  if (icon_) menu_->popup(QCursor::pos());
}

void SystemTrayIcon::remove() {
  menu_->hide();
  // menu_ stays alive; only the icon leaves the tray.
  icon_.reset();
}

}  // namespace tavu::platform

#include "moc_system_tray_icon.cpp"
