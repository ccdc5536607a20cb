// The application's page inside the Windows web view: the filter that hands our scheme's requests
// to the handler, and the handler's answers, checked against the web build's own files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fake_web_view.h"
#include "platform/app_object.h"
#include "platform/assets.h"
#include "platform/windows/web_view/asset_serving.h"

namespace fs = std::filesystem;

namespace tesselyn::platform {
namespace {

using namespace windows::fake;
using windows::ComRef;

// Given both to the application's context and to the direct `serve_asset` call, so that the two
// answers start from the same policy.
const std::string kPolicy = "default-src 'self'; script-src 'self'";

// Drops the key's leading slash so that the rest joins onto the build folder. A file that can't be
// opened records a failure and yields an empty string, and the calling test goes on.
std::string dist_file(const std::string& key) {
  std::ifstream in(fs::path(TESSELYN_WEB_DIST) / key.substr(1), std::ios::binary);
  EXPECT_TRUE(in) << key;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Joins the real table of the web build to a fake view and a fake environment. `SetUp` only fills
// the context; each test calls `serve_app_assets` itself, which lets it change the view
// beforehand, and `request` gets an answer only after that call.
class WebViewAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    auto context = std::make_shared<config::AppContext>();
    context->assets = web_assets();
    context->config.csp = kPolicy;
    app.context = context;
  }

  // The response the handler put for a request of `uri`.
  WebResourceResponse* request(const std::wstring& uri) {
    ComRef<WebResourceRequestedEventArgs> args(new WebResourceRequestedEventArgs(uri));
    EXPECT_EQ(view->fire(Event::web_resource_requested, args.get()), S_OK);
    // The returned pointer comes from these arguments, so they are kept past the end of this
    // function. The next request replaces them, and an earlier response should not be used after
    // that.
    last_args = args;
    return args->answered();
  }

  // A script of the web build under /assets/, to request by a nested path.
  std::string nested_script() const {
    // Takes the first match in table order, so the test depends on no particular file name. The
    // fallback lets the caller run on after the failure is recorded.
    for (const auto& file : app.context->assets.files) {
      const std::string key = file.key;
      if (key.starts_with("/assets/") && key.ends_with(".js")) return key;
    }
    ADD_FAILURE() << "the web build has no script under /assets/";
    return "/assets/missing.js";
  }

