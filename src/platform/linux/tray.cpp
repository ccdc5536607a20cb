#include "platform/backend/tray.h"

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <array>
#include <filesystem>

#include "base/small_file.h"
#include "platform/linux/tray_icon_png.h"
#include "system/panic.h"

namespace tesselyn::tray {
namespace fs = std::filesystem;

struct TrayIcon {
  AppIndicator* indicator = nullptr;
  std::array<std::string, 4> picture_names;  // by look_index
  std::string tooltip;
  bool hosted = false;
  std::function<void()> on_hosted;
  std::function<void(const std::string& id)> on_menu_item;
};

namespace {

// The panel loads icons by name from a folder, so the pictures are written to one that only
// this user can write: the runtime folder, or the cache folder where there is none.
std::optional<fs::path> write_icon_folder(const TrayPictures& pictures) {
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  fs::path base = runtime && fs::path(runtime).is_absolute() ? fs::path(runtime) : fs::path(g_get_user_cache_dir());
  fs::path folder = base / "tesselyn-desktop" / "tray";
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return std::nullopt;
  for (const TrayPicture& picture : pictures) {
    const std::string png = tray_png(picture.rgba);
    if (png.empty()) panic("embedded tray icon decodes");
    if (write_small_file(folder / (picture.name + ".png"), png)) return std::nullopt;
  }
  return folder;
}

// Menu labels go out over D-Bus where "_" marks an access key; doubling it keeps it literal.
std::string literal_underscores(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '_') out += '_';
  }
  return out;
}

struct Click {
  TrayIcon* icon;
  std::string id;
};

void on_activate(GtkMenuItem*, gpointer data) {
  auto* click = static_cast<Click*>(data);
  click->icon->on_menu_item(click->id);
}

void on_connection_changed(AppIndicator*, gboolean connected, gpointer data) {
  auto* icon = static_cast<TrayIcon*>(data);
  if (!connected || icon->hosted) return;
  icon->hosted = true;
  if (icon->on_hosted) icon->on_hosted();
}

void make_main_tray(platform::App& app, TrayStart start) {
  auto folder = write_icon_folder(start.pictures);
  if (!folder) return;
  auto icon = std::make_shared<TrayIcon>();
  for (std::size_t i = 0; i < start.pictures.size(); ++i) icon->picture_names[i] = start.pictures[i].name;
  icon->on_hosted = std::move(start.on_hosted);
  icon->on_menu_item = std::move(start.on_menu_item);
  icon->indicator = app_indicator_new_with_path("tesselyn-desktop", icon->picture_names[look_index(start.look)].c_str(),
                                                APP_INDICATOR_CATEGORY_APPLICATION_STATUS, folder->c_str());
  if (!icon->indicator) return;
  set_tray_menu(*icon, start.menu);
  set_tray_tooltip(*icon, start.tooltip);
  set_tray_picture(*icon, start.look);
  // The icon lives as long as the process, so the handler's pointer stays good.
  g_signal_connect(icon->indicator, "connection-changed", G_CALLBACK(on_connection_changed), icon.get());
  app_indicator_set_status(icon->indicator, APP_INDICATOR_STATUS_ACTIVE);
  platform::manage(app, icon);
}

}  // namespace

void create_main_tray(platform::App& app, TrayStart start) {
  struct Pending {
    platform::App* app;
    TrayStart start;
  };
  // The indicator races its own connection to the session bus against its watch of the tray
  // host's name, and loses the icon for good when the watch answers first. With the bus already
  // connected, its connection is ready before any answer can arrive.
  g_bus_get(G_BUS_TYPE_SESSION, nullptr,
            [](GObject*, GAsyncResult* result, gpointer data) {
              std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
              // The reference is kept for the life of the process, like the icon that uses it.
              GDBusConnection* bus = g_bus_get_finish(result, nullptr);
              if (!bus) return;  // no session bus: no tray host either
              make_main_tray(*pending->app, std::move(pending->start));
            },
            new Pending{&app, std::move(start)});
}

std::shared_ptr<TrayIcon> main_tray(platform::App& app) { return platform::try_state<TrayIcon>(app); }

void set_tray_menu(TrayIcon& icon, const std::vector<TrayMenuItem>& items) {
  GtkWidget* menu = gtk_menu_new();
  for (const TrayMenuItem& item : items) {
    GtkWidget* widget;
    if (item.separator()) {
      widget = gtk_separator_menu_item_new();
    } else {
      widget = gtk_menu_item_new_with_mnemonic(literal_underscores(item.text).c_str());
      gtk_widget_set_sensitive(widget, item.enabled);
      if (item.enabled)
        g_signal_connect_data(widget, "activate", G_CALLBACK(on_activate), new Click{&icon, item.id},
                              [](gpointer data, GClosure*) { delete static_cast<Click*>(data); }, GConnectFlags{});
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
  }
  gtk_widget_show_all(menu);
  app_indicator_set_menu(icon.indicator, GTK_MENU(menu));
}

void set_tray_tooltip(TrayIcon& icon, const std::string& text) {
  // The StatusNotifier item has no tooltip of its own: the title and the icon's accessible
  // description carry it.
  icon.tooltip = text;
  app_indicator_set_title(icon.indicator, icon.tooltip.c_str());
}

void set_tray_picture(TrayIcon& icon, TrayLook look) {
  app_indicator_set_icon_full(icon.indicator, icon.picture_names[look_index(look)].c_str(), icon.tooltip.c_str());
}

}  // namespace tesselyn::tray
