#pragma once
// An English UI text that is handed on as it stands and translated where it shows: a text a
// view-model gives to QML, a form's error, the message of a failure the user reads. Write every
// such text as `tavu::uiText(QStringLiteral("..."))`: the translation check finds these as it finds
// the texts given to tavu::tr, so each has its Persian form.

#include <QString>

namespace tavu {

inline QString uiText(QString english) { return english; }

}  // namespace tavu
