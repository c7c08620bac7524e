#pragma once
// The agent's timer values, so that tests can shorten them.

namespace tavu::sipua {

// SIP timer values; T1 is the round-trip estimate every other timer derives from.
struct SipTimings {
  int t1Ms = 500;
  int t2Ms = 4000;
  int transactionTimeoutMs() const { return 64 * t1Ms; }  // Timer B / F / H
  int unregisterWaitMs = 5000;
  int keepAliveIntervalMs = 30000;
  int keepAliveTimeoutMs = 10000;
  int noAnswerTimeoutMs = 60000;  // an incoming call nobody answers is refused after this
  // An answered call whose media ends waits this long for the far end's BYE: a far end that
  // hangs up closes its media first, and that is a normal end, not a failure.
  int mediaEndGraceMs = 2000;
};

}  // namespace tavu::sipua