  // Declared first and so destroyed last: the view, whose handler was wired with this object, goes
  // before it.
  App app;
  ComRef<WebView> view{new WebView};
  ComRef<Environment> environment{new Environment};
  ComRef<WebResourceRequestedEventArgs> last_args;
};

TEST_F(WebViewAssets, FilterCoversEveryRequestSourceWhereTheRuntimeKnowsThem) {
  ASSERT_TRUE(windows::serve_app_assets(app, view.get(), environment.get()));
  ASSERT_EQ(view->filters.size(), 1u);
  EXPECT_EQ(view->filters[0].uri, L"tesselyn://localhost/*");
  EXPECT_EQ(view->filters[0].context, webview2::WebResourceContext::all);
  // Covers requests made by shared and service workers as well as those of the document itself.
  EXPECT_EQ(view->filters[0].source_kinds, webview2::WebResourceRequestSourceKinds::all);
  EXPECT_EQ(view->handler_count(Event::web_resource_requested), 1u);
  EXPECT_TRUE(view->navigations.empty()) << "serving is wired before the page is asked for";
}

TEST_F(WebViewAssets, AnOlderRuntimeGetsThePlainFilter) {
  // Has to be set before serving is wired, because the kind of filter is chosen in that call. The
  // fallback leaves `source_kinds` empty, and the list of calls shows that the plain method alone
  // was used.
  view->offers_22 = false;
  ASSERT_TRUE(windows::serve_app_assets(app, view.get(), environment.get()));
  ASSERT_EQ(view->filters.size(), 1u);
  EXPECT_EQ(view->filters[0].uri, L"tesselyn://localhost/*");
  EXPECT_EQ(view->filters[0].context, webview2::WebResourceContext::all);
  EXPECT_FALSE(view->filters[0].source_kinds.has_value());
  EXPECT_EQ(view->calls, (std::vector<std::string>{"AddWebResourceRequestedFilter"}));
}

TEST_F(WebViewAssets, NothingIsWiredWithoutAViewOrAnEnvironment) {
  EXPECT_FALSE(windows::serve_app_assets(app, nullptr, environment.get()));
  EXPECT_FALSE(windows::serve_app_assets(app, view.get(), nullptr));
  // The second call did receive this view, so a missing environment must be noticed before a
  // filter or a handler is added to it.
  EXPECT_TRUE(view->filters.empty());
  EXPECT_EQ(view->handler_count(Event::web_resource_requested), 0u);
}

TEST_F(WebViewAssets, AnswersFromTheEmbeddedTable) {
  ASSERT_TRUE(windows::serve_app_assets(app, view.get(), environment.get()));
  const std::string script = nested_script();
  // The script's name with its first letter after "/assets/" percent-encoded.
  char encoded[4];
  // Four characters hold the percent sign, two hex digits and the terminator: "m" (0x6D) becomes
  // "%6D". The cast keeps a byte above 0x7F from being widened to a negative number with more
  // digits.
  std::snprintf(encoded, sizeof encoded, "%%%02X", static_cast<unsigned char>(script[8]));
  // "/assets/" is eight characters long, so index 8 is the first letter of the name and the rest
  // starts at 9.
  const std::string encoded_script = "/assets/" + std::string(encoded) + script.substr(9);
  // Widens character by character, which is right for ASCII names only.
  const auto wide = [](const std::string& text) { return std::wstring(text.begin(), text.end()); };

  struct Case {
    std::wstring uri;
    std::string key;  // empty: not found
  };
  // The found cases show that an empty path means the page, that query and fragment are cut off,
  // and that scheme and host are compared without regard to case. The others fail on an incomplete
  // or non-hex escape, on a "." or ".." segment even when written as "%2e%2e", on another scheme
  // or host, on an added port or user, or on a key that isn't in the table.
  const Case cases[] = {
      {L"tesselyn://localhost/", "/index.html"},
      {L"tesselyn://localhost", "/index.html"},
      {L"tesselyn://localhost/index.html", "/index.html"},
      {L"tesselyn://localhost/index.html?screen=models#top", "/index.html"},
      {L"TESSELYN://LOCALHOST/index.html", "/index.html"},
      {L"tesselyn://localhost" + wide(script), script},
      {L"tesselyn://localhost" + wide(encoded_script), script},
      {L"tesselyn://localhost" + wide(script) + L"?v=2", script},
      {L"tesselyn://localhost/index%2.html", ""},
      {L"tesselyn://localhost/index.htm%", ""},
      {L"tesselyn://localhost/index%zzhtml", ""},
      {L"tesselyn://localhost/assets/../index.html", ""},
      {L"tesselyn://localhost/assets/%2e%2e/index.html", ""},
      {L"tesselyn://localhost/./index.html", ""},
      {L"tesselyn://other/index.html", ""},
      {L"tesselyn://localhost.example.com/index.html", ""},
      {L"tesselyn://localhost:8080/index.html", ""},
      {L"tesselyn://user@localhost/index.html", ""},
      {L"https://localhost/index.html", ""},
      {L"http://127.0.0.1/index.html", ""},
      {L"file:///C:/index.html", ""},
      {L"tesselyn://localhost/no-such-file.js", ""},
      {L"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uri.begin(), c.uri.end()));
    WebResourceResponse* response = request(c.uri);
    ASSERT_NE(response, nullptr) << "every request gets an answer: none goes on to the network";
    if (c.key.empty()) {
      EXPECT_EQ(response->status, 404);
      EXPECT_EQ(response->reason, L"Not Found");
      // The policy belongs to the page, so a 404 must not carry one.
      EXPECT_FALSE(response->header(L"Content-Security-Policy").has_value());
      continue;
    }
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body(), dist_file(c.key));
    // Asks the shared serving function directly for the same key and policy, so that the headers
    // below are compared with its result and the handler is shown to pass them on unchanged.
    const auto served = serve_asset(app.context->assets, c.key, kPolicy);
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(response->header(L"Content-Type"), std::wstring(served->content_type.begin(), served->content_type.end()));
    if (c.key.ends_with(".html")) {
      EXPECT_EQ(response->header(L"Content-Type"), L"text/html");
      const auto policy = response->header(L"Content-Security-Policy");
      ASSERT_TRUE(policy.has_value());
      EXPECT_EQ(*policy, std::wstring(served->content_security_policy.begin(), served->content_security_policy.end()));
      // `kPolicy` itself holds no hash, so finding one proves that the policy was extended for the
      // page and not just copied.
      EXPECT_NE(policy->find(L"'sha256-"), std::wstring::npos) << "the page's scripts are named by their hashes";
    } else {
      EXPECT_EQ(response->header(L"Content-Type"), L"text/javascript");
      EXPECT_FALSE(response->header(L"Content-Security-Policy").has_value());
    }
  }
  // One response was created for each request, refused ones included, and none was created twice.
  EXPECT_EQ(environment->responses.size(), std::size(cases));
}

TEST(WebViewAssetPath, DecodesThePathOfOurAddressesOnly) {
  // The escape "%20" becomes a space and "%C3%A9" the two UTF-8 bytes of one letter, while the
  // query and the fragment are dropped.
  EXPECT_EQ(windows::app_asset_path("tesselyn://localhost/a%20b/c%C3%A9.js?x#y"), "/a b/c\xC3\xA9.js");
  // A missing path becomes "/" here and not "/index.html": turning the root into the page happens
  // in a later step.
  EXPECT_EQ(windows::app_asset_path("tesselyn://localhost?x"), "/");
  EXPECT_EQ(windows::app_asset_path("tesselyn://localhost/a..b/.c"), "/a..b/.c") << "dots inside a name are a name";
  // The host must match whole and before decoding: "localhostx" only begins like it, and "%2F"
  // after the host doesn't count as the slash that ends it. Dot segments are judged after
  // decoding, so "%2E%2E" is refused like "..".
  for (const char* refused : {"tesselyn://localhost/%2E%2E", "tesselyn://localhost/a/..", "tesselyn://localhost/%",
                              "tesselyn://localhost/%4", "tesselyn://localhostx/", "tesselyn:/localhost/",
                              "tesselyn://localhost%2F/", "xtesselyn://localhost/"})
    EXPECT_FALSE(windows::app_asset_path(refused).has_value()) << refused;
}

}  // namespace
}  // namespace tesselyn::platform
