// The other direction of the seam: what every backend calls in the shared code when the system
// reports something. All of these run on the main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/app.h"

namespace tesselyn::platform {

// Runs one task posted to the main thread: every backend's `post_to_main` runs each task through
// this. Tasks act on what the page sent, so an exception that leaves one is logged and goes no
// further.
void run_main_task(const std::function<void()>& task);

// The user asked to close the window "main": true when it is to be kept (hidden) instead.
bool window_close_requested(App& app);

// A new page has replaced the old one in the window (committed): every handle of the old page
// is released and nothing it asked for reaches the new page.
void begin_new_page(App& app);

// An address of the application's own page (tesselyn://localhost/...).
bool is_app_page(std::string_view uri);

// What the window does once its top frame has committed `uri`: the application's page stays;
// anything else (about:blank, data:, a local service, a file), which a script or a frame got
// there without asking the navigation rules, makes way for the application's page again, so the
// window is never left without it.
enum class CommittedTopFrame { keep, show_app_page };
CommittedTopFrame after_top_frame_commit(std::string_view uri);

// Whether a frame of the page may show `uri`: the application's page, blob:, about:blank,
// about:srcdoc, or http on 127.0.0.1 or localhost without user information.
bool may_load_in_a_frame(std::string_view uri);

// A navigation the window refused (top frame, new window): a web or mail address goes to the
// system's opener through the opener's own check, anything else is dropped.
void refuse_navigation(const std::string& uri);

// Who can have posted to the "invoke" handler. Where every frame posts to the same handler, a call
// without the page's secret is dropped unanswered: its answer would reach the top page. Where only
// the top document posts, such a call is answered with its refusal.
enum class Posters { every_frame, top_document_only };

// One message the page posted to the "invoke" handler, as text (main thread). Its answer comes
// back through `deliver_to_page_answer` (bridge_transport.h) while the page that asked still
// shows. `origin`: whether the window's top frame shows the application's page.
void receive_bridge_call(App& app, std::string text, CallOrigin origin, Posters posters);

}  // namespace tesselyn::platform
