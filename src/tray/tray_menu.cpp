/*
 * Turns one TrayState into a flat list of menu items: a status line, then runners and sessions if
 * the daemon is reachable, then the fixed entries. Text from the state passes through menu_label
 * before it reaches an item. The items marked true are those whose ids on_tray_menu_event acts on.
 */
#include "tray/tray_menu.h"

#include <cstdint>

#include "base/utf8_lossy.h"

namespace tesselyn::tray {
namespace {

bool is_control(std::uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

std::string menu_label(const std::string& text) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Tested before the next character is read: 200 characters come back whole, 201 become the
    // first 200 plus the ellipsis.
    if (chars == max_label_chars) return out + "\u2026";
    std::uint32_t cp;
    i += next_code_point(text, i, cp);
    append_utf8(out, is_control(cp) ? ' ' : cp);
    ++chars;
  }
  return out;
}

std::string tray_tooltip(DaemonState daemon) {
  return daemon == DaemonState::running ? "Tesselyn \u2014 running on this computer" : "Tesselyn \u2014 not running on this computer";
}

std::vector<TrayMenuItem> tray_menu_items(const TrayState& state) {
  std::vector<TrayMenuItem> items;
  std::string info = "Tesselyn is not running here";
  if (state.reachable)
    info = state.version.empty() ? "Tesselyn is running" : "Tesselyn is running \u00B7 " + state.version;
  items.push_back({"info", menu_label(info), false});

  // Runners and sessions left in an unreachable state are ignored, so "stop-sessions" isn't
  // offered then.
  if (state.reachable) {
    for (std::size_t i = 0; i < state.runners.size(); ++i) {
      const TrayRunner& r = state.runners[i];
      std::string suffix = r.state == "healthy" ? "" : " (" + r.state + ")";
      // The index keeps ids distinct even when two runners are equal.
      items.push_back({"runner-" + std::to_string(i),
                       menu_label("Serving " + r.modality + " \u2014 " + r.model + suffix), false});
    }
    if (state.runners.empty()) items.push_back({"no-serving", "Not serving any model", false});
    if (!state.sessions.empty()) {
      items.push_back({});
      for (std::size_t i = 0; i < state.sessions.size(); ++i)
        items.push_back({"session-" + std::to_string(i), menu_label(state.sessions[i]), false});
      items.push_back({"stop-sessions", "End every session here and turn sessions off", true});
    }
  }
  items.push_back({});
  items.push_back({"open", "Open Tesselyn", true});
  items.push_back({"quit", "Quit Tesselyn", true});
  return items;
}

}  // namespace tesselyn::tray
