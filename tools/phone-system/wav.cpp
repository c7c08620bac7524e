/*
 * Builds a WAV file in memory: little-endian helpers append the header fields, then makeWav writes
 * the header and the samples of a sine tone.
 */
#include "tools/phone-system/wav.h"

#include <QtEndian>

#include <cmath>
#include <numbers>

namespace tavu::phonesystem {
namespace {

void put32(QByteArray &out, quint32 value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.append(bytes, 4);
}

void put16(QByteArray &out, quint16 value) {
  char bytes[2];
  qToLittleEndian(value, bytes);
  out.append(bytes, 2);
}

}  // namespace

QByteArray makeWav(int milliseconds, double frequency) {
  constexpr quint32 rate = 8000;
  // Negative durations clamp to zero samples; 250 ms gives 250 × 8000 / 1000 = 2000 samples, or
  // 4000 data bytes.
  const quint32 samples = quint32(std::max(0, milliseconds)) * rate / 1000;
  const quint32 dataBytes = samples * 2;
  QByteArray out;
  out.reserve(int(44 + dataBytes));
  out.append("RIFF");
  // The RIFF size counts every byte after this field, which is the total length minus 8.
  put32(out, 36 + dataBytes);
  out.append("WAVEfmt ");
  put32(out, 16);
  put16(out, 1);         // PCM
  put16(out, 1);         // mono
  put32(out, rate);
  put32(out, rate * 2);  // bytes per second
  put16(out, 2);         // block align
  put16(out, 16);        // bits per sample
  out.append("data");
  put32(out, dataBytes);
  for (quint32 i = 0; i < samples; ++i) {
    const double t = double(i) / rate;
    // Peak amplitude is 8000. The cast through qint16 keeps negative samples in two's complement.
    put16(out, quint16(qint16(std::lround(8000.0 * std::sin(2 * std::numbers::pi * frequency * t)))));
  }
  return out;
}

}  // namespace tavu::phonesystem
