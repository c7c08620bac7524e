/*
 * Turns raw chunks into event names in three layers. Bytes are decoded as UTF-8, and a partial
 * sequence is kept across chunks in partial_, missing_ and minimum_. Code points build line_, and
 * a line end hands it to endLine, which records ids and pending names. State persists between feed
 * calls, so a character or line split over chunks joins up. The first fault ends all further
 * decoding.
 */
#include "core/api/event_stream_parser.h"

namespace tavu {
namespace {

const QString kIdPrefix = QStringLiteral("id: ");
const QString kEventPrefix = QStringLiteral("event: ");

}  // namespace

EventStreamParser::Result EventStreamParser::feed(QByteArrayView bytes) {
  Result result;
  for (const char c : bytes) {
    if (fault_ != Fault::none) break;
    const auto byte = static_cast<unsigned char>(c);
    if (missing_ > 0) {
      // Every continuation byte must have the form 10xxxxxx.
      if ((byte & 0xC0) != 0x80) {
        fault_ = Fault::malformedText;
        break;
      }
      partial_ = (partial_ << 6) | (byte & 0x3F);
      if (--missing_ == 0) {
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8.
        if (partial_ < minimum_ || (partial_ >= 0xD800 && partial_ <= 0xDFFF) || partial_ > 0x10FFFF) {
          fault_ = Fault::malformedText;
          break;
        }
        addCodePoint(partial_, result);
      }
      continue;
    }
    if (byte < 0x80) {
      addCodePoint(byte, result);
    } else if ((byte & 0xE0) == 0xC0) {
      partial_ = byte & 0x1F, missing_ = 1, minimum_ = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
      partial_ = byte & 0x0F, missing_ = 2, minimum_ = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
      partial_ = byte & 0x07, missing_ = 3, minimum_ = 0x10000;
    } else {
      // A stray continuation byte or any byte from F8 up is never a valid start.
      fault_ = Fault::malformedText;
    }
  }
  result.fault = fault_;
  return result;
}

void EventStreamParser::addCodePoint(char32_t codePoint, Result &result) {
  // afterCr_ survives across chunks, so a "\r" ending one chunk and a "\n" starting the next make
  // one line end.
  if (afterCr_) {
    afterCr_ = false;
    if (codePoint == U'\n') return;  // the second half of "\r\n"
  }
  if (codePoint == U'\r' || codePoint == U'\n') {
    afterCr_ = codePoint == U'\r';
    endLine(result);
    return;
  }
  // The limit counts UTF-16 units. The line is dropped, and the feed loop stops at its next byte.
  if (line_.size() >= maxLineLength_) {
    fault_ = Fault::lineTooLong;
    line_.clear();
    return;
  }
  if (QChar::requiresSurrogates(codePoint)) {
    line_ += QChar(QChar::highSurrogate(codePoint));
    line_ += QChar(QChar::lowSurrogate(codePoint));
  } else {
    line_ += QChar(char16_t(codePoint));
  }
}

void EventStreamParser::endLine(Result &result) {
  if (line_.isEmpty()) {
    // Only the first empty line after an event line emits it; further blank lines emit nothing.
    // Prefixes need the space, so "id:5" is ignored.
    if (pending_) result.events.append(*std::exchange(pending_, std::nullopt));
  } else if (line_.startsWith(kIdPrefix)) {
    result.lastId = line_.mid(kIdPrefix.size());
  } else if (line_.startsWith(kEventPrefix)) {
    pending_ = line_.mid(kEventPrefix.size());
  }
  line_.clear();
}

}  // namespace tavu
