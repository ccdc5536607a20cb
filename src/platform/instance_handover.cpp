/*
 * Carries a start's arguments and working folder as one line of JSON and reads them back.
 */
#include "platform/instance_handover.h"

#include <nlohmann/json.hpp>

#include "platform/json_text.h"

namespace tesselyn::platform {

std::string handover_line(const Handover& handover) {
  nlohmann::json message{{"args", handover.args}, {"cwd", handover.cwd}};
  // Breaks inside the strings are escaped, so this one alone ends the line.
  return json_text(message) + "\n";
}

std::optional<Handover> read_handover(std::string_view line) {
  const auto message = read_json<nlohmann::json>(line);
  if (!message.is_object()) return std::nullopt;
  Handover handover;
  // A missing or mistyped field keeps its default: `{"args":["a",1]}` gives one argument and an
  // empty cwd.
  if (auto a = message.find("args"); a != message.end() && a->is_array())
    for (const auto& item : *a)
      if (item.is_string()) handover.args.push_back(item.get<std::string>());
  if (auto c = message.find("cwd"); c != message.end() && c->is_string()) handover.cwd = c->get<std::string>();
  return handover;
}

}  // namespace tesselyn::platform
