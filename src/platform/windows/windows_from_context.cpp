// The windows of the application context: the window "main", with the loader library found
// beside the program and the profile folder in local application data.
#include <variant>

#include "platform/app_object.h"
#include "platform/backend/window.h"
#include "platform/windows/main_window.h"
#include "platform/windows/web_view_data_folder.h"
#include "platform/windows/webview2_loader.h"

namespace tesselyn::platform {

void create_windows(App& app) {
  const config::WindowConfig* config = config::find_window(app.context->config, "main");
  if (!config || !config->create) return;
  windows::WebViewSource source;
  auto loaded = windows::load_webview2_loader(windows::webview2_loader_beside_program());
  if (auto* loader = std::get_if<windows::WebView2Loader>(&loaded)) {
    source.create_environment = loader->create_environment;
    // The runtime's objects may outlive the window (their last references go in the runtime's own
    // time): the loader stays loaded for the rest of the process.
    loader->library.release();
  }
  if (auto folder = windows::web_view_data_folder(app.context->config.identifier)) source.user_data_folder = *folder;
  windows::create_main_window(app, *config, source);
}

}  // namespace tesselyn::platform
