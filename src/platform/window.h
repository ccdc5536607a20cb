// The window "main" and its web view.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/app.h"

namespace tesselyn::platform {

// Creates the windows of the application context (only "main"); main thread, once.
void create_windows(App& app);

// The window "main" and its web view; null when it does not exist (any more). Main thread.
GtkWindow* main_window(App& app);
WebKitWebView* main_web_view(App& app);

// Show, leave the minimised state, take the focus: in this order. Nothing without a window.
void show_window(App& app);
void hide_window(App& app);

}  // namespace tesselyn::platform
