#pragma once
// The element chains of a call's pipeline, built into it and linked (not yet started):
//
//   playback:  silence (keeps it live) ─ audiomixer ! volume(hold) ! [echo probe] ! [queue ! sink]
//   send:      source ! [webrtcdsp] ! volume(mute) ! encoder ! payloader ─┐
//                            rtpdtmfsrc (digits) ─ rtpdtmfmux ! valve(hold) ! webrtcbin
//   receive:   webrtcbin ! depayloader ! decoder ─ audiomixer
//
// and the helpers they are made with. Every failure is a MediaError ("WebRTC Error").

#include "platform/webrtc/sdp_text.h"

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

typedef struct _GstCaps GstCaps;
typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;

namespace tavu::media {

inline const QString kWebRtcError = QStringLiteral("WebRTC Error");

// The element of that factory; throws when its plugin is missing.
GstElement *make(const char *factory, const char *name = nullptr);
bool available(const char *factory);
// Mono S16 audio at the rate.
GstCaps *rawCaps(int rate);
GstElement *capsFilter(GstCaps *caps);  // takes the caps
// Adds the element to the bin; to a bin that runs, held out of the bin's own changes of state
// until syncChain starts it. A pipeline whose change of state completes late (an element that
// pre-rolls has joined it) sets every child it holds to its state from a thread of its own, and
// would start a source before it is linked and watched.
void addHeld(GstElement *bin, GstElement *element);
// Adds the elements to the bin (addHeld) and links them in order.
void addChain(GstElement *bin, const std::vector<GstElement *> &chain);
// Starts the elements of a chain in a running pipeline, the last first.
void syncChain(const std::vector<GstElement *> &chain);
// Sets a boolean property only when it changes: GStreamer 1.22's valve asks everything upstream
// to negotiate again at every set of its drop, changed or not.
void setSwitch(GstElement *element, const char *property, bool on);

// A device element's period (how much audio one wake-up of its thread moves), also for the
// element a bin makes inside it later (autoaudiosrc and autoaudiosink pick theirs when they
// open). Zero leaves the element's own.
void useDevicePeriod(GstElement *device, std::chrono::milliseconds period);

// The speaker's end of the playback chain: the device behind a queue that drops the oldest audio
// when full. The device plays on the queue's thread, so a device that stops for good (its
// sound card gone) holds only that thread, and the mixer keeps running until the end is
// replaced; its errors come from inside this bin.
GstElement *speakerEnd(GstElement *device);

struct PlaybackChain {
  GstElement *mixer = nullptr;   // where received audio goes
  GstElement *volume = nullptr;  // muted while the call does not play
  GstElement *feed = nullptr;    // what feeds the sink (the last resampler)
};
// The playback chain into the sink; with an echo probe of that name when echoProbe is set.
// The mixer works in steps of one Opus frame (20 ms) and its silent input comes in pieces of
// up to 40 ms, never longer than the jitter buffer: every buffer wakes threads.
PlaybackChain addPlayback(GstElement *pipeline, GstElement *sink, const QString &echoProbe, int jitterLatencyMs);

struct SendChain {
  GstElement *volume = nullptr;      // the microphone's mute
  GstElement *valve = nullptr;       // shut while the far end must not hear us
  GstElement *dtmfSource = nullptr;  // telephone events, when the far end takes them
  GstElement *sourceNext = nullptr;  // what the microphone feeds (the first converter)
  std::vector<GstElement *> elements;  // upstream first, for syncChain
};
// The send chain from the source into webrtcbin's sink pad, with the echo canceller (paired
// with the probe of that name) when echoProbe is set; the valve starts shut.
SendChain addSendChain(GstElement *pipeline, GstElement *source, const sdp::Codec &codec,
                       const std::optional<sdp::Codec> &telephoneEvent, const QString &echoProbe, bool muted,
                       GstPad *webrtcSink);

// The chain a received stream of that encoding plays through (or is dropped in, for telephone
// events and encodings we do not play), added and started; returns the element to link to.
GstElement *addReceiveChain(GstElement *pipeline, const QString &encoding, GstElement *mixer);

}  // namespace tavu::media
