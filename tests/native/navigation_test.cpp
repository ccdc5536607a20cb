// What the window keeps in its top frame once a load has committed there.
#include <gtest/gtest.h>

#include "platform/backend/shared_calls.h"

namespace tesselyn::platform {
namespace {

TEST(Navigation, OnlyTheAppPageStaysInTheTopFrame) {
  struct Case {
    const char* uri;
    CommittedTopFrame expected;
  };
  const Case cases[] = {
      {"tesselyn://localhost/index.html", CommittedTopFrame::keep},
      {"tesselyn://localhost/settings?tab=keys#top", CommittedTopFrame::keep},
      {"tesselyn://localhost/", CommittedTopFrame::keep},
      {"about:blank", CommittedTopFrame::show_app_page},
      {"about:srcdoc", CommittedTopFrame::show_app_page},
      {"data:text/html,<p>hi</p>", CommittedTopFrame::show_app_page},
      {"http://127.0.0.1:36121/", CommittedTopFrame::show_app_page},
      {"http://localhost/", CommittedTopFrame::show_app_page},
      {"file:///etc/hostname", CommittedTopFrame::show_app_page},
      {"blob:tesselyn://localhost/6d3c1a", CommittedTopFrame::show_app_page},
      {"tesselyn://localhost.example.com/", CommittedTopFrame::show_app_page},
      {"tesselyn://localhost", CommittedTopFrame::show_app_page},
      {"TESSELYN://LOCALHOST/index.html", CommittedTopFrame::show_app_page},
      {"", CommittedTopFrame::show_app_page},
  };
  for (const auto& c : cases) EXPECT_EQ(after_top_frame_commit(c.uri), c.expected) << c.uri;
}

}  // namespace
}  // namespace tesselyn::platform
