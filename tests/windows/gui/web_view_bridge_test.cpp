// The command bridge over the web view's messages: the start script that leaves the secret in the
// application's top frame only, calls from the page answered by their id, what is refused or
// dropped, and channel messages. Answers travel through the main thread's loop, hence a desktop test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desktop_test.h"
#include "fake_web_view.h"
#include "platform/app_object.h"
#include "platform/backend/bridge_transport.h"
#include "platform/backend/shared_calls.h"
#include "platform/windows/system/wide_text.h"
#include "platform/windows/web_view/bridge_transport.h"

namespace tesselyn::platform {
namespace {

using namespace windows::fake;
using windows::ComRef;

// Plays the page's side of the bridge against a fake web view. A fired message passes through the
// handler that attach_bridge installed to app.invoke_handler, and the answer returns through the
// main loop into view->posted_json, where the tests read it. Nothing arrives until the loop runs,
// so each step is followed by settle. The secret in app.bridge_key and the current page number
// decide whether a call is accepted and whether its answer is still delivered.
const std::wstring kAppPage = L"tesselyn://localhost/index.html";

std::wstring wide(const std::string& text) { return windows::to_wide_lossy(text); }

class WebViewBridge : public test::DesktopTest {
 protected:
  // The init scripts must be set before attach_bridge, which builds the start script from them.
  void SetUp() override {
    DesktopTest::SetUp();
    app.init_scripts = {"window.first = 1;", "window.second = 2;"};
    // Returning false means the command is unknown, which the bridge turns into a "not found"
    // answer. The name is recorded first, so unknown commands show up in `commands` too.
    app.invoke_handler = [this](App&, const InvokeRequest& request, Respond respond) {
      commands.push_back(request.command);
      if (request.command == "echo") respond(ok(request.args));
      else if (request.command == "bytes") respond(ok_bytes({1, 2, 3, 250}));
      else if (request.command == "fails") respond(fail("the daemon said no"));
      else if (request.command == "later") held = respond;
      else return false;
      return true;
    };
    ASSERT_TRUE(windows::attach_bridge(app, view.get()));
  }

  // A call as the page's transport writes it.
  std::wstring call(std::uint64_t id, const std::string& command, const std::string& args = "{}") const {
    // The arguments are pasted in unescaped, so callers pass finished JSON text.
    return wide("{\"key\":\"" + app.bridge_key + "\",\"id\":" + std::to_string(id) + ",\"cmd\":\"" + command +
                "\",\"args\":" + args + "}");
  }

  // Fires the message and lets the main thread's loop run what it queued.
  void receive(WebMessageReceivedEventArgs* args) {
    // Owns the arguments for the length of the call, so tests can pass a bare new.
    ComRef<WebMessageReceivedEventArgs> held_args(args);
    EXPECT_EQ(view->fire(Event::web_message_received, args), S_OK);
    settle();
  }
  void settle() {
    // The quit is queued behind the work already waiting, so that work runs first. Work still on
    // another thread is not waited for.
    run_on_main(app, [this] { quit_main_loop(app); });
    run_main_loop(app);
  }

