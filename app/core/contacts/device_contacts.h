#pragma once
// A read-only view of the device's own address book by phone number, used to put a name to a
// number the directory does not know. The desktop build has no address book: loading gives the
// empty view, so every lookup finds nothing and callers fall back to their other names.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavu {

struct DeviceContact {
  QString name;
  // The address book's own id of the entry; kept for the handheld flavour, read by no desktop code.
  QString id;

  bool operator==(const DeviceContact &) const = default;
};

class DeviceContacts {
 public:
  DeviceContacts() = default;
  explicit DeviceContacts(QHash<QString, DeviceContact> byKey) : byKey_(std::move(byKey)) {}

  static const DeviceContacts &empty();
  // The device's address book; always the empty view in the desktop build.
  static DeviceContacts load();

  // The entry stored under the number's key; null without a key or entry.
  const DeviceContact *find(const QString &number) const;

  // The lookup key of a number: its digits (Persian and Arabic-Indic digits read as ASCII), the
  // last ten of them when there are more; none without any digit.
  static std::optional<QString> _key(const QString &number);

  bool isEmpty() const { return byKey_.isEmpty(); }
  bool operator==(const DeviceContacts &) const = default;

 private:
  QHash<QString, DeviceContact> byKey_;
};

// Names by number that fall back to the address book: reading a number gives the own map's name,
// else the address book's; writing and removing change only the own map.
class ContactNames {
 public:
  ContactNames(QHash<QString, QString> own, DeviceContacts contacts)
      : own_(std::move(own)), contacts_(std::move(contacts)) {}

  std::optional<QString> value(const QString &number) const;
  void insert(const QString &number, const QString &name) { own_.insert(number, name); }
  void remove(const QString &number) { own_.remove(number); }
  QStringList keys() const { return own_.keys(); }
  bool contains(const QString &number) const { return own_.contains(number); }

 private:
  QHash<QString, QString> own_;
  DeviceContacts contacts_;
};

ContactNames withDeviceContacts(QHash<QString, QString> names, DeviceContacts contacts);

}  // namespace tavu
