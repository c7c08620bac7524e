#pragma once
// Line-level edits of SDP text, between what webrtcbin writes or accepts and what SIP peers send
// and expect. Pure functions: no GStreamer, tested on their own.

#include "platform/sipua/media_session.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavu::media::sdp {

using sipua::MediaDirection;

struct Codec {
  int payloadType = -1;
  QString name;  // upper case: OPUS, PCMU, PCMA, TELEPHONE-EVENT
  int clockRate = 0;
  int channels = 1;
};

struct Fingerprint {
  QString algorithm;  // lower case: sha-256, ...
  QByteArray digest;  // raw bytes
};

// Why a text cannot be used; empty when it can. "Missing SDP" for an empty text, "Bad Media
// Description" when it is not SDP, "Incompatible SDP" when it holds no usable audio section or
// lacks the ICE credentials and DTLS fingerprint that secure media needs.
QString problem(const QString &sdp);

QStringList splitLines(const QString &sdp);
QString joinLines(const QStringList &lines);

// The direction of the audio section (a session-level attribute applies when the section has
// none; sendrecv when neither has one). A section with port 0 counts as inactive.
MediaDirection direction(const QString &sdp);
// The audio section's direction replaced (session-level direction lines are removed).
QString withDirection(const QString &sdp, MediaDirection dir);

MediaDirection reversed(MediaDirection dir);
MediaDirection intersect(MediaDirection a, MediaDirection b);
bool sends(MediaDirection dir);
bool receives(MediaDirection dir);
QString directionName(MediaDirection dir);

// What SIP peers are spared: the trickle option and transport-wide congestion feedback, which
// a complete, non-trickle offer to a SIP peer does not use.
QString tidiedForSip(const QString &sdp);
// webrtcbin refuses a section without a=mid; SIP peers often leave it out.
QString withMid(const QString &sdp, const QString &mid);
QString mid(const QString &sdp);
// The o= line's session version raised by one (a changed description for a re-INVITE).
QString withNextVersion(const QString &sdp);
QStringList candidates(const QString &sdp);  // the a=candidate lines of the audio section
QString withCandidates(const QString &sdp, const QStringList &candidateLines);

// The m= port and c= address of the first component-1 UDP candidate, so that a far end that
// reads only those finds the media too (webrtcbin leaves port 9 and 0.0.0.0 there).
QString withDefaultCandidate(const QString &sdp);
// The answer to an offer that had no a=mid carries none either (webrtcbin always writes one).
QString withoutMid(const QString &sdp);

// Calls are audio only. The far end's offer as webrtcbin is to see it: its first audio section
// alone, the other sections' mids taken out of any group line.
QString audioOnly(const QString &offer);
// Our answer with one section for each of the offer's, in the offer's order: the answer's audio
// section in place of the offer's first audio section, every other one refused (port 0).
QString withRefusedSections(const QString &answer, const QString &offer);

QString iceUfrag(const QString &sdp);
std::optional<Fingerprint> fingerprint(const QString &sdp);
// Same ICE credentials and certificate: the same far end, so a later description from it only
// changes what the call does (direction, codec order), not where the media goes.
bool sameEndpoint(const QString &a, const QString &b);

// The audio section's codecs in the order of its m= line (static payload types 0 and 8 known
// without an rtpmap).
QList<Codec> codecs(const QString &sdp);
// The first codec that carries audio (not telephone-event).
std::optional<Codec> voiceCodec(const QString &sdp);
std::optional<Codec> telephoneEvent(const QString &sdp, int clockRate);
// An answer that kept only the voice codec gets the offer's telephone-event at the voice
// codec's clock rate back, so that the far end's digits are accepted.
QString withTelephoneEventOf(const QString &answer, const QString &offer);

}  // namespace tavu::media::sdp
