#pragma once
// The audio direction an SDP body states (a=sendrecv / sendonly / recvonly / inactive, at the
// audio media or at session level). A zero connection address does not mean hold here: WebRTC
// offers carry c=IN IP4 0.0.0.0 and reach us through ICE.

#include "platform/sipua/media_session.h"

#include <QByteArray>

namespace tavu::sipua {

MediaDirection sdpDirection(const QByteArray &sdp);
// The far end has put us on hold: it no longer sends to us.
bool sdpMeansRemoteHold(const QByteArray &sdp);
bool looksLikeSdp(const QByteArray &body);

}  // namespace tavu::sipua
