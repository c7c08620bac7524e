/*
 * Exposes kKeypadKeys to QML as a flat list model with character and letters roles.
 */
#include "core/call_ui/keypad_keys.h"

#include <iterator>

namespace tavu {

int KeypadKeys::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(std::size(kKeypadKeys)); }

QVariant KeypadKeys::data(const QModelIndex &index, int role) const {
  // Rejects invalid, out-of-range or child indexes before kKeypadKeys is indexed.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const KeypadKey &key = kKeypadKeys[index.row()];
  switch (role) {
    // DisplayRole also gives the character, so plain views show the key.
    case Qt::DisplayRole:
    case CharacterRole: return QString::fromUtf16(key.character);
    case LettersRole: return QString::fromUtf16(key.letters);
    default: return {};
  }
}

QHash<int, QByteArray> KeypadKeys::roleNames() const {
  return {{CharacterRole, "character"}, {LettersRole, "letters"}};
}

}  // namespace tavu

#include "moc_keypad_keys.cpp"
