#pragma once
// setup.json: the checklist items the user was already asked about, {"prompted": [names]}.
// Reading never fails (missing or malformed content is the empty set) and a failed write is
// skipped: the checklist only asks again.

#include "core/device_setup/setup_item.h"
#include "core/prefs/preference_file.h"

#include <QList>

namespace tavu {

inline constexpr char kSetupFileName[] = "setup.json";

// Every item, in checklist order, whose name the saved "prompted" list holds; unknown names are
// ignored. A file that is no object, or a "prompted" value that is not a list of texts, holds none.
QList<SetupItem> readPrompted(const PreferenceFile &file);
// Writes {"prompted": [the names, in the order given]} as the whole file.
void writePrompted(const PreferenceFile &file, const QList<SetupItem> &prompted);

}  // namespace tavu
