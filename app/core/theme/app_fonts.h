#pragma once
// The UI's fonts, loaded from the program's assets at start-up under the family names the theme
// uses: "Inter" (English), "Vazirmatn", and the two Persian names of the theme mapped onto open
// fonts: "YekanBakh" (text and digits) onto Vazirmatn, "Modam" (headings, menu labels) onto its
// round-dot cut "Vazirmatn RD".

#include <QString>
#include <QStringList>

namespace tavu {

// Loads the font files of `fontsFolder` and adds the family mapping; returns the families that
// were loaded. Missing files are logged and skipped (the system's fonts stand in).
QStringList loadAppFonts(const QString &fontsFolder);

}  // namespace tavu
