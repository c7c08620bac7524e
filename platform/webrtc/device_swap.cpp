// A device chosen during a call takes the old one's place in the running pipeline, without a
// new offer: the microphone at once (its own thread stops with it), the speaker once the
// playback chain is held still in front of it (the speaker plays on a thread of its own, so the
// mixer still pushes when the speaker has stopped). A microphone or a speaker that stopped (its
// device went away) is replaced by the system's default the same way.

// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>

#include "platform/webrtc/audio_devices.h"
#include "platform/webrtc/media_chains.h"
#include "platform/webrtc/session_hook.h"
#include "platform/webrtc/webrtc_media_session.h"

#include <utility>

namespace tavu::media {

using sipua::MediaError;

void WebRtcMediaSession::replaceSource(bool systemDefault) {
  if (phase_ == Phase::Closed || !source_ || !send_.sourceNext) return;
  // A chosen device gone while the call was already on the default changes nothing.
  if (!systemDefault && options_.devices->inputInUse() == sourceDevice_) return;
  const QString previous = sourceDevice_;
  GstElement *next = nullptr;
  try {
    next = makeSourceElement(systemDefault);
  } catch (const MediaError &e) {
    sourceDevice_ = previous;
    qCWarning(lcMedia) << "no element for the chosen microphone:" << e.what();
    if (systemDefault) fail(e.cause(), QString::fromStdString(e.what()));
    return;
  }
  addHeld(pipeline_.get(), next);
  // The new device opens before the old one goes; one that cannot open leaves the call as it
  // was, unless the old one has stopped already.
  if (gst_element_set_state(next, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
    sourceDevice_ = previous;
    gst_element_set_state(next, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(pipeline_.get()), next);
    if (systemDefault) {
      fail(QStringLiteral("User Denied Media Access"), QStringLiteral("the default microphone did not open"));
      return;
    }
    qCWarning(lcMedia) << "the chosen microphone did not open; keeping the one in use";
    return;
  }
  GstElement *old = source_;
  source_ = next;
  gst_element_set_locked_state(old, TRUE);
  gst_element_set_state(old, GST_STATE_NULL);  // joins its streaming thread
  gst_bin_remove(GST_BIN(pipeline_.get()), old);  // unlinks and releases it
  if (!gst_element_link(next, send_.sourceNext)) {
    fail(kWebRtcError, QStringLiteral("cannot link the chosen microphone"));
    return;
  }
  microphone_.watch(next, true);
  syncChain({next});
  qCInfo(lcMedia) << "microphone switched";
}

void WebRtcMediaSession::replaceSink(bool systemDefault) {
  if (phase_ == Phase::Closed || !sink_ || !play_.feed) return;
  if (systemDefault) sinkToDefault_ = true;
  if (sinkBlock_) return;  // a swap under way takes the newest choice
  // A chosen device gone while the call was already on the default changes nothing.
  if (!sinkToDefault_ && options_.devices && !options_.makeSink && options_.devices->outputInUse() == sinkDevice_)
    return;
  // The mixer pushes all the time (its silent input sees to that), so the probe fires within
  // one buffer; the streaming thread only posts and then waits in the probe until the loop has
  // put the new sink in place.
  GstPad *pad = gst_element_get_static_pad(play_.feed, "src");
  sinkBlock_ = gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_BLOCK_DOWNSTREAM,
      [](GstPad *, GstPadProbeInfo *, gpointer data) {
        auto *hook = static_cast<Hook *>(data);
        if (hook->id == 0) {  // only the thread that pushes on this pad gets here
          hook->id = 1;
          WebRtcMediaSession *s = hook->session;
          hook->relay->post([s] { s->finishSinkSwap(); });
        }
        return GST_PAD_PROBE_OK;
      },
      new Hook{relay_, this}, freeHookNotify);
  gst_object_unref(pad);
}

void WebRtcMediaSession::finishSinkSwap() {
  if (phase_ == Phase::Closed || !sinkBlock_) return;
  GstPad *pad = gst_element_get_static_pad(play_.feed, "src");
  GstElement *next = nullptr;
  const QString previous = sinkDevice_;
  try {
    next = makeSinkElement(std::exchange(sinkToDefault_, false));
  } catch (const MediaError &e) {
    sinkDevice_ = previous;
    qCWarning(lcMedia) << "no element for the chosen speaker:" << e.what();
  }
  if (next) {
    GstElement *old = sink_;
    sink_ = next;
    gst_element_set_locked_state(old, TRUE);
    gst_element_set_state(old, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(pipeline_.get()), old);
    // The new sink joins a pipeline that is already playing: it must not take the pipeline
    // back through pre-roll.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(next), "async"))
      g_object_set(next, "async", FALSE, nullptr);
    else if (GST_IS_BIN(next))
      g_object_set(next, "async-handling", TRUE, nullptr);
    addHeld(pipeline_.get(), next);
    if (!gst_element_link(play_.feed, next)) {
      gst_pad_remove_probe(pad, sinkBlock_);
      gst_object_unref(pad);
      sinkBlock_ = 0;
      fail(kWebRtcError, QStringLiteral("cannot link the chosen speaker"));
      return;
    }
    syncChain({next});
  }
  gst_pad_remove_probe(pad, sinkBlock_);
  gst_object_unref(pad);
  sinkBlock_ = 0;
  // The new sink learns the pipeline's latency, or it would play every buffer late.
  gst_bin_recalculate_latency(GST_BIN(pipeline_.get()));
  if (next) qCInfo(lcMedia) << "speaker switched";
}

}  // namespace tavu::media
