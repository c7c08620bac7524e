#pragma once
// The English-to-Persian dictionary of the UI texts: complete texts, looked up by exact,
// case-sensitive equality. A constant table, built once and never changed while the program runs.

#include <QHash>
#include <QString>

#include <span>

namespace tavu {

struct DictionaryEntry {
  const char16_t *english;
  const char16_t *persian;
};

const QHash<QString, QString> &persianDictionary();

// The rows as they are written, in order (repeated keys would show here, not in the hash).
std::span<const DictionaryEntry> persianDictionaryEntries();

}  // namespace tavu
