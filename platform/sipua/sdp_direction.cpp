/*
 * Reads the audio direction from SDP text line by line: a direction attribute under an m=audio
 * section wins over one at session level, and with neither the answer is SendRecv. The other two
 * functions build on that reading.
 */
#include "platform/sipua/sdp_direction.h"

#include <QList>

namespace tavu::sipua {

MediaDirection sdpDirection(const QByteArray &sdp) {
  std::optional<MediaDirection> session;
  std::optional<MediaDirection> audio;
  bool inAudio = false;
  for (QByteArray line : sdp.split('\n')) {
    line = line.trimmed();
    if (line.startsWith("m=")) {
      inAudio = line.startsWith("m=audio");
      continue;
    }
    std::optional<MediaDirection> d;
    if (line == "a=sendrecv") d = MediaDirection::SendRecv;
    else if (line == "a=sendonly") d = MediaDirection::SendOnly;
    else if (line == "a=recvonly") d = MediaDirection::RecvOnly;
    else if (line == "a=inactive") d = MediaDirection::Inactive;
    if (!d) continue;
    // A later attribute at the same level overrides an earlier one.
    if (inAudio) audio = d;
    else session = d;
  }
  // Example: a=inactive at session level with a=sendonly under m=audio gives SendOnly.
  return audio.value_or(session.value_or(MediaDirection::SendRecv));
}

bool sdpMeansRemoteHold(const QByteArray &sdp) {
  const MediaDirection d = sdpDirection(sdp);
  return d == MediaDirection::SendOnly || d == MediaDirection::Inactive;
}

bool looksLikeSdp(const QByteArray &body) { return body.startsWith("v=0") && body.contains("m=audio"); }

}  // namespace tavu::sipua
