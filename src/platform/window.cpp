/*
 * Builds the main window around a web view and keeps app.window and app.view pointing at them
 * until GTK destroys the window. A close request passes through on_delete, which may hide the
 * window instead; otherwise on_destroy clears both pointers and asks for the exit. The signal
 * handlers get the address of app, so it must outlive the window.
 */
#include "platform/window.h"

#include "platform/app_object.h"
#include "platform/asset_protocol.h"
#include "platform/bridge.h"
#include "platform/test_harness.h"

namespace tesselyn::platform {

namespace {

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  App& app = *static_cast<App*>(data);
  WindowEvent event{WindowEvent::Kind::close_requested, "main", false};
  if (app.window_event) app.window_event(app, event);
  // FALSE lets GTK go on to destroy the window, TRUE stops it. Without a window_event handler
  // prevent_close stays false, so the window closes.
  if (!event.prevent_close) return FALSE;
  hide_window(app);
  return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
  App& app = *static_cast<App*>(data);
  // Cleared before the exit is requested, so show_window and hide_window do nothing from here on.
  app.window = nullptr;
  app.view = nullptr;
  // The last window is gone: the event loop ends and the exit path runs.
  request_exit(app, 0);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_STARTED) drop_page_resources(*static_cast<App*>(data));
}

void set_icon(GtkWindow* window, const config::AppContext& context) {
  if (!context.default_window_icon) return;
  const auto& icon = *context.default_window_icon;
  GBytes* pixels = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  // The pixbuf holds its own reference to the bytes and the window one to the pixbuf, so only the
  // local references are dropped below. Rows are packed RGBA: a width of 32 gives 128 bytes a row.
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
  register_asset_protocol(app, context);
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  install_bridge(app, manager);

  // Context and manager can only be set while the view is constructed, so both are prepared first.
  app.view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, nullptr));
  g_object_unref(manager);
  attach_test_harness(app, app.view);
  // Connected before the load below, so the first page's start is seen too.
  g_signal_connect(app.view, "load-changed", G_CALLBACK(on_load_changed), &app);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  app.window = GTK_WINDOW(window);
  gtk_window_set_title(app.window, config->title.c_str());
  gtk_window_set_default_size(app.window, static_cast<int>(config->width), static_cast<int>(config->height));
  gtk_window_set_resizable(app.window, config->resizable);
  gtk_window_set_decorated(app.window, config->decorations);
  gtk_window_set_skip_taskbar_hint(app.window, config->skip_taskbar);
  gtk_window_set_accept_focus(app.window, config->focusable);
  gtk_window_set_keep_above(app.window, config->always_on_top);
  gtk_window_set_position(app.window, config->center ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  set_icon(app.window, *app.context);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(app.view));
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), &app);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), &app);

  const std::string url = "tesselyn://localhost/" + config->url;
  webkit_web_view_load_uri(app.view, url.c_str());
  // The page loads even while the window stays hidden; show_window can bring it up later.
  if (config->visible) gtk_widget_show_all(window);
  if (config->focus) gtk_window_present(app.window);
}

GtkWindow* main_window(App& app) { return app.window; }
WebKitWebView* main_web_view(App& app) { return app.view; }

void show_window(App& app) {
  if (!app.window) return;
  gtk_widget_show_all(GTK_WIDGET(app.window));
  gtk_window_deiconify(app.window);
  gtk_window_present(app.window);
}

void hide_window(App& app) {
  if (app.window) gtk_widget_hide(GTK_WIDGET(app.window));
}

}  // namespace tesselyn::platform
