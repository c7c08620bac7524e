/*
 * Stateless helpers that turn session, registration and device data into the settings rows' texts,
 * colours and select options.
 */
#include "features/settings/settings_rules.h"

#include "core/l10n/ui_text.h"

#include <QUrl>

namespace tavu {

QString accountValue(const PhoneSession &session) {
  // No profile counts as zero lines, so the extension shows; a profile with 3 lines gives "3
  // lines".
  const qsizetype lines = session.profile ? session.profile->lines.size() : 0;
  if (lines < 2) return tavu::uiText(QStringLiteral("Ext. ")) + session.extension();
  return QString::number(lines) + QStringLiteral(" lines");
}

QString connectionStatusText(RegistrationStatus registration) {
  switch (registration) {
    case RegistrationStatus::unregistered: return tavu::uiText(QStringLiteral("Offline"));
    case RegistrationStatus::registering: return tavu::uiText(QStringLiteral("Connecting…"));
    case RegistrationStatus::registered: return tavu::uiText(QStringLiteral("Ready for calls"));
    // failed falls through to the final return, as does any value not listed.
    case RegistrationStatus::failed: break;
  }
  return tavu::uiText(QStringLiteral("Failed"));
}

QColor connectionStatusColor(RegistrationStatus registration) {
  switch (registration) {
    case RegistrationStatus::registered: return QColor(0x13, 0x80, 0x4A);
    case RegistrationStatus::registering: return QColor(0xFF, 0xB4, 0x3A);
    // unregistered, failed and any other value take the final colour.
    default: break;
  }
  return QColor(0xD2, 0x3B, 0x3B);
}

QString serverHost(const QString &address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  return url.isValid() ? url.host() : QString();
}

QList<SelectOption> deviceOptions(const QList<MediaDevice> &devices, const QString &kind) {
  QList<SelectOption> options;
  for (const MediaDevice &device : devices) {
    if (device.kind != kind) continue;
    const QString label = device.label.isEmpty() ? device.id : device.label;
    // Example: "default" labelled "Mic" and then "abc" labelled "Mic" give one option "Mic" with
    // the value "abc". Two real devices with the same label keep the first one's id.
    auto held = std::find_if(options.begin(), options.end(), [&](const SelectOption &o) { return o.label == label; });
    if (held == options.end())
      options.append({device.id, label});
    else if (held->value.toString() == QLatin1String("default"))
      held->value = device.id;
  }
  return options;
}

QString deviceToSelect(const std::optional<QString> &choice, const QList<MediaDevice> &devices, const QString &kind) {
  // An explicit choice is passed through unchanged, even when the device is no longer listed.
  if (choice) return *choice;
  const bool listsDefault = std::any_of(devices.begin(), devices.end(), [&](const MediaDevice &d) {
    return d.kind == kind && d.id == QLatin1String("default");
  });
  return listsDefault ? QStringLiteral("default") : QString();
}

}  // namespace tavu
