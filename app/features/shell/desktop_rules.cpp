/*
 * Plain functions for the desktop shell with no shared state: each takes a call, display, session
 * or registry text and returns a decision, bounds, menu items or an asset path.
 * `callAsksForBanner` builds on `isIncomingRinging` and `isRunning`, and `trayMenu` takes its
 * second item from `trayStatusText`.
 */
#include "features/shell/desktop_rules.h"

#include "core/l10n/translation.h"

#include <QRegularExpression>

namespace tavu {

bool isIncomingRinging(const std::optional<CallInfo> &call) {
  return call && call->direction == CallDirection::incoming && call->phase == CallPhase::ringing;
}

bool isRunning(const std::optional<CallInfo> &call) { return call && call->phase != CallPhase::ended; }

bool callAsksForBanner(const std::optional<CallInfo> &previous, const std::optional<CallInfo> &next) {
  // Only the change into incoming ringing counts, so a call that stays ringing across updates does
  // not ask again.
  if (isIncomingRinging(next) && !isIncomingRinging(previous)) return true;
  // An outgoing call asks only when there was no call before; a later update of the same call has
  // a previous one and does not ask.
  return !previous && isRunning(next) && next->direction == CallDirection::outgoing;
}

QRect bannerBounds(const platform::PrimaryDisplay &display) {
  const bool hasArea = !display.visibleArea.isEmpty();
  const QPoint origin = hasArea ? display.visibleArea.topLeft() : QPoint(0, 0);
  // Example: a visible area at (0,0) of 1920x1040 gives x = 1920 - 380 - 16 = 1524 and y = 16.
  const QSize size = hasArea ? display.visibleArea.size() : display.size;
  return QRect(origin.x() + size.width() - kBannerSize.width() - kBannerInset, origin.y() + kBannerInset,
               kBannerSize.width(), kBannerSize.height());
}

// Failed and unregistered both read Offline. These texts are not translated, unlike the two tray
// actions.
QString trayStatusText(RegistrationStatus registration) {
  switch (registration) {
    case RegistrationStatus::registered: return QStringLiteral("Ready for calls");
    case RegistrationStatus::registering: return QStringLiteral("Connecting…");
    default: return QStringLiteral("Offline");
  }
}

QList<platform::TrayMenuItem> trayMenu(const std::optional<PhoneSession> &session, const SipStatus &status) {
  using Item = platform::TrayMenuItem;
  // The account and the registration are shown as built; only the two actions are translated.
  const QString header = session ? session->displayName() + QStringLiteral(" · Ext. ") + session->extension()
                                 : QStringLiteral("Tavu");
  return {
      Item{QString(), Item::Normal, header, true},
      Item{QString(), Item::Normal, trayStatusText(status.registration), true},
      Item{QString(), Item::Separator, QString(), false},
      Item{QStringLiteral("show"), Item::Normal, tavu::tr(QStringLiteral("Show Tavu")), false},
      Item{QString(), Item::Separator, QString(), false},
      Item{QStringLiteral("quit"), Item::Normal, tavu::tr(QStringLiteral("Quit Tavu")), false},
  };
}

// Only the first hex number in the output counts. Zero means dark, any other value light, and
// output without a parsable number gives no answer.
std::optional<bool> taskbarIsDarkFromRegOutput(const QString &output) {
  static const QRegularExpression number(QStringLiteral("0x([0-9a-fA-F]+)"));
  const QRegularExpressionMatch match = number.match(output);
  if (!match.hasMatch()) return std::nullopt;
  bool ok = false;
  const qulonglong value = match.captured(1).toULongLong(&ok, 16);
  if (!ok) return std::nullopt;
  return value == 0;
}

QString trayIconAsset(bool darkTaskbar) {
  return darkTaskbar ? QStringLiteral("tray/tray_dark.ico") : QStringLiteral("tray/tray.ico");
}

}  // namespace tavu
