// The window "main" and its web view.
//
// The backend builds them from the application context's window "main" (title, size,
// decorations, icon...) and loads tesselyn://localhost/{url}, served by asset_serving.h, with the
// bridge of bridge_transport.h in place before the page's first script. Beside that it keeps,
// whatever its toolkit:
// - a close of the window asks `window_close_requested`; kept windows are hidden;
// - a window that is really gone calls `request_exit(app, 0)`;
// - once a new page has replaced the old one (committed, not when a navigation starts), it calls
//   `begin_new_page(app)`;
// - only the application's page shows in the top frame: what else a link, script or redirect
//   tries to show there, or in a new window, goes to `refuse_navigation`; frames may show the
//   page itself, blob:, about:blank, about:srcdoc and http://127.0.0.1 or http://localhost
//   without user information (`may_load_in_a_frame`);
// - test builds attach the test harness (test_harness.h) to the view.
#pragma once

#include "platform/app.h"

namespace tesselyn::platform {

// Creates the windows of the application context (only "main"); main thread, once.
void create_windows(App& app);

// Whether the window "main" exists (still).
bool main_window_exists(App& app);

// Show, leave the minimised state, take the focus: in this order. Nothing without a window.
void show_window(App& app);
void hide_window(App& app);

}  // namespace tesselyn::platform
