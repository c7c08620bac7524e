#pragma once
// The program's icon in the system tray: a picture, a tooltip and a context menu of plain items.
// The real one is QSystemTrayIcon with a QMenu (system_tray_icon.h); tests use testing::FakeTrayIcon.

#include <QList>
#include <QObject>
#include <QString>

namespace tavu::platform {

struct TrayMenuItem {
  enum Type { Normal, Separator };
  QString key;  // reported by itemClicked(); empty for items that do nothing
  Type type = Normal;
  QString label;
  bool disabled = false;

  bool operator==(const TrayMenuItem &) const = default;
};

class TrayIcon : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~TrayIcon() override = default;

  // Whether the desktop has a tray to show the icon in at all.
  virtual bool isAvailable() const = 0;
  // Shows the icon (again) with the picture in the file at `path`.
  virtual void setIcon(const QString &path) = 0;
  virtual void setToolTip(const QString &text) = 0;
  // The context menu; a menu of the same shape is updated in place.
  virtual void setMenu(const QList<TrayMenuItem> &items) = 0;
  // Opens the context menu where the pointer is.
  virtual void popUpMenu() = 0;
  // Takes the icon off the tray for good.
  virtual void remove() = 0;

 signals:
  void pressed(Qt::MouseButton button);
  void itemClicked(const QString &key);
};

}  // namespace tavu::platform
