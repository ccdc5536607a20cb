/*
 * Decodes the page's JSON into a TrayState, strict about types but lenient about what is absent.
 * The object and array forms both map to the same field indexes, which read_field sends to the
 * matching reader. An empty optional means success; a text is the reason for failure, and the
 * first one ends the decoding, so a half-filled state is never answered. The path in `where` grows
 * on the way down, so a message can name "runners[2].model".
 */
#include "tray/tray_state.h"

#include <optional>

#include "platform/json_mismatch.h"

namespace tesselyn::tray {
namespace {

using platform::Json;
using platform::wrong_type_message;

std::string mismatch(const Json& got, const std::string& expected, const std::string& where) {
  return wrong_type_message(got, expected) + " at `" + where + "`";
}

// Each reader fills `out` or answers the reason it could not.
std::optional<std::string> read_bool(const Json& v, bool& out, const std::string& where) {
  if (!v.is_boolean()) return mismatch(v, "a boolean", where);
  out = v.get<bool>();
  return std::nullopt;
}

std::optional<std::string> read_text(const Json& v, std::string& out, const std::string& where) {
  if (!v.is_string()) return mismatch(v, "a string", where);
  out = v.get<std::string>();
  return std::nullopt;
}

// Called before the output is resized, so an oversized list is refused without allocating for it:
// 500 entries pass, 501 don't.
std::optional<std::string> check_length(const Json& v, const std::string& where) {
  if (v.size() > max_tray_list)
    return "too many entries at `" + where + "`: " + std::to_string(v.size()) + ", at most " +
           std::to_string(max_tray_list);
  return std::nullopt;
}

// `fields` and `names` run in parallel, so position i and key names[i] fill the same member. The
// array ["text", "m1"] sets modality and model and leaves state empty.
std::optional<std::string> read_runner(const Json& v, TrayRunner& out, const std::string& where) {
  std::string* fields[] = {&out.modality, &out.model, &out.state};
  const char* names[] = {"modality", "model", "state"};
  if (v.is_array()) {
    // Must come before the loop, which indexes the three-entry tables by position.
    if (v.size() > 3) return "invalid length " + std::to_string(v.size()) + ", expected at most 3 at `" + where + "`";
    for (std::size_t i = 0; i < v.size(); ++i)
      if (auto e = read_text(v[i], *fields[i], where + "." + names[i])) return e;
    return std::nullopt;
  }
  if (!v.is_object()) return mismatch(v, "a tray runner", where);
  for (std::size_t i = 0; i < 3; ++i) {
    // A missing key leaves the member empty; a null is found here and then refused by read_text.
    auto it = v.find(names[i]);
    if (it != v.end())
      if (auto e = read_text(*it, *fields[i], where + "." + names[i])) return e;
  }
  return std::nullopt;
}

std::optional<std::string> read_runners(const Json& v, std::vector<TrayRunner>& out) {
  if (!v.is_array()) return mismatch(v, "a list of tray runners", "runners");
  if (auto e = check_length(v, "runners")) return e;
  // Sized first so that each element is read in place.
  out.resize(v.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    if (auto e = read_runner(v[i], out[i], "runners[" + std::to_string(i) + "]")) return e;
  return std::nullopt;
}

std::optional<std::string> read_sessions(const Json& v, std::vector<std::string>& out) {
  if (!v.is_array()) return mismatch(v, "a list of strings", "sessions");
  if (auto e = check_length(v, "sessions")) return e;
  out.resize(v.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    if (auto e = read_text(v[i], out[i], "sessions[" + std::to_string(i) + "]")) return e;
  return std::nullopt;
}

// The case numbers must follow the order of `keys` in decode_tray_state. The default stands for
// index 3; both callers stay below 4.
std::optional<std::string> read_field(std::size_t index, const Json& v, TrayState& s) {
  switch (index) {
    case 0: return read_bool(v, s.reachable, "reachable");
    case 1: return read_text(v, s.version, "version");
    case 2: return read_runners(v, s.runners);
    default: return read_sessions(v, s.sessions);
  }
}

}  // namespace

std::variant<TrayState, std::string> decode_tray_state(const Json& value) {
  static const char* keys[] = {"reachable", "version", "runners", "sessions"};
  TrayState state;
  if (value.is_array()) {
    // Shorter arrays are fine: [true, "1.2"] sets reachable and version and leaves both lists
    // empty.
    if (value.size() > 4)
      return "invalid length " + std::to_string(value.size()) + ", expected at most 4 at `state`";
    for (std::size_t i = 0; i < value.size(); ++i)
      if (auto e = read_field(i, value[i], state)) return *e;
    return state;
  }
  if (!value.is_object()) return mismatch(value, "a tray state (object or array)", "state");
  for (std::size_t i = 0; i < 4; ++i) {
    auto it = value.find(keys[i]);
    if (it != value.end())
      if (auto e = read_field(i, *it, state)) return *e;
  }
  return state;
}

}  // namespace tesselyn::tray
