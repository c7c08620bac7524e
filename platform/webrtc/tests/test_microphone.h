#pragma once
// A live test microphone (a sine, as toneSource) that starts the way real devices can: at once;
// only once the test lets it, as a device slow to open (its streaming thread waits before its
// first buffer); or stalling on its first start, as a sound server's source can (its streaming
// thread stops before any buffer, without an error), and sending its tone once started again.

#include <memory>

typedef struct _GstElement GstElement;

namespace tavu::media::testing {

enum class MicrophoneStart { Prompt, WhenReleased, StallsOnce };

class TestMicrophone {
 public:
  TestMicrophone(double hz, MicrophoneStart start);
  ~TestMicrophone();
  TestMicrophone(const TestMicrophone &) = delete;
  TestMicrophone &operator=(const TestMicrophone &) = delete;

  // The element for a session (one at a time); it shares this microphone's state.
  GstElement *element();

  int starts() const;    // how often the element was started (each restart is one more)
  bool waiting() const;  // its streaming thread waits for release()
  bool stalled() const;  // its first start has stopped
  void release();        // lets a WhenReleased microphone send

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tavu::media::testing
