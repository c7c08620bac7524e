/*
 * Keeps the process-wide organisation and system accent colours in one static pair, and turns a
 * profile's accent text into an opaque colour. It also picks a readable text colour for an accent
 * from its relative luminance. The getters and setters only read and write that pair; nothing here
 * chooses between the two colours.
 */
#include "core/theme/accent.h"

#include <QRegularExpression>

#include <cmath>

namespace tavu {
namespace {

struct AccentValues {
  std::optional<QColor> organization;
  std::optional<QColor> system;
};

AccentValues &accents() {
  static AccentValues values;
  return values;
}

double linear(double channel) {
  // Converts a gamma-encoded channel in 0..1 into linear light before the channels are weighted.
  return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

std::optional<QColor> parseOrganizationAccent(const std::optional<QString> &text) {
  // \z anchors at the very end, so a trailing newline fails; lower-casing first lets "#13804A"
  // match.
  static const QRegularExpression shape(QStringLiteral("^#[0-9a-f]{6}\\z"));
  const QString lower = text.value_or(QString()).toLower();
  if (!shape.match(lower).hasMatch()) return std::nullopt;
  // Text with the right shape but one of these three values still yields nothing.
  if (lower == u"#78a7ff" || lower == u"#9c95ff" || lower == u"#6a5cf6") return std::nullopt;
  // For "#13804a", 0x13804A is OR-ed with 0xFF000000, which gives a fully opaque colour.
  return QColor::fromRgb(QRgb(0xFF000000u | lower.mid(1).toUInt(nullptr, 16)));
}

double relativeLuminance(const QColor &color) {
  const QColor rgb = color.toRgb();
  return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

QColor onAccent(const QColor &color) {
  // White has luminance 1.0 and gets #14142B; pure red scores 0.2126 and gets white.
  return relativeLuminance(color) > 0.5 ? QColor::fromRgb(0xFF14142B) : QColor(Qt::white);
}

std::optional<QColor> organizationAccentColor() { return accents().organization; }
void setOrganizationAccentColor(std::optional<QColor> color) { accents().organization = color; }
std::optional<QColor> systemAccentColor() { return accents().system; }
void setSystemAccentColor(std::optional<QColor> color) { accents().system = color; }

}  // namespace tavu
