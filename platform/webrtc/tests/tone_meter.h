#pragma once
// Test ear: an appsink that the test polls on its own loop; tells whether a tone of a given
// frequency is heard (level and full swings of the wave over the last 200 ms received).

#include <QElapsedTimer>
#include <QString>
#include <QVector>

#include <optional>

typedef struct _GstElement GstElement;

namespace tavu::media::testing {

class ToneMeter {
 public:
  ToneMeter();
  ~ToneMeter();
  ToneMeter(const ToneMeter &) = delete;
  ToneMeter &operator=(const ToneMeter &) = delete;

  // A new sink for a pipeline (the meter keeps a reference of its own, the bin takes another;
  // one element per meter); forgets what the previous one heard.
  GstElement *element();

  void poll();
  double level();                  // RMS of the last window, 0..1
  std::optional<double> frequency();  // from the swings of the wave, none when too quiet
  bool hears(double hz, double tolerance = 0.06);
  bool silent();  // audio arrives but carries no tone
  qint64 samplesSeen() const { return total_; }
  // What the meter hears now, for the message of a failed check.
  QString describe();

 private:
  GstElement *sink_ = nullptr;
  QVector<qint16> window_;
  qint64 total_ = 0;
};

// A live sine source for a call's microphone.
GstElement *toneSource(double hz);

}  // namespace tavu::media::testing
