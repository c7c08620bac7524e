/*
 * Plays the handheld platform's end of the "tavu/setup" method channel in tests, over two joined
 * loopback messengers. Each incoming call is logged in calls, then answered by the scripted mode:
 * statusAnswer and status for "status", requestAnswer and requestResult for any other method. A
 * Hold answer parks the MethodResult in held until answerHeld replies to all parked calls with one
 * value.
 */
#pragma once
// The handheld platform's side of the device-setup checklist for tests, on a loopback messenger.

#include "platform/channel/loopback_messenger.h"
#include "platform/channel/method_channel.h"

#include <QStringList>

#include <vector>

namespace tavu::testing {

using channel::EncodableMap;
using channel::EncodableValue;
using channel::LoopbackMessenger;
using channel::MethodCall;
using channel::MethodChannel;
using channel::MethodResult;

// The handheld platform's end of "tavu/setup". Each answer is scripted; a held answer is given
// later with answerHeld().
struct FakeSetupSide {
  // Value replies with the scripted value, Error with the fixed "denied" error, Unhandled as not
  // implemented, and Hold defers the reply.
  enum class Answer { Value, Error, Unhandled, Hold };
  LoopbackMessenger platformEnd, appEnd;
  MethodChannel channel{platformEnd, "tavu/setup"};
  Answer statusAnswer = Answer::Value;
  EncodableValue status = EncodableMap{};
  Answer requestAnswer = Answer::Value;
  EncodableValue requestResult = "granted";
  QStringList calls;  // "status", "request background", ...
  std::vector<MethodResult> held;

  FakeSetupSide() {
    platformEnd.connectTo(appEnd);
    channel.setMethodCallHandler([this](const MethodCall &call, const MethodResult &result) {
      const bool isStatus = call.method == "status";
      QString entry = QString::fromStdString(call.method);
      // For example, method "request" with string argument "background" is logged as "request
      // background"; a non-string argument adds nothing to the entry.
      if (const auto *item = call.arguments.get<std::string>()) entry += u' ' + QString::fromStdString(*item);
      calls.append(entry);
      answer(isStatus ? statusAnswer : requestAnswer, isStatus ? status : requestResult, result);
    });
  }
  void answer(Answer how, const EncodableValue &value, const MethodResult &result) {
    switch (how) {
      case Answer::Value: result.success(value); break;
      case Answer::Error: result.error("denied", "the platform refused"); break;
      case Answer::Unhandled: result.notImplemented(); break;
      case Answer::Hold: held.push_back(result); break;
    }
  }
  void answerHeld(const EncodableValue &value) {
    // Moving the list out first means any result held again during these replies lands in a fresh
    // list, not in the one being walked; clear() leaves the moved-from vector in a known empty
    // state.
    auto due = std::move(held);
    held.clear();
    for (const auto &result : due) result.success(value);
  }
  // Counts exact entries only, so count("request") does not include "request background".
  int count(const QString &call) const { return int(calls.count(call)); }
};

}  // namespace tavu::testing
