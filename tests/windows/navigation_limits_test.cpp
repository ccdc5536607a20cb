// What the window's web view may show: navigations fired through the fake web view, with what
// was cancelled, what was handed on as refused, and when a new page began.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_web_view.h"
#include "platform/windows/web_view/navigation_limits.h"

namespace tesselyn::platform::windows {
namespace {

using tesselyn::platform::windows::ComRef;
namespace fake = tesselyn::platform::windows::fake;

struct Recorded {
  std::vector<std::string> refused;
  int new_pages = 0;
};

class NavigationLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    HRESULT failure = S_OK;
    ASSERT_TRUE(limit_navigation(view.get(),
                                 {[this](const std::string& uri) { recorded.refused.push_back(uri); },
                                  [this] { ++recorded.new_pages; }},
                                 failure));
  }
  ComRef<fake::WebView> view{new fake::WebView};
  Recorded recorded;
};

enum class Where { top, top_redirected, frame, new_window };

struct Case {
  Where where;
  std::wstring uri;
  bool stopped;         // cancelled, or for a new window: handled (nothing opens)
  std::string refused;  // what reached the refusal, or empty
};

TEST_F(NavigationLimits, OnlyTheAppPageShowsOnTopAndFramesShowWhatTheyMay) {
  const Case cases[] = {
      {Where::top, L"tesselyn://localhost/index.html", false, ""},
      {Where::top, L"tesselyn://localhost/settings?tab=keys#top", false, ""},
      {Where::top, L"https://example.com/", true, "https://example.com/"},
      {Where::top, L"mailto:someone@example.com", true, "mailto:someone@example.com"},
      {Where::top, L"javascript:alert(1)", true, "javascript:alert(1)"},
      {Where::top, L"data:text/html,<p>hi</p>", true, "data:text/html,<p>hi</p>"},
      {Where::top, L"tesselyn://localhost.example.com/", true, "tesselyn://localhost.example.com/"},
      {Where::top, L"http://127.0.0.1:8080/", true, "http://127.0.0.1:8080/"},
      {Where::top, L"about:blank", true, "about:blank"},
      // A redirect is asked about again, and judged by where it leads.
      {Where::top_redirected, L"https://tracker.example/next", true, "https://tracker.example/next"},
      {Where::top_redirected, L"tesselyn://localhost/index.html", false, ""},
      // Frames: local services without user information, the page itself, blob: and srcdoc.
      {Where::frame, L"http://127.0.0.1:36121/", false, ""},
      {Where::frame, L"http://localhost:8080/embed", false, ""},
      {Where::frame, L"tesselyn://localhost/index.html", false, ""},
      {Where::frame, L"blob:tesselyn://localhost/6d3c1a", false, ""},
      {Where::frame, L"about:srcdoc", false, ""},
      {Where::frame, L"about:blank", false, ""},
      {Where::frame, L"http://user:secret@localhost/", true, ""},
      {Where::frame, L"http://user@127.0.0.1/", true, ""},
      {Where::frame, L"http://10.0.0.1/", true, ""},
      {Where::frame, L"https://127.0.0.1/", true, ""},
      {Where::frame, L"https://example.com/", true, ""},
      {Where::frame, L"data:text/html,x", true, ""},
      {Where::frame, L"javascript:alert(1)", true, ""},
      // No second window ever opens, not even of the page itself.
      {Where::new_window, L"https://example.com/popup", true, "https://example.com/popup"},
      {Where::new_window, L"tesselyn://localhost/index.html", true, "tesselyn://localhost/index.html"},
      {Where::new_window, L"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uri.begin(), c.uri.end()));
    recorded.refused.clear();
    bool stopped = false;
    if (c.where == Where::new_window) {
      ComRef<fake::NewWindowRequestedEventArgs> args(new fake::NewWindowRequestedEventArgs(c.uri));
      EXPECT_EQ(view->fire(fake::Event::new_window_requested, args.get()), S_OK);
      stopped = args->handled;
      EXPECT_FALSE(args->new_window) << "no web view was given for the new window";
    } else {
      ComRef<fake::NavigationStartingEventArgs> args(new fake::NavigationStartingEventArgs(c.uri));
      args->redirected = c.where == Where::top_redirected;
      const auto event = c.where == Where::frame ? fake::Event::frame_navigation_starting
                                                 : fake::Event::navigation_starting;
      EXPECT_EQ(view->fire(event, args.get()), S_OK);
      stopped = args->cancel;
    }
    EXPECT_EQ(stopped, c.stopped);
    EXPECT_EQ(recorded.refused, c.refused.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refused});
  }
  EXPECT_EQ(recorded.new_pages, 0) << "a navigation starting is no new page yet";
}

