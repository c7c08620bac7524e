// The host's links channel, driven through a loopback messenger as the app would drive it.

#include "host/core/hand_over.h"
#include "host/core/links_host.h"
#include "platform/channel/loopback_messenger.h"

#include <gtest/gtest.h>

using namespace tavu::host;
using namespace tavu::channel;

namespace {

// Sets up two loopback messengers joined together: calls made on one end reach the handlers set on
// the other. The host plays one side and the app channels play the other. The system callbacks
// read isDefault and count the pages opened.
struct Fixture : testing::Test {
  LoopbackMessenger hostEnd, appEnd;
  bool isDefault = false;
  int pagesOpened = 0;
  // The lambdas capture this, so the values they read can be changed during a test.
  LinksHost host{LinkHandlerSystem{[this] { return isDefault; }, [this] { ++pagesOpened; }}};
  MethodChannel app{appEnd, kLinksChannel};
  MethodChannel window{appEnd, kWindowChannel};
  std::vector<std::string> opened;
  int shown = 0;

  Fixture() {
    // The ends must be joined before any method is invoked, or the calls would reach no handler.
    hostEnd.connectTo(appEnd);
    window.setMethodCallHandler([this](const MethodCall &call, const MethodResult &result) {
      if (call.method == "show") ++shown;
      result.success();
    });
    app.setMethodCallHandler([this](const MethodCall &call, const MethodResult &result) {
      // Only string arguments are recorded, so an "open" with any other argument leaves opened as
      // it was.
      if (call.method == "open" && call.arguments.is<std::string>()) opened.push_back(*call.arguments.get<std::string>());
      result.success();
    });
  }

  // HandOverData adds the closing zero byte, and the record is sent with the right tag, as a
  // second start would send it.
  bool handOver(const std::string &link) {
    const auto data = HandOverData(link);
    return host.HandleLinkCopyData(kHandOverTag, data.data(), data.size());
  }

  MethodResponse call(const std::string &method) {
    MethodResponse response;
    // The response starts as Malformed, so a call that never answers cannot pass as a success.
    response.kind = MethodResponse::Kind::Malformed;
    app.invokeMethod(method, {}, [&](const MethodResponse &r) { response = r; });
    return response;
  }

