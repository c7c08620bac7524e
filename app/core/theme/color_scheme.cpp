/*
 * Reports whether the system prefers light or dark, and signals each change. On Windows the
 * registry's AppsUseLightTheme value is read once, when the single PlatformColorScheme is built.
 * On other systems the desktop portal's color-scheme setting is read asynchronously and then
 * followed through the portal's SettingChanged signal. Both paths go through update(), which emits
 * changed() only when the brightness actually differs, so watchers never hear a repeated value.
 */
#include "core/theme/color_scheme.h"


#ifdef Q_OS_WIN
#include <QSettings>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#endif

namespace tavu {

std::optional<Brightness> brightnessFromAppsUseLightTheme(const QVariant &value) {
  bool ok = false;
  // ok stays false for values that don't convert to a number, so text such as "blue" yields
  // nothing, the same as a missing value.
  const qlonglong number = value.toLongLong(&ok);
  if (!value.isValid() || !ok) return std::nullopt;
  return number == 0 ? Brightness::dark : Brightness::light;
}

// Only 1 reads as dark; every other value, including ones the portal may add, reads as light.
Brightness brightnessFromPortalScheme(uint value) { return value == 1 ? Brightness::dark : Brightness::light; }

namespace {

class PlatformColorScheme : public SystemColorScheme {
  Q_OBJECT
 public:
  PlatformColorScheme() {
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    // A missing or non-numeric value keeps the light default.
    brightness_ = brightnessFromAppsUseLightTheme(personalize.value(QStringLiteral("AppsUseLightTheme")))
                      .value_or(Brightness::light);
#else
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the scheme stays light and never emits changed().
    if (!bus.isConnected()) return;
    // The string-based SLOT form has to match onSettingChanged's signature exactly, or the signal
    // is never delivered.
    bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
                QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // The call fails after two seconds without a reply; the watcher is parented to the scheme and
    // deletes itself once finished.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
      w->deleteLater();
      const QDBusMessage reply = w->reply();
      if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
      QVariant value = reply.arguments().first();
      while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
      if (value.canConvert<uint>()) update(brightnessFromPortalScheme(value.toUInt()));
    });
#endif
  }

  Brightness brightness() const override { return brightness_; }

 private slots:
#ifndef Q_OS_WIN
  void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value) {
    if (group == u"org.freedesktop.appearance" && key == u"color-scheme") {
      update(brightnessFromPortalScheme(value.variant().toUInt()));
    }
  }
#endif

 private:
  void update(Brightness brightness) {
    if (brightness == brightness_) return;
    brightness_ = brightness;
    emit changed();
  }

  Brightness brightness_ = Brightness::light;
};

}  // namespace

SystemColorScheme *systemColorScheme() {
  // Built on the first call and never deleted, so every caller shares one instance and its
  // connections for the program's life.
  static PlatformColorScheme *scheme = new PlatformColorScheme;
  return scheme;
}

}  // namespace tavu

#include "color_scheme.moc"

#include "moc_color_scheme.cpp"
