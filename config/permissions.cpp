/*
 * Decides whether a plugin command sent by a page may run, and supplies the lists that narrow what
 * some commands may touch. permission_refusal checks the command against a sorted table, then
 * where the call came from and which window sent it. A table entry can carry a scope number, which
 * command_scope turns into a list of paths or addresses, while global_scope gives a list for a
 * whole plugin. The table and the lists are built once and never change, so the pointers and
 * references handed out stay valid while the program runs.
 */
#include "config/permissions.h"

#include <algorithm>
#include <array>

namespace tesselyn::config {

using tesselyn::platform::Json;

namespace {

// Ordered by key (byte order), so lookups can bisect. Scopes: 1 open_path, 2 to 6 the HTTP commands.
constexpr std::array<AllowedCommand, 129> kAllowed{{
    {"plugin:app|bundle_type"},
    {"plugin:app|identifier"},
    {"plugin:app|name"},
    {"plugin:app|register_listener"},
    {"plugin:app|remove_listener"},
    {"plugin:app|shell_version"},
    {"plugin:app|supports_multiple_windows"},
    {"plugin:app|version"},
    {"plugin:dialog|message"},
    {"plugin:dialog|open"},
    {"plugin:dialog|save"},
    {"plugin:event|emit"},
    {"plugin:event|emit_to"},
    {"plugin:event|listen"},
    {"plugin:event|unlisten"},
    {"plugin:fs|open"},
    {"plugin:fs|read_file"},
    {"plugin:fs|write"},
    {"plugin:fs|write_file"},
    {"plugin:http|fetch", 2},
    {"plugin:http|fetch_cancel", 3},
    {"plugin:http|fetch_cancel_body", 6},
    {"plugin:http|fetch_read_body", 5},
    {"plugin:http|fetch_send", 4},
    {"plugin:image|from_bytes"},
    {"plugin:image|from_path"},
    {"plugin:image|new"},
    {"plugin:image|rgba"},
    {"plugin:image|size"},
    {"plugin:menu|append"},
    {"plugin:menu|create_default"},
    {"plugin:menu|get"},
    {"plugin:menu|insert"},
    {"plugin:menu|is_checked"},
    {"plugin:menu|is_enabled"},
    {"plugin:menu|items"},
    {"plugin:menu|new"},
    {"plugin:menu|popup"},
    {"plugin:menu|prepend"},
    {"plugin:menu|remove"},
    {"plugin:menu|remove_at"},
    {"plugin:menu|set_accelerator"},
    {"plugin:menu|set_as_app_menu"},
    {"plugin:menu|set_as_help_menu_for_nsapp"},
    {"plugin:menu|set_as_window_menu"},
    {"plugin:menu|set_as_windows_menu_for_nsapp"},
    {"plugin:menu|set_checked"},
    {"plugin:menu|set_enabled"},
    {"plugin:menu|set_icon"},
    {"plugin:menu|set_text"},
    {"plugin:menu|text"},
    {"plugin:notification|batch"},
    {"plugin:notification|cancel"},
    {"plugin:notification|check_permissions"},
    {"plugin:notification|create_channel"},
    {"plugin:notification|delete_channel"},
    {"plugin:notification|get_active"},
    {"plugin:notification|get_pending"},
    {"plugin:notification|is_permission_granted"},
    {"plugin:notification|list_channels"},
    {"plugin:notification|notify"},
    {"plugin:notification|permission_state"},
    {"plugin:notification|register_action_types"},
    {"plugin:notification|register_listener"},
    {"plugin:notification|remove_active"},
    {"plugin:notification|remove_listener"},
    {"plugin:notification|request_permission"},
    {"plugin:notification|show"},
    {"plugin:opener|open_path", 1},
    {"plugin:opener|open_url"},
    {"plugin:opener|reveal_item_in_dir"},
    {"plugin:path|basename"},
    {"plugin:path|dirname"},
    {"plugin:path|extname"},
    {"plugin:path|is_absolute"},
    {"plugin:path|join"},
    {"plugin:path|normalize"},
    {"plugin:path|resolve"},
    {"plugin:path|resolve_directory"},
    {"plugin:process|restart"},
    {"plugin:resources|close"},
    {"plugin:tray|get_by_id"},
    {"plugin:tray|new"},
    {"plugin:tray|remove_by_id"},
    {"plugin:tray|set_icon"},
    {"plugin:tray|set_icon_as_template"},
    {"plugin:tray|set_icon_with_as_template"},
    {"plugin:tray|set_menu"},
    {"plugin:tray|set_show_menu_on_left_click"},
    {"plugin:tray|set_temp_dir_path"},
    {"plugin:tray|set_title"},
    {"plugin:tray|set_tooltip"},
    {"plugin:tray|set_visible"},
    {"plugin:updater|check"},
    {"plugin:updater|download"},
    {"plugin:updater|download_and_install"},
    {"plugin:updater|install"},
    {"plugin:webview|get_all_webviews"},
    {"plugin:webview|internal_toggle_devtools"},
    {"plugin:webview|webview_position"},
    {"plugin:webview|webview_size"},
    {"plugin:window|activity_name"},
    {"plugin:window|available_monitors"},
    {"plugin:window|current_monitor"},
    {"plugin:window|cursor_position"},
    {"plugin:window|get_all_windows"},
    {"plugin:window|inner_position"},
    {"plugin:window|inner_size"},
    {"plugin:window|internal_toggle_maximize"},
    {"plugin:window|is_always_on_top"},
    {"plugin:window|is_closable"},
    {"plugin:window|is_decorated"},
    {"plugin:window|is_enabled"},
    {"plugin:window|is_focused"},
    {"plugin:window|is_fullscreen"},
    {"plugin:window|is_maximizable"},
    {"plugin:window|is_maximized"},
    {"plugin:window|is_minimizable"},
    {"plugin:window|is_minimized"},
    {"plugin:window|is_resizable"},
    {"plugin:window|is_visible"},
    {"plugin:window|monitor_from_point"},
    {"plugin:window|outer_position"},
    {"plugin:window|outer_size"},
    {"plugin:window|primary_monitor"},
    {"plugin:window|scale_factor"},
    {"plugin:window|scene_identifier"},
    {"plugin:window|theme"},
    {"plugin:window|title"},
}};

constexpr std::string_view kPluginPrefix = "plugin:";

// The second pattern needs a slash after the port, so the bare address is listed separately. The
// port is also written in the content security policy, and the two must change together.
Json daemon_url_scope() {
  return Json::array({Json{{"url", "http://127.0.0.1:36121"}}, Json{{"url", "http://127.0.0.1:36121/*"}}});
}

}  // namespace

// A view of the table itself, not a copy, in the same byte order.
std::span<const AllowedCommand> allowed_commands() { return kAllowed; }

// Bisects, so about eight comparisons settle a lookup. A row put in out of order could be missed
// and its command refused, though it stands in the table. Adding or removing a row also means
// changing the array's length. The match is exact, including case.
const AllowedCommand* find_allowed_command(std::string_view key) {
  auto it = std::lower_bound(kAllowed.begin(), kAllowed.end(), key,
                             [](const AllowedCommand& entry, std::string_view k) { return entry.key < k; });
  // The search gives the first entry not below the key, which need not be equal: "plugin:fs|close"
  // lands on "plugin:fs|open" and yields nullptr. A key after the last row, such as
  // "plugin:zip|x", gives end(), so that is tested before the entry is read.
  return it != kAllowed.end() && it->key == key ? &*it : nullptr;
}

// The number is the one held by a table entry. The lists only state the limits; comparing a path
// or address with them is left to the caller.
const Json& command_scope(int number) {
  // The position in the array is the scope number, so the order matters. Slot 0 is the empty list,
  // slot 1 holds paths, and slots 2 to 6 hold equal copies of the daemon's addresses. They are
  // made on the first call, and the language guarantees that happens once even with several
  // threads.
  static const std::array<Json, 7> scopes{
      Json::array(),
      Json::array({Json{{"path", "$HOME/.tesselyn"}}, Json{{"path", "$HOME/.tesselyn/**"}},
                   Json{{"path", "$RESOURCE/THIRD_PARTY_NOTICES.txt"}}}),
      daemon_url_scope(), daemon_url_scope(), daemon_url_scope(), daemon_url_scope(), daemon_url_scope()};
  // A number outside 1 to 6, such as 0, -1 or 7, gets the empty list instead of an index past the
  // array. A new scope needs both a new slot and a higher limit here.
  return number >= 1 && number <= 6 ? scopes[number] : scopes[0];
}

// Expects the bare plugin name: "opener" gets the address patterns, while "plugin:opener" gets the
// empty list like any other name.
const Json& global_scope(std::string_view plugin) {
  static const Json none = Json::array();
  static const Json opener = Json::array(
      {Json{{"url", "mailto:*"}}, Json{{"url", "tel:*"}}, Json{{"url", "http://*"}}, Json{{"url", "https://*"}}});
  return plugin == "opener" ? opener : none;
}

// An empty result means the call may go on; otherwise the text says which check failed first. Only
// the command, the window and the origin are looked at, so a "plugin:http|fetch" that passes has
// not yet had its address compared with scope 2.
std::optional<std::string> permission_refusal(const tesselyn::platform::InvokeRequest& request,
                                              tesselyn::platform::CallOrigin origin) {
  const std::string& key = request.command;
  // Gives commands without the prefix a message of their own. "plugin:" alone gets past this line
  // but is then stopped by the table.
  if (!key.starts_with(kPluginPrefix)) return "`" + key + "` is not a plugin command";
  // Comes before the origin check, so an unknown command from a framed page is reported as not
  // allowed by the permission set, not as coming from the wrong place.
  if (!find_allowed_command(key)) return "command " + key + " is not allowed by the permission set";
  // Compares with the one accepted origin instead of listing refused ones, so an origin added to
  // the enum later is refused until it is allowed here.
  if (origin != tesselyn::platform::CallOrigin::app_top_frame)
    return "command " + key + " is allowed only for the application's own page, not for remote or framed content";
  // The window pattern is the plain label "main": no other label can match it.
  if (request.window != "main")
    return "command " + key + " is allowed only in the window \"main\", not in \"" + request.window + "\"";
  return std::nullopt;
}

}  // namespace tesselyn::config
