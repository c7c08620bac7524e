/*
 * Registers three font files from a folder with Qt's font database and returns the family names
 * they add. A missing or unloadable file is logged and skipped, so the list can be shorter or
 * empty.
 */
#include "core/theme/app_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFonts, "tavu.theme.fonts")

namespace tavu {

QStringList loadAppFonts(const QString &fontsFolder) {
  static const char *const kFiles[] = {"Inter-Variable.ttf", "Vazirmatn-Variable.ttf", "VazirmatnRD-Variable.ttf"};
  QStringList families;
  for (const char *name : kFiles) {
    const QString path = QDir(fontsFolder).filePath(QString::fromLatin1(name));
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
      qCWarning(lcFonts) << "cannot load" << path;
      continue;
    }
    families += QFontDatabase::applicationFontFamilies(id);
  }
  // Requests for these family names resolve to the bundled families.
  QFont::insertSubstitution(QStringLiteral("YekanBakh"), QStringLiteral("Vazirmatn"));
  QFont::insertSubstitution(QStringLiteral("Modam"), QStringLiteral("Vazirmatn RD"));
  // Files can report the same family, so each name is kept once.
  families.removeDuplicates();
  return families;
}

}  // namespace tavu
