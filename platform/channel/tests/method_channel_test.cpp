// Method calls and replies in the standard method codec, carried by an in-memory messenger and by
// the engine interface's C messenger.

#include "platform/channel/loopback_messenger.h"
#include "platform/channel/method_channel.h"

#include "platform/channel/tests/test_bytes.h"

#include <gtest/gtest.h>

#include <map>

using namespace tavu::channel;

namespace {

TEST(MethodCodec, CallsAndEnvelopesOnTheWire) {
  // 7 is the string type and 5 the length of "ready"; the final 0 is the null arguments.
  EXPECT_EQ(encodeMethodCall({"ready", {}}), bytesOf({7, 5, 'r', 'e', 'a', 'd', 'y', 0}));
  // The success flag 0 is followed by the true type byte 1.
  EXPECT_EQ(encodeSuccessEnvelope(true), bytesOf({0, 1}));
  // Flag 1, the code "no" as 7, 2, 'n', 'o', then the empty message as null 0 and the null details
  // as 0.
  EXPECT_EQ(encodeErrorEnvelope({"no", "", {}}), bytesOf({1, 7, 2, 'n', 'o', 0, 0}));
}

TEST(MethodCodec, DecodesEveryKindOfReply) {
  const Bytes success = bytesOf({0, 7, 1, 'x'});
  auto r = decodeEnvelope(success.data(), success.size());
  EXPECT_EQ(r.kind, MethodResponse::Kind::Success);
  EXPECT_EQ(r.result, EncodableValue("x"));

  // The code is "c" and the message "m"; the details are an int32 7, written as type 3 and four
  // little-endian bytes.
  const Bytes error = bytesOf({1, 7, 1, 'c', 7, 1, 'm', 3, 7, 0, 0, 0});
  r = decodeEnvelope(error.data(), error.size());
  ASSERT_EQ(r.kind, MethodResponse::Kind::Error);
  EXPECT_EQ(r.error.code, "c");
  EXPECT_EQ(r.error.message, "m");
  EXPECT_EQ(r.error.details, EncodableValue(int32_t(7)));

  // A null message and null details, then a stack trace string "t", which decodeEnvelope accepts
  // and drops.
  const Bytes withTrace = bytesOf({1, 7, 1, 'c', 0, 0, 7, 1, 't'});
  EXPECT_EQ(decodeEnvelope(withTrace.data(), withTrace.size()).kind, MethodResponse::Kind::Error);

  EXPECT_EQ(decodeEnvelope(nullptr, 0).kind, MethodResponse::Kind::NotImplemented);
  // Flag 2 is neither success nor error.
  const Bytes badFlag = bytesOf({2, 0});
  EXPECT_EQ(decodeEnvelope(badFlag.data(), badFlag.size()).kind, MethodResponse::Kind::Malformed);
  // The code is null, so this fails the string check even though the message and details parse.
  const Bytes codeNotString = bytesOf({1, 0, 0, 0});
  EXPECT_EQ(decodeEnvelope(codeNotString.data(), codeNotString.size()).kind, MethodResponse::Kind::Malformed);
}

TEST(MethodCodec, CallWithoutArgumentsAndMalformedCalls) {
  // Only the name, with no argument value at all; the decoder leaves the arguments null.
  const Bytes bare = bytesOf({7, 2, 'h', 'i'});
  auto call = decodeMethodCall(bare.data(), bare.size());
  ASSERT_TRUE(call);
  EXPECT_EQ(call->method, "hi");
  EXPECT_TRUE(call->arguments.isNull());
  // Type 3 is an int32, not a string name.
  const Bytes nameNotString = bytesOf({3, 1, 0, 0, 0, 0});
  EXPECT_FALSE(decodeMethodCall(nameNotString.data(), nameNotString.size()));
  // The name "a" and null arguments, followed by one extra byte.
  const Bytes trailing = bytesOf({7, 1, 'a', 0, 0});
  EXPECT_FALSE(decodeMethodCall(trailing.data(), trailing.size()));
}

// Two loopback ends joined both ways, so a send from b reaches a's handlers at once.
struct Pair {
  LoopbackMessenger a, b;
  Pair() { a.connectTo(b); }
};

TEST(MethodChannel, CallAndAnswerInBothWays) {
  Pair link;
  MethodChannel host(link.a, "tavu/test");
  MethodChannel app(link.b, "tavu/test");
  host.setMethodCallHandler([](const MethodCall &call, const MethodResult &result) {
    if (call.method == "echo") {
      result.success(call.arguments);
    } else if (call.method == "fail") {
      result.error("bad", "went wrong");
    } else {
      result.notImplemented();
    }
  });

  std::vector<MethodResponse> responses;
  auto keep = [&](const MethodResponse &r) { responses.push_back(r); };
  // Loopback delivers synchronously, so all three responses are in before the assert.
  app.invokeMethod("echo", EncodableList{"a", int64_t(5)}, keep);
  app.invokeMethod("fail", {}, keep);
  app.invokeMethod("other", {}, keep);
  ASSERT_EQ(responses.size(), 3u);
  EXPECT_EQ(responses[0].kind, MethodResponse::Kind::Success);
  EXPECT_EQ(responses[0].result, (EncodableValue(EncodableList{"a", int64_t(5)})));
  EXPECT_EQ(responses[1].kind, MethodResponse::Kind::Error);
  EXPECT_EQ(responses[1].error.message, "went wrong");
  // notImplemented sends an empty reply, which decodes as NotImplemented.
  EXPECT_EQ(responses[2].kind, MethodResponse::Kind::NotImplemented);
}

TEST(MethodChannel, OnlyTheFirstAnswerCountsAndADroppedResultAnswersNothing) {
  Pair link;
  MethodChannel host(link.a, "c");
  MethodChannel app(link.b, "c");
  host.setMethodCallHandler([](const MethodCall &call, const MethodResult &result) {
    if (call.method == "twice") {
      // answerOnce ignores the second success, so only 1 arrives.
      result.success(int32_t(1));
      result.success(int32_t(2));
    }
    // any other call: the result is dropped without an answer
  });
  std::vector<MethodResponse> responses;
  app.invokeMethod("twice", {}, [&](const MethodResponse &r) { responses.push_back(r); });
  // The handler returns without answering; when the last copy of the reply is destroyed, it
  // answers with no data.
  app.invokeMethod("dropped", {}, [&](const MethodResponse &r) { responses.push_back(r); });
  ASSERT_EQ(responses.size(), 2u);
  EXPECT_EQ(responses[0].result, EncodableValue(int32_t(1)));
  EXPECT_EQ(responses[1].kind, MethodResponse::Kind::NotImplemented);
}

TEST(MethodChannel, AMalformedCallIsAnsweredWithAnError) {
  Pair link;
  MethodChannel host(link.a, "c");
  bool called = false;
  host.setMethodCallHandler([&](const MethodCall &, const MethodResult &) { called = true; });
  MethodResponse response;
  // Type 3 with only one of its four bytes: decodeMethodCall fails, so the channel answers with a
  // malformed error and never calls the handler.
  link.b.send("c", bytesOf({3, 1}), [&](const uint8_t *d, size_t n) { response = decodeEnvelope(d, n); });
  EXPECT_FALSE(called);
  EXPECT_EQ(response.kind, MethodResponse::Kind::Error);
}

// A C messenger like the engine's: handlers by channel, the reply handed back through respond.
struct FakeEngine {
  // Static so that the plain function pointers handed to EngineMessenger can reach it.
  static inline std::map<std::string, std::pair<TavuMessageHandler, void *>> handlers;
  static inline Bytes lastReply;
  static inline bool replied = false;

