#pragma once
// The sections of the home shell, in the order they are offered.

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavu {
namespace app_section {
Q_NAMESPACE
QML_NAMED_ELEMENT(AppSection)

enum class AppSection { Keypad, Recents, Contacts, Voicemail, Settings };
Q_ENUM_NS(AppSection)

}  // namespace app_section

using app_section::AppSection;

// The English label of the section ("Calls" for the call history, "Inbox" for voicemail).
QString sectionLabel(AppSection section);

}  // namespace tavu
