// The windows of the application context: the window "main", with the web view runtime found when
// the display opened and the profile folder in local application data.
#include "platform/app_object.h"
#include "platform/backend/window.h"
#include "platform/windows/system/native_app.h"
#include "platform/windows/web_view/main_window.h"
#include "platform/windows/web_view/web_view_data_folder.h"

namespace tesselyn::platform {

void create_windows(App& app) {
  const config::WindowConfig* config = config::find_window(app.context->config, "main");
  if (!config || !config->create) return;
  windows::WebViewSource source;
  source.create_environment = app.native->create_environment;
  if (auto folder = windows::web_view_data_folder(app.context->config.identifier)) source.user_data_folder = *folder;
  windows::create_main_window(app, *config, source);
}

}  // namespace tesselyn::platform
