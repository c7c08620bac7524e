#pragma once
// The call media's own device object behind callAudioDevices(), for the code that makes the
// call media. Only in a build with call media.

#if TAVU_HAVE_WEBRTC
namespace tavu::media {
class AudioDevices;
}

namespace tavu {
media::AudioDevices &callMediaDevices();
}
#endif
