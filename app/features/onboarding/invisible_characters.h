#pragma once
// Characters that show nothing but change what a typed or pasted code or server address is: the
// bidirectional embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069, the
// Arabic letter mark U+061C), the zero-width characters and direction marks (U+200B to U+200F)
// and the byte-order mark U+FEFF. Pasted from a chat or a document they make a correct-looking
// code fail: "\u202eRK5J-44BV" shows as "VB44-J5KR".

#include <QString>

namespace tavu {

// The text with every such character removed; everything else unchanged.
QString withoutInvisibleCharacters(const QString &text);

}  // namespace tavu
