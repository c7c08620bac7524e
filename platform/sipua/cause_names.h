#pragma once
// The cause names that end a call, and how SIP outcomes map onto them.
//
//   outcome                                   cause name
//   CANCEL (either side) / 487                "Canceled"
//   BYE of an answered call (either side)     "Terminated"
//   486, 600                                  "Busy"
//   403, 603; an incoming call we decline     "Rejected"
//   404, 604                                  "Not Found"
//   410, 480                                  "Unavailable"
//   484                                       "Address Incomplete"
//   408, transaction time-out                 "Request Timeout"
//   300-399                                   "Redirected"
//   401 / 407 left unresolved                 "Authentication Error"
//   488, 606                                  "Incompatible SDP"
//   an answer without SDP                     "Missing SDP"
//   other 4xx-6xx (and unusable 2xx)          "SIP Failure Code"
//   transport lost while setting up           "Connection Error"
//   no ACK for our 2xx                        "No ACK"
//   an incoming call not answered in 60 s     "No Answer"
//   an incoming INVITE's Expires elapsed      "Expires"
//   408 / 481 to our re-INVITE                "Dialog Error"
//   a local failure of the agent              "Internal Error"
//   a media failure                           the media's own cause ("WebRTC Error", ...)

#include <QString>
#include <QStringList>

namespace tavu::sipua::causes {

inline const QString kCanceled = QStringLiteral("Canceled");
inline const QString kTerminated = QStringLiteral("Terminated");
inline const QString kRejected = QStringLiteral("Rejected");
inline const QString kBusy = QStringLiteral("Busy");
inline const QString kUnavailable = QStringLiteral("Unavailable");
inline const QString kNotFound = QStringLiteral("Not Found");
inline const QString kAddressIncomplete = QStringLiteral("Address Incomplete");
inline const QString kNoAnswer = QStringLiteral("No Answer");
inline const QString kRequestTimeout = QStringLiteral("Request Timeout");
inline const QString kRedirected = QStringLiteral("Redirected");
inline const QString kConnectionError = QStringLiteral("Connection Error");
inline const QString kSipFailureCode = QStringLiteral("SIP Failure Code");
inline const QString kInternalError = QStringLiteral("Internal Error");
inline const QString kIncompatibleSdp = QStringLiteral("Incompatible SDP");
inline const QString kMissingSdp = QStringLiteral("Missing SDP");
inline const QString kAuthenticationError = QStringLiteral("Authentication Error");
inline const QString kWebRtcError = QStringLiteral("WebRTC Error");
inline const QString kNoAck = QStringLiteral("No ACK");
inline const QString kExpires = QStringLiteral("Expires");
inline const QString kDialogError = QStringLiteral("Dialog Error");
inline const QString kUserDeniedMediaAccess = QStringLiteral("User Denied Media Access");
inline const QString kBadMediaDescription = QStringLiteral("Bad Media Description");
inline const QString kRtpTimeout = QStringLiteral("RTP Timeout");

// Every cause name above: each can reach a screen as a call's end reason.
inline const QStringList kAll = {
    kCanceled, kTerminated, kRejected, kBusy, kUnavailable, kNotFound, kAddressIncomplete, kNoAnswer,
    kRequestTimeout, kRedirected, kConnectionError, kSipFailureCode, kInternalError, kIncompatibleSdp,
    kMissingSdp, kAuthenticationError, kWebRtcError, kNoAck, kExpires, kDialogError, kUserDeniedMediaAccess,
    kBadMediaDescription, kRtpTimeout,
};

// The cause name of a final failure response (300-699) to an INVITE.
QString causeForStatus(int status);

}  // namespace tavu::sipua::causes