TEST_F(NavigationLimits, ANewPageBeginsOncePerTopLevelLoadAndNeverForFrames) {
  ComRef<fake::NavigationStartingEventArgs> top(new fake::NavigationStartingEventArgs(L"tesselyn://localhost/"));
  view->fire(fake::Event::navigation_starting, top.get());
  ComRef<fake::NavigationStartingEventArgs> frame(new fake::NavigationStartingEventArgs(L"http://127.0.0.1:9/"));
  view->fire(fake::Event::frame_navigation_starting, frame.get());
  EXPECT_EQ(recorded.new_pages, 0);

  view->fire(fake::Event::content_loading, nullptr);
  EXPECT_EQ(recorded.new_pages, 1);
  // A frame's load raises no content-loading of the web view; a second top-level load does.
  view->fire(fake::Event::frame_navigation_completed, nullptr);
  EXPECT_EQ(recorded.new_pages, 1);
  view->fire(fake::Event::content_loading, nullptr);
  EXPECT_EQ(recorded.new_pages, 2);
  EXPECT_TRUE(recorded.refused.empty());
}

TEST(NavigationLimitsAppPage, ATopFrameThatCommittedAnythingElseShowsTheAppPageAgain) {
  const std::wstring app_page = L"tesselyn://localhost/index.html";
  struct Case {
    std::wstring source;  // what the top frame shows once it committed
    bool shown_again;
  };
  const Case cases[] = {
      {L"tesselyn://localhost/index.html", false},
      {L"tesselyn://localhost/settings#keys", false},
      {L"about:blank", true},
      {L"data:text/html,<p>hi</p>", true},
      {L"http://127.0.0.1:36121/", true},
      {L"file:///C:/Users/me/x.html", true},
      {L"tesselyn://localhost.example.com/", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source.begin(), c.source.end()));
    ComRef<fake::WebView> view(new fake::WebView);
    int new_pages = 0;
    HRESULT failure = S_OK;
    ASSERT_TRUE(limit_navigation(view.get(), {{}, [&] { ++new_pages; }, app_page}, failure));
    view->source = c.source;
    EXPECT_EQ(view->fire(fake::Event::content_loading, nullptr), S_OK);
    EXPECT_EQ(new_pages, 1);
    EXPECT_EQ(view->navigations, c.shown_again ? std::vector<std::wstring>{app_page} : std::vector<std::wstring>{});
  }
}

TEST(NavigationLimitsSetUp, OneHandlerOfEachAndNoListenerNeededToCancel) {
  ComRef<fake::WebView> view(new fake::WebView);
  HRESULT failure = S_OK;
  ASSERT_TRUE(limit_navigation(view.get(), {}, failure));
  for (const auto event : {fake::Event::navigation_starting, fake::Event::frame_navigation_starting,
                           fake::Event::new_window_requested, fake::Event::content_loading})
    EXPECT_EQ(view->handler_count(event), 1u);
  ComRef<fake::NavigationStartingEventArgs> args(new fake::NavigationStartingEventArgs(L"https://example.com/"));
  EXPECT_EQ(view->fire(fake::Event::navigation_starting, args.get()), S_OK);
  EXPECT_TRUE(args->cancel);
  EXPECT_EQ(view->fire(fake::Event::content_loading, nullptr), S_OK);
}

}  // namespace
}  // namespace tesselyn::platform::windows
