/*
 * Judges addresses by prefix or parsed parts to decide what the web view may show, and passes a
 * refused one to the system's opener, printing an error since no caller waits for an answer.
 */
#include <cstdio>

#include "platform/backend/asset_serving.h"
#include "platform/backend/shared_calls.h"
#include "platform/plugins/opener.h"
#include "platform/plugins/url_scope.h"
#include "platform/test_harness.h"

namespace tesselyn::platform {

bool is_app_page(std::string_view uri) { return uri.starts_with(kAppPageOrigin); }

CommittedTopFrame after_top_frame_commit(std::string_view uri) {
  return is_app_page(uri) ? CommittedTopFrame::keep : CommittedTopFrame::show_app_page;
}

bool may_load_in_a_frame(std::string_view uri) {
  if (is_app_page(uri) || uri.starts_with("blob:") || uri == "about:blank" || uri.starts_with("about:srcdoc"))
    return true;
  // Frames of local services the page shows: their origins are the only ones its policy lets
  // it frame.
  auto url = parse_url(uri);
  // The host is compared whole after parsing, so a longer name that merely begins with localhost
  // fails; the port is not looked at.
  return url && url->scheme == "http" && !url->has_userinfo && (url->host == "127.0.0.1" || url->host == "localhost");
}

void refuse_navigation(const std::string& uri) {
  if (uri.empty()) return;
  auto result = open_url_with_system(uri);
  if (result.kind == InvokeResult::Kind::error) std::fprintf(stderr, "tesselyn: %s\n", result.error.c_str());
  test_event("refused navigation " + uri);
}

}  // namespace tesselyn::platform