  ComRef<WebView> view{new WebView};
  std::vector<std::string> commands;
  // The responder of the last "later" call, kept so that a test can answer when it chooses.
  Respond held;
};

TEST_F(WebViewBridge, TheStartScriptLeavesTheSecretInTheApplicationsTopFrameOnly) {
  ASSERT_EQ(view->document_scripts.size(), 1u);
  const std::wstring& script = view->document_scripts[0];
  EXPECT_EQ(script, wide(windows::page_start_script(app.bridge_key, app.init_scripts)));
  EXPECT_EQ(app.bridge_key.size(), 64u);

  const std::wstring guard =
      L"if (window.top === window.self && window.location.origin === \"tesselyn://localhost\") {\n";
  ASSERT_TRUE(script.starts_with(guard)) << "nothing runs before the check of where the script runs";
  EXPECT_TRUE(script.ends_with(L"}\n"));
  const auto secret = script.find(wide("window.__TESSELYN_BRIDGE_KEY__ = \"" + app.bridge_key + "\";"));
  ASSERT_NE(secret, std::wstring::npos);
  // The text from "window." up to and including the opening quote is 34 characters long, so the
  // key's first appearance in the script is the one in this assignment.
  EXPECT_EQ(script.find(wide(app.bridge_key)), secret + 34) << "the secret is written once";
  const auto first = script.find(L"window.first = 1;"), second = script.find(L"window.second = 2;");
  EXPECT_LT(secret, first);
  EXPECT_LT(first, second);
  EXPECT_NE(script.find(L"try {"), std::wstring::npos) << "one init script failing stops none of the others";

  EXPECT_EQ(view->handler_count(Event::web_message_received), 1u);
  // Attaching loads no page, which leaves time to finish the set-up before navigation.
  EXPECT_TRUE(view->navigations.empty());
}

TEST_F(WebViewBridge, EveryAttachmentHasASecretOfItsOwn) {
  const std::string first = app.bridge_key;
  // A second view on the same app replaces app.bridge_key, so the first key is copied beforehand.
  ComRef<WebView> second{new WebView};
  ASSERT_TRUE(windows::attach_bridge(app, second.get()));
  EXPECT_NE(app.bridge_key, first);
  EXPECT_EQ(second->document_scripts[0].find(wide(first)), std::wstring::npos);
}

TEST_F(WebViewBridge, CallsOfTheApplicationsPageAreAnsweredByTheirId) {
  struct Case {
    std::wstring message;
    std::wstring answer;
  };
  // Object keys keep the order they were sent in, "b" before "a". Bytes travel as base64: 1, 2, 3
  // give AQID and 250 gives +g==. The last id is 2 to the power 53, which must come back digit for
  // digit.
  const Case cases[] = {
      {call(7, "echo", "{\"b\":1,\"a\":\"caf\xC3\xA9\"}"), L"{\"id\":7,\"json\":{\"b\":1,\"a\":\"caf\u00e9\"}}"},
      {call(8, "bytes"), L"{\"id\":8,\"bytes\":\"AQID+g==\"}"},
      {call(9, "fails"), L"{\"id\":9,\"error\":\"the daemon said no\"}"},
      {call(10, "nope"), L"{\"id\":10,\"error\":\"Command nope not found\"}"},
      {call(9007199254740992, "echo", "[]"),
       L"{\"id\":9007199254740992,\"error\":\"invalid args for command `echo`: expected a JSON object\"}"},
  };
  for (const Case& c : cases) {
    view->posted_json.clear();
    receive(new WebMessageReceivedEventArgs(kAppPage, c.message));
    EXPECT_EQ(view->posted_json, std::vector<std::wstring>{c.answer});
  }
  // The fifth call is missing because its array arguments are refused before the handler is asked.
  EXPECT_EQ(commands, (std::vector<std::string>{"echo", "bytes", "fails", "nope"}));
}

TEST_F(WebViewBridge, AWrongSecretIsRefusedWithTheCallsId) {
  std::string key = app.bridge_key;
  // Changes one character and keeps the length, so the key is well formed but certain to differ.
  key[0] = key[0] == 'a' ? 'b' : 'a';
  receive(new WebMessageReceivedEventArgs(
      kAppPage, wide("{\"key\":\"" + key + "\",\"id\":3,\"cmd\":\"echo\",\"args\":{}}")));
  EXPECT_EQ(view->posted_json,
            std::vector<std::wstring>{L"{\"id\":3,\"error\":\"call refused: the caller is not the application's page\"}"});
  EXPECT_TRUE(commands.empty());
}

TEST_F(WebViewBridge, WhatIsNotACallOfTheApplicationsPageGetsNothing) {
  // Valid in every respect, so in the first three messages only the sender's address can be the
  // reason for silence.
  const std::wstring right = call(4, "echo");
  std::vector<WebMessageReceivedEventArgs*> messages = {
      new WebMessageReceivedEventArgs(L"https://example.com/", right),
      new WebMessageReceivedEventArgs(L"tesselyn://localhost.example.com/", right),
      new WebMessageReceivedEventArgs(L"about:blank", right),
      // Not a string: the page's transport never posts one.
      WebMessageReceivedEventArgs::posted_json(kAppPage, L"{\"key\":\"x\",\"id\":4,\"cmd\":\"echo\"}"),
      // No id to answer by.
      new WebMessageReceivedEventArgs(kAppPage, wide("{\"key\":\"" + app.bridge_key + "\",\"cmd\":\"echo\"}")),
      new WebMessageReceivedEventArgs(kAppPage, wide("{\"key\":\"" + app.bridge_key + "\",\"id\":-1}")),
      new WebMessageReceivedEventArgs(kAppPage, wide("{\"key\":\"" + app.bridge_key + "\",\"id\":0,\"cmd\":\"e\"}")),
      new WebMessageReceivedEventArgs(kAppPage, L"not JSON"),
  };
  for (auto* message : messages) receive(message);
  EXPECT_TRUE(view->posted_json.empty());
  EXPECT_TRUE(commands.empty());
}

TEST_F(WebViewBridge, AnAnswerForAPageThatHasGoneIsDropped) {
  receive(new WebMessageReceivedEventArgs(kAppPage, call(5, "later")));
  ASSERT_TRUE(held);
  // The held responder belongs to the page that made the call, so moving to a new page makes its
  // answer stale.
  begin_new_page(app);
  held(ok(1));
  settle();
  EXPECT_TRUE(view->posted_json.empty());

  // The same, answered while its page still shows.
  receive(new WebMessageReceivedEventArgs(kAppPage, call(6, "later")));
  held(ok(2));
  settle();
  EXPECT_EQ(view->posted_json, std::vector<std::wstring>{L"{\"id\":6,\"json\":2}"});
}

TEST_F(WebViewBridge, ALargeCallIsReadOffTheMainThreadAndTheCallsBehindItWaitTheirTurn) {
  // 1,048,576 characters, enough to send the parsing to a worker.
  const std::string pad(1 << 20, 'x');
  receive(new WebMessageReceivedEventArgs(kAppPage, call(1, "echo", "{\"pad\":\"" + pad + "\"}")));
  // Small enough to be answered first if it did not have to wait behind the large call.
  receive(new WebMessageReceivedEventArgs(kAppPage, call(2, "echo", "{\"n\":2}")));
  // The large one is parsed on a worker: wait for both answers, however long that takes.
  while (view->posted_json.size() < 2) settle();
  EXPECT_EQ(commands, (std::vector<std::string>{"echo", "echo"}));
  // The wrapping around the padding is 23 characters before it, {"id":1,"json":{"pad":", and 3
  // after it, "}}.
  EXPECT_EQ(view->posted_json[0].size(), pad.size() + 26) << "the large answer comes whole";
  EXPECT_EQ(view->posted_json[1], L"{\"id\":2,\"json\":{\"n\":2}}");
}

TEST_F(WebViewBridge, ChannelMessagesArePostedAsJsonToTheirPage) {
  // Takes the page number before the page changes, so the later send is addressed to a page that
  // has gone.
  const ChannelRef old{6, current_page(app)};
  // The three UTF-8 bytes must arrive as the single character U+2713, and the null must stay in
  // the message.
  channel_send(app, ChannelRef{5, current_page(app)}, Json{{"b", "\xE2\x9C\x93"}, {"a", nullptr}});
  settle();
  begin_new_page(app);
  channel_send(app, old, Json("for the page that went"));
  settle();
  EXPECT_EQ(view->posted_json, std::vector<std::wstring>{L"{\"channel\":5,\"message\":{\"b\":\"\u2713\",\"a\":null}}"});
  EXPECT_TRUE(view->executed_scripts.empty()) << "no script is run for a message";
}

}  // namespace
}  // namespace tesselyn::platform
