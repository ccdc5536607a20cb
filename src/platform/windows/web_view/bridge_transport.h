// The command bridge inside the Windows web view, over its web messages (the page's side is
// web/core/bridge/webview2.ts).
//
// The page's top frame posts each call as a string, the Linux bridge's call with its id right
// after the key: {"key":"<secret>","id":<n>,"cmd":…,"args":…,"body":…}. The answer goes back as
// one JSON message {"id":n,"json":…} | {"id":n,"bytes":"<base64>"} | {"id":n,"error":"…"}, a
// channel message as {"channel":<id>,"message":…}.
#pragma once

#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/windows/web_view/webview2.h"

namespace tesselyn::platform::windows {

// Makes this run's secret, adds the document-start script and takes the page's messages; before
// the view's first navigation. False when the view refused either.
bool attach_bridge(App& app, webview2::ICoreWebView2* view);

// The script run at the start of every document of the view, frames included: only in the top
// frame of the application's page does it leave the secret for the page's transport and run the
// init scripts, each on its own so that one failing does not stop the others.
std::string page_start_script(const std::string& key, const std::vector<std::string>& init_scripts);

}  // namespace tesselyn::platform::windows
