#include "platform/backend/window.h"

#include <string>

#include "platform/backend/asset_serving.h"
#include "platform/backend/shared_calls.h"
#include "platform/linux/bridge_transport.h"
#include "platform/linux/media_permission.h"
#include "platform/linux/native_app.h"
#include "platform/test_harness.h"

namespace tesselyn::platform {

namespace {

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  App& app = *static_cast<App*>(data);
  if (!window_close_requested(app)) return FALSE;
  hide_window(app);
  return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
  App& app = *static_cast<App*>(data);
  app.native->window = nullptr;
  app.native->view = nullptr;
  // The last window is gone: the event loop ends and the exit path runs.
  request_exit(app, 0);
}

// A web or mail address the page tried to show goes to the system's opener instead, through the
// opener's own check; anything else (a dropped file, an unknown scheme) is simply refused.
void hand_to_system(const char* uri) {
  if (uri) refuse_navigation(uri);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // Whatever brought it there (a link, a script, a redirect), only the application's page may
    // show in the top frame.
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response) || (uri && is_app_page(uri)))
      return FALSE;
    webkit_policy_decision_ignore(decision);
    hand_to_system(uri);
    return TRUE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // No second window, ever. A navigation does not say which frame it is for: those a frame may
  // make go on to the response, where the top frame's are stopped.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !uri || !may_load_in_a_frame(uri)) {
    webkit_policy_decision_ignore(decision);
    hand_to_system(uri);
    return TRUE;
  }
  return FALSE;
}

// The address of the application's page the window "main" shows.
std::string app_page_url(const config::WindowConfig& config) { return std::string(kAppPageOrigin) + config.url; }

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // Once the new page has replaced the old one: a navigation that is refused before that
  // leaves the old page whole.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  App& app = *static_cast<App*>(data);
  begin_new_page(app);
  // Some loads of the top frame ask no policy decision (about:blank set by a script): whatever
  // they showed gives way to the application's page.
  const char* uri = webkit_web_view_get_uri(view);
  const config::WindowConfig* config = config::find_window(app.context->config, "main");
  if (config && after_top_frame_commit(uri ? uri : "") == CommittedTopFrame::show_app_page) {
    test_event(std::string("showed the app page again after ") + (uri ? uri : ""));
    webkit_web_view_load_uri(view, app_page_url(*config).c_str());
  }
}

void set_icon(GtkWindow* window, const config::AppContext& context) {
  if (!context.default_window_icon) return;
  const auto& icon = *context.default_window_icon;
  GBytes* pixels = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
  g_bytes_unref(pixels);
}

}  // namespace

void create_windows(App& app) {
  const config::WindowConfig* config = config::find_window(app.context->config, "main");
  if (!config || !config->create) return;

  WebKitWebContext* context = webkit_web_context_get_default();
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  install_bridge(app, manager);

  NativeApp& native = *app.native;
  native.view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, nullptr));
  g_object_unref(manager);
  attach_test_harness(app);
  install_media_permissions(native.view);
  g_signal_connect(native.view, "load-changed", G_CALLBACK(on_load_changed), &app);
  g_signal_connect(native.view, "decide-policy", G_CALLBACK(on_decide_policy), &app);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  native.window = GTK_WINDOW(window);
  gtk_window_set_title(native.window, config->title.c_str());
  gtk_window_set_default_size(native.window, static_cast<int>(config->width), static_cast<int>(config->height));
  gtk_window_set_resizable(native.window, config->resizable);
  gtk_window_set_decorated(native.window, config->decorations);
  gtk_window_set_skip_taskbar_hint(native.window, config->skip_taskbar);
  gtk_window_set_accept_focus(native.window, config->focusable);
  gtk_window_set_keep_above(native.window, config->always_on_top);
  gtk_window_set_position(native.window, config->center ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  set_icon(native.window, *app.context);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(native.view));
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), &app);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), &app);

  webkit_web_view_load_uri(native.view, app_page_url(*config).c_str());
  if (config->visible) gtk_widget_show_all(window);
  if (config->focus) gtk_window_present(native.window);
}

bool main_window_exists(App& app) { return app.native && app.native->window; }

void show_window(App& app) {
  if (!main_window_exists(app)) return;
  NativeApp& native = *app.native;
  gtk_widget_show_all(GTK_WIDGET(native.window));
  gtk_window_deiconify(native.window);
  gtk_window_present(native.window);
}

void hide_window(App& app) {
  if (main_window_exists(app)) gtk_widget_hide(GTK_WIDGET(app.native->window));
}

}  // namespace tesselyn::platform
