#pragma once
// Where the accent colour comes from: the system's when the user follows it, else the
// organisation's from the signed-in profile, else the palette's built-in indigo.

#include <QColor>
#include <QString>

#include <optional>

namespace tavu {

// The organisation accent of a profile: lower-cased, exactly "#" and six hexadecimal digits, and
// none of the three built-in values "#78a7ff", "#9c95ff", "#6a5cf6"; otherwise nothing.
std::optional<QColor> parseOrganizationAccent(const std::optional<QString> &text);

// The text colour on an accent: #14142B on a light colour (relative luminance above 0.5), else white.
QColor onAccent(const QColor &color);
double relativeLuminance(const QColor &color);

// Process-wide, read when the themes are built. The organisation's is set by the app's root at
// each build from the session's profile; the system's only by the system-accent controller.
std::optional<QColor> organizationAccentColor();
void setOrganizationAccentColor(std::optional<QColor> color);
std::optional<QColor> systemAccentColor();
void setSystemAccentColor(std::optional<QColor> color);

}  // namespace tavu
