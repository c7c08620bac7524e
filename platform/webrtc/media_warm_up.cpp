// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>

#include "platform/webrtc/media_warm_up.h"

#include "platform/webrtc/webrtc_media_factory.h"

#include <QCoreApplication>

#include <future>
#include <mutex>

namespace tavu::media {

namespace {

// The elements every call makes; creating one loads its plugin. dtlsdec makes the process's
// certificate, which every later DTLS transport shares.
void warmUp() {
  for (const char *factory : {"webrtcbin", "dtlsdec", "srtpenc", "nicesrc", "opusenc", "opusdec", "rtpopuspay",
                              "rtpopusdepay", "rtpdtmfsrc", "rtpdtmfmux", "audiomixer", "audioconvert",
                              "audioresample", "audiotestsrc", "volume", "valve"}) {
    if (GstElement *e = gst_element_factory_make(factory, nullptr)) gst_object_unref(gst_object_ref_sink(e));
  }
}

std::once_flag started;
// A future of std::async waits for the work when it goes. That alone is too late: it goes among
// the process's exit handlers, after the crypto library's own may have torn it down under the
// thread. So the application object waits for the work as it goes too, before any exit handler.
std::shared_future<void> running;

}  // namespace

void warmUpMedia() {
  std::call_once(started, [] {
    ensureGstreamer();
    running = std::async(std::launch::async, warmUp).share();
    qAddPostRoutine(waitForMediaWarmUp);
  });
}

void waitForMediaWarmUp() {
  warmUpMedia();
  running.wait();
}

}  // namespace tavu::media
