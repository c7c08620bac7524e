#pragma once
// Short WAV files for the test telephone system's voicemail, feedback, greeting and recording
// audio: 8 kHz, mono, 16-bit PCM behind the usual 44-byte header.

#include <QByteArray>

namespace tavu::phonesystem {

// A tone of `milliseconds` at `frequency` Hz; 0 ms gives the bare 44-byte header.
QByteArray makeWav(int milliseconds, double frequency = 440.0);

}  // namespace tavu::phonesystem
