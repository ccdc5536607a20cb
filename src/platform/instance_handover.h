// What a later start hands the running instance: its arguments and working folder, as one JSON
// line. Both ends are the same on every system; only the channel between them differs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesselyn::platform {

struct Handover {
  std::vector<std::string> args;
  std::string cwd;
};

// The line to send, its end included; text that is not UTF-8 is replaced, never refused.
std::string handover_line(const Handover& handover);

// The hand-over in a received line (its end taken off); nothing when the line is not a JSON
// object. Entries of the wrong type are skipped.
std::optional<Handover> read_handover(std::string_view line);

}  // namespace tesselyn::platform
