#pragma once
// A tray icon for tests: it keeps what it was given and lets the test press it and click items.

#include "platform/tray/tray_icon.h"

#include <QStringList>

namespace tavu::platform::testing {

class FakeTrayIcon final : public TrayIcon {
  Q_OBJECT
 public:
  using TrayIcon::TrayIcon;

  bool isAvailable() const override { return available; }
  void setIcon(const QString &path) override {
    icons.append(path);
    shown = true;
  }
  void setToolTip(const QString &text) override { toolTip = text; }
  void setMenu(const QList<TrayMenuItem> &items) override { menu = items; }
  void popUpMenu() override { ++menuPopUps; }
  void remove() override {
    removed = true;
    shown = false;
  }

  void press(Qt::MouseButton button) { emit pressed(button); }
  // A click on the menu item with `key`, as the tray reports it.
  void click(const QString &key) { emit itemClicked(key); }

  bool available = true;
  bool shown = false;
  bool removed = false;
  QStringList icons;  // every icon given, in order
  QString toolTip;
  QList<TrayMenuItem> menu;
  int menuPopUps = 0;
};

}  // namespace tavu::platform::testing
