// What the page tells the tray to show, and its decoding from the JSON of `tray_update`.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/app.h"

namespace tesselyn::tray {

struct TrayRunner {
  std::string modality;
  std::string model;
  std::string state;  // "healthy" means nothing worth showing

  bool operator==(const TrayRunner&) const = default;
};

struct TrayState {
  bool reachable = false;
  std::string version;
  std::vector<TrayRunner> runners;
  std::vector<std::string> sessions;

  bool operator==(const TrayState&) const = default;
};

// Longest list the tray accepts; a menu longer than this would hang the panel that shows it.
inline constexpr std::size_t max_tray_list = 500;

// Object form (unknown keys ignored) or array form (read by position). A present key must
// have its JSON type (null included): the answer is then a text describing the mismatch.
std::variant<TrayState, std::string> decode_tray_state(const platform::Json& value);

}  // namespace tesselyn::tray