  std::vector<std::string> ready() {
    const auto response = call("ready");
    EXPECT_EQ(response.kind, MethodResponse::Kind::Success);
    std::vector<std::string> links;
    // get returns null when the result is not a list, and then the list of links stays empty.
    if (const auto *list = response.result.get<EncodableList>()) {
      for (const auto &v : *list) links.push_back(*v.get<std::string>());
    }
    return links;
  }
};

TEST_F(Fixture, LinksWaitUntilReadyWithTheStartupLinkFirst) {
  host.SetUpLinksChannel(hostEnd, "tel:111");
  EXPECT_TRUE(handOver("tel:222"));
  // This is valid non-ASCII UTF-8, which shows that such a link is queued unchanged.
  EXPECT_TRUE(handOver("sip:\xd8\xaa@pbx"));
  EXPECT_TRUE(opened.empty());
  // The start-up link comes first, then the hand-overs in the order they arrived.
  EXPECT_EQ(ready(), (std::vector<std::string>{"tel:111", "tel:222", "sip:\xd8\xaa@pbx"}));
  EXPECT_TRUE(host.linksReady());
  EXPECT_TRUE(host.PendingLinks().empty());
}

TEST_F(Fixture, AfterReadyLinksGoStraightToTheApp) {
  host.SetUpLinksChannel(hostEnd, "");
  EXPECT_TRUE(ready().empty());
  EXPECT_TRUE(handOver("tel:333"));
  EXPECT_EQ(opened, std::vector<std::string>{"tel:333"});
  EXPECT_TRUE(host.PendingLinks().empty());
  // A second ready returns only what queued since: nothing.
  EXPECT_TRUE(ready().empty());
  EXPECT_TRUE(host.linksReady());
}

TEST_F(Fixture, HandOversArrivingBeforeTheChannelAreQueuedAfterTheStartupLink) {
  // Before SetUpLinksChannel the host has no channel and is not ready, so these two links are
  // queued.
  EXPECT_TRUE(handOver("tel:1"));
  EXPECT_TRUE(handOver("tel:2"));
  host.SetUpLinksChannel(hostEnd, "tel:0");
  EXPECT_EQ(ready(), (std::vector<std::string>{"tel:0", "tel:1", "tel:2"}));
}

TEST_F(Fixture, AFullQueueKeepsTheStartupLinkAndTheNewestHandOvers) {
  // These 32 hand-overs fill the queue before any channel exists.
  for (size_t i = 1; i <= kMaxPendingLinks; ++i) handOver("tel:" + std::to_string(i));
  // Pushing tel:0 to the front makes 33 links, so the entry just after it, tel:1, is dropped. That
  // leaves tel:0 followed by tel:2 to tel:32.
  host.SetUpLinksChannel(hostEnd, "tel:0");
  const auto links = ready();
  ASSERT_EQ(links.size(), kMaxPendingLinks);
  EXPECT_EQ(links[0], "tel:0");
  EXPECT_EQ(links[1], "tel:2");
  EXPECT_EQ(links.back(), "tel:" + std::to_string(kMaxPendingLinks));
}

// A start without a link hands over an empty one: the app is asked to bring its window forward,
// whether or not it has asked for links yet, and nothing is queued or opened.
TEST_F(Fixture, AHandOverWithoutALinkBringsTheWindowForward) {
  host.SetUpLinksChannel(hostEnd, "");
  EXPECT_TRUE(handOver(""));
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(host.PendingLinks().empty());
  EXPECT_TRUE(ready().empty());
  // A second empty hand-over after ready asks for the window again, since it is never queued.
  EXPECT_TRUE(handOver(""));
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(opened.empty());
  // A link is dialled, not shown.
  EXPECT_TRUE(handOver("tel:1"));
  EXPECT_EQ(shown, 2);
}

TEST_F(Fixture, ARejectedRecordIsNeitherQueuedNorOpened) {
  host.SetUpLinksChannel(hostEnd, "");
  // The zero byte is present, but 0xff is not UTF-8, so LinkFromHandOver refuses the record.
  const std::string bad("tel:\xff", 6);
  EXPECT_FALSE(host.HandleLinkCopyData(kHandOverTag, bad.data(), bad.size()));
  // A wrong tag is refused before the data is looked at; the literal's own zero byte makes 6
  // bytes.
  EXPECT_FALSE(host.HandleLinkCopyData(0, "tel:1", 6));
  EXPECT_TRUE(ready().empty());
}

TEST_F(Fixture, TheQueueKeepsTheNewestLinks) {
  host.SetUpLinksChannel(hostEnd, "");
  // 35 hand-overs arrive before ready. Each one past 32 drops the oldest, so tel:0 to tel:2 are
  // lost and tel:3 to tel:34 stay.
  for (size_t i = 0; i < kMaxPendingLinks + 3; ++i) handOver("tel:" + std::to_string(i));
  const auto links = ready();
  ASSERT_EQ(links.size(), kMaxPendingLinks);
  EXPECT_EQ(links.front(), "tel:3");
  EXPECT_EQ(links.back(), "tel:" + std::to_string(kMaxPendingLinks + 2));
}

TEST_F(Fixture, DefaultHandlerQuestions) {
  host.SetUpLinksChannel(hostEnd, "");
  EXPECT_EQ(call("isDefault").result, EncodableValue(false));
  isDefault = true;
  // The answer is read from the system callback on every call, so changing the value changes the
  // next reply.
  EXPECT_EQ(call("isDefault").result, EncodableValue(true));
  EXPECT_EQ(pagesOpened, 0);
  // makeDefault opens the page and then answers with the current default state.
  EXPECT_EQ(call("makeDefault").result, EncodableValue(true));
  EXPECT_EQ(pagesOpened, 1);
  // "open" is a call from the host to the app, so the host does not handle it when the app sends
  // it.
  EXPECT_EQ(call("open").kind, MethodResponse::Kind::NotImplemented);
  // Method names are matched with their case, so "Ready" is not "ready".
  EXPECT_EQ(call("Ready").kind, MethodResponse::Kind::NotImplemented);
  // Calls that are not handled leave the host not ready.
  EXPECT_FALSE(host.linksReady());
}

TEST_F(Fixture, SettingUpAgainReplacesTheChannel) {
  host.SetUpLinksChannel(hostEnd, "tel:1");
  LoopbackMessenger otherHost, otherApp;
  otherHost.connectTo(otherApp);
  // The second setup has no start-up link, so the queue still holds only tel:1 from the first
  // setup.
  host.SetUpLinksChannel(otherHost, "");
  EXPECT_TRUE(otherHost.hasHandler(kLinksChannel));
  MethodChannel otherAppChannel(otherApp, kLinksChannel);
  std::vector<std::string> links;
  otherAppChannel.invokeMethod("ready", {}, [&](const MethodResponse &r) {
    for (const auto &v : *r.result.get<EncodableList>()) links.push_back(*v.get<std::string>());
  });
  // The queued link reaches the app through the new channel, which shows the handler was installed
  // on the new messenger.
  EXPECT_EQ(links, std::vector<std::string>{"tel:1"});
}

}  // namespace
