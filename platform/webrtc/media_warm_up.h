#pragma once
// The first call of a process would pay for loading the media plugins and for making the
// process's DTLS certificate (a few hundred milliseconds before its offer is ready). The warm-up
// does both once, on a worker thread, while the program starts.

namespace tavu::media {

// Starts the warm-up once per process; returns at once. Safe to call again.
void warmUpMedia();
// Waits until the warm-up has ended (benchmarks; calls need not wait: a call that starts
// during the warm-up waits for the certificate inside GStreamer).
void waitForMediaWarmUp();

}  // namespace tavu::media
