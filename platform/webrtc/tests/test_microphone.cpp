// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/base/gstbasesrc.h>
#include <gst/gst.h>

#include "platform/webrtc/tests/test_microphone.h"

#include <condition_variable>
#include <mutex>

namespace tavu::media::testing {

// Shared by the TestMicrophone and every element it made, so either side may outlive the other;
// the mutex guards all counters and flags, and wake rouses a streaming thread held in create.
struct TestMicrophone::State {
  double hz;
  MicrophoneStart start;
  std::mutex mutex;
  std::condition_variable wake;
  int starts = 0;
  bool waiting = false;
  bool released = false;
  bool flushing = false;
  bool stalled = false;
};

namespace {

using State = TestMicrophone::State;

// Set in class_init, so the overrides below can chain to the sine source's own start, create and
// unlock methods.
GstBaseSrcClass *parentClass = nullptr;

// Works only on elements made by element(), which stores a heap shared_ptr under this key.
State &stateOf(GstBaseSrc *src) {
  return *static_cast<std::shared_ptr<State> *>(g_object_get_data(G_OBJECT(src), "tavu-microphone"))->get();
}

gboolean start(GstBaseSrc *src) {
  State &s = stateOf(src);
  {
    std::lock_guard lock(s.mutex);
    ++s.starts;
  }
  return parentClass->start(src);
}

GstFlowReturn create(GstBaseSrc *src, guint64 offset, guint size, GstBuffer **buffer) {
  State &s = stateOf(src);
  {
    std::unique_lock lock(s.mutex);
    // The stall happens once: stalled stays true, so after a restart create goes straight to the
    // sine source.
    if (s.start == MicrophoneStart::StallsOnce && !s.stalled) {
      s.stalled = true;  // the streaming thread pauses on this without a message
      return GST_FLOW_FLUSHING;
    }
    if (s.start == MicrophoneStart::WhenReleased && !s.released) {
      s.waiting = true;
      // The wait ends on release() or on unlock; if only flushing woke it, FLUSHING lets the base
      // class stop the thread without a buffer.
      s.wake.wait(lock, [&] { return s.released || s.flushing; });
      s.waiting = false;
      if (!s.released) return GST_FLOW_FLUSHING;
    }
  }
  return parentClass->create(src, offset, size, buffer);
}

gboolean unlock(GstBaseSrc *src) {
  State &s = stateOf(src);
  {
    std::lock_guard lock(s.mutex);
    // Set under the lock before notifying, so a waiter that checks its predicate cannot miss it.
    s.flushing = true;
  }
  s.wake.notify_all();
  return parentClass->unlock ? parentClass->unlock(src) : TRUE;
}

gboolean unlockStop(GstBaseSrc *src) {
  State &s = stateOf(src);
  {
    std::lock_guard lock(s.mutex);
    // Cleared so that the next create after a restart can wait for release again.
    s.flushing = false;
  }
  return parentClass->unlock_stop ? parentClass->unlock_stop(src) : TRUE;
}

// A subclass of the sine source, made at run time: its own type is not in a public header.
GType microphoneType() {
  // A function-local static, so the type is registered once per process, whatever the number of
  // elements.
  static const GType type = [] {
    GstElement *probe = gst_element_factory_make("audiotestsrc", nullptr);
    const GType parent = G_OBJECT_TYPE(probe);
    gst_object_unref(probe);
    GTypeQuery query;
    g_type_query(parent, &query);
    GTypeInfo info{};
    // The subclass adds no fields, so the class and instance sizes are the parent's.
    info.class_size = guint16(query.class_size);
    info.instance_size = guint16(query.instance_size);
    info.class_init = [](gpointer klass, gpointer) {
      parentClass = GST_BASE_SRC_CLASS(g_type_class_peek_parent(klass));
      auto *base = GST_BASE_SRC_CLASS(klass);
      base->start = start;
      base->create = create;
      base->unlock = unlock;
      base->unlock_stop = unlockStop;
    };
    return g_type_register_static(parent, "TavuTestMicrophone", &info, GTypeFlags(0));
  }();
  return type;
}

}  // namespace

TestMicrophone::TestMicrophone(double hz, MicrophoneStart start) : state_(std::make_shared<State>()) {
  state_->hz = hz;
  state_->start = start;
}

TestMicrophone::~TestMicrophone() = default;

GstElement *TestMicrophone::element() {
  GstElement *src = GST_ELEMENT(g_object_new(microphoneType(), nullptr));
  g_object_set(src, "is-live", TRUE, "freq", state_->hz, "volume", 0.3, nullptr);
  // Each element holds its own reference, dropped when the element is finalized, so the state
  // lives as long as either owner.
  g_object_set_data_full(G_OBJECT(src), "tavu-microphone", new std::shared_ptr<State>(state_),
                         [](gpointer data) { delete static_cast<std::shared_ptr<State> *>(data); });
  return src;
}

int TestMicrophone::starts() const {
  std::lock_guard lock(state_->mutex);
  return state_->starts;
}

bool TestMicrophone::waiting() const {
  std::lock_guard lock(state_->mutex);
  return state_->waiting;
}

bool TestMicrophone::stalled() const {
  std::lock_guard lock(state_->mutex);
  return state_->stalled;
}

void TestMicrophone::release() {
  {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
  }
  state_->wake.notify_all();
}

}  // namespace tavu::media::testing
