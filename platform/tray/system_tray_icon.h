#pragma once
// TrayIcon over QSystemTrayIcon and a QMenu whose actions are kept and updated in place.

#include "platform/tray/tray_icon.h"

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace tavu::platform {

class SystemTrayIcon : public TrayIcon {
  Q_OBJECT
 public:
  explicit SystemTrayIcon(QObject *parent = nullptr);
  ~SystemTrayIcon() override;

  bool isAvailable() const override;
  void setIcon(const QString &path) override;
  void setToolTip(const QString &text) override;
  void setMenu(const QList<TrayMenuItem> &items) override;
  void popUpMenu() override;
  void remove() override;

 private:
  void rebuildMenu(const QList<TrayMenuItem> &items);

  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  QList<TrayMenuItem> items_;
};

}  // namespace tavu::platform
