/*
 * Builds the text ids the bridge hands to the system call screen and reads one kind back. Sixteen
 * bytes become UUID text with the version and variant bits forced, and a missed-call notice id is
 * joined from a line id, a number and a unique id, then split again by callBackTarget.
 */
#include "features/handheld/system_call_ids.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <array>

namespace tavu {
namespace {

const QString kMissedPrefix = QStringLiteral("missed:");

}  // namespace

QString systemCallId(QByteArrayView bytes16) {
  Q_ASSERT(bytes16.size() == 16);
  QByteArray bytes = bytes16.toByteArray();
  // Byte 6 keeps its low nibble under a high nibble of 4 (the version), and byte 8 gets top bits
  // 10 (the variant), so the 17th hex digit is always 8, 9, a or b.
  bytes[6] = char((bytes[6] & 0x0F) | 0x40);
  bytes[8] = char((bytes[8] & 0x3F) | 0x80);
  const QString hex = QString::fromLatin1(bytes.toHex());
  return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20);
}

QString newSystemCallId() {
  std::array<quint32, 4> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  return systemCallId(QByteArrayView(reinterpret_cast<const char *>(words.data()), 16));
}

QString missedNoticeId(std::int64_t lineId, const QString &number, const QString &uniqueId) {
  return kMissedPrefix + QString::number(lineId) + u':' + number + u':' + uniqueId;
}

std::optional<CallBackTarget> callBackTarget(const QString &noticeId) {
  if (!noticeId.startsWith(kMissedPrefix)) return std::nullopt;
  const QString rest = noticeId.mid(kMissedPrefix.size());
  const qsizetype first = rest.indexOf(u':');
  const qsizetype last = rest.lastIndexOf(u':');
  // Two distinct colons must follow the prefix: in "missed:2:1003" first equals last, so it yields
  // none.
  if (first < 0 || last == first) return std::nullopt;
  const QString number = rest.mid(first + 1, last - first - 1);
  if (number.isEmpty()) return std::nullopt;
  bool isNumber = false;
  // A line part that fails to parse still gives a target, only without a line id.
  const qlonglong lineId = rest.left(first).toLongLong(&isNumber);
  return CallBackTarget{number, isNumber ? std::optional<std::int64_t>(lineId) : std::nullopt};
}

}  // namespace tavu
