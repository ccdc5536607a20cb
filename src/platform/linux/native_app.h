// The GTK and WebKitGTK part of the application object.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/app_object.h"

namespace tesselyn::platform {

struct NativeApp {
  GMainLoop* loop = nullptr;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

}  // namespace tesselyn::platform
