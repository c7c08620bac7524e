#pragma once
// Reads the body of the server's event stream as it arrives, in chunks of any size: UTF-8 text
// split into lines ("\n", "\r\n" or "\r", also when a line end or a character is split across
// chunks). Only two kinds of line count: "id: " sets the last event id, "event: " sets the pending
// event name; an empty line emits the pending name (if any) and clears it. Every other line is
// ignored. Malformed UTF-8 and a line longer than the limit end the stream as failed: what came
// before the fault still counts, nothing after it.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tavu {

class EventStreamParser {
 public:
  // Longer lines are not kept in memory: the connection is taken as broken.
  static constexpr qsizetype kMaxLineLength = 1024 * 1024;

  enum class Fault { none, malformedText, lineTooLong };

  struct Result {
    QStringList events;            // emitted names, in order
    std::optional<QString> lastId; // the last id line seen in this chunk
    Fault fault = Fault::none;     // set once, with the chunk that caused it
  };

  explicit EventStreamParser(qsizetype maxLineLength = kMaxLineLength) : maxLineLength_(maxLineLength) {}

  // After a fault every further chunk gives nothing.
  Result feed(QByteArrayView bytes);
  Fault fault() const { return fault_; }

 private:
  void addCodePoint(char32_t codePoint, Result &result);
  void endLine(Result &result);

  qsizetype maxLineLength_;
  Fault fault_ = Fault::none;
  QString line_;
  bool afterCr_ = false;
  std::optional<QString> pending_;
  // The UTF-8 sequence being read: the code point so far, bytes still to come, its lowest value.
  char32_t partial_ = 0;
  int missing_ = 0;
  char32_t minimum_ = 0;
};

}  // namespace tavu
