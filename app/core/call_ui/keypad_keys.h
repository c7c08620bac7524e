#pragma once
// The twelve keys of the keypad in rows of three, each with the letters shown under it.

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tavu {

struct KeypadKey {
  const char16_t *character;
  const char16_t *letters;
};

inline constexpr KeypadKey kKeypadKeys[] = {
    {u"1", u""},    {u"2", u"ABC"}, {u"3", u"DEF"},  {u"4", u"GHI"}, {u"5", u"JKL"}, {u"6", u"MNO"},
    {u"7", u"PQRS"}, {u"8", u"TUV"}, {u"9", u"WXYZ"}, {u"*", u""},    {u"0", u"+"},   {u"#", u""},
};

class KeypadKeys : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT

 public:
  enum Role { CharacterRole = Qt::UserRole + 1, LettersRole };

  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
};

}  // namespace tavu