  static void setHandler(TavuMessenger *, const char *channel, TavuMessageHandler handler, void *user_data) {
    if (handler) {
      handlers[channel] = {handler, user_data};
    } else {
      handlers.erase(channel);
    }
  }
  static int send(TavuMessenger *, const char *, const uint8_t *, size_t, TavuReplyCallback callback,
                  void *user_data) {
    // Answers every send at once with the success envelope for true.
    static const uint8_t kTrue[] = {0, 1};
    if (callback) callback(kTrue, sizeof kTrue, user_data);
    return 0;
  }
  static void respond(TavuMessenger *, TavuReply *, const uint8_t *data, size_t size) {
    replied = true;
    lastReply.assign(data, data + size);
  }
};

TEST(EngineMessenger, RoutesThroughTheCInterface) {
  {
    // The fake functions never use the messenger pointer, so null is passed.
    EngineMessenger messenger(nullptr, {&FakeEngine::setHandler, &FakeEngine::send, &FakeEngine::respond});
    MethodChannel channel(messenger, "tavu/links");
    channel.setMethodCallHandler([](const MethodCall &call, const MethodResult &result) { result.success(call.method); });
    ASSERT_EQ(FakeEngine::handlers.count("tavu/links"), 1u);

    const Bytes call = encodeMethodCall({"ready", {}});
    auto [handler, userData] = FakeEngine::handlers["tavu/links"];
    // Calls the C handler as the engine would, with the Entry user data and a null reply token;
    // the answer arrives through respond in lastReply.
    handler("tavu/links", call.data(), call.size(), nullptr, userData);
    EXPECT_TRUE(FakeEngine::replied);
    EXPECT_EQ(FakeEngine::lastReply, encodeSuccessEnvelope("ready"));

    MethodResponse response;
    channel.invokeMethod("isDefault", {}, [&](const MethodResponse &r) { response = r; });
    // FakeEngine::send calls back synchronously with {0, 1}, which decodes as success true.
    EXPECT_EQ(response.result, EncodableValue(true));
  }
  // Destroying the adapter takes its handlers off the engine's messenger.
  EXPECT_TRUE(FakeEngine::handlers.empty());
}

}  // namespace
