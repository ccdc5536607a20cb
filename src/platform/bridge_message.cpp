/*
 * Turns the page's call text into an InvokeRequest and an InvokeResult back into text for the
 * page. The prefix readers compare raw text, so they depend on the exact field order and lack of
 * spaces in what the page's script writes; both sides must change together. parse_bridge_message
 * goes from cheap checks to costly ones: key, size, nesting, then the parse and the single fields.
 * Results pass through answer_text first and answer_deliveries second. Nothing is kept between
 * calls.
 */
#include "platform/bridge_message.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <vector>

#include "base/base64.h"
#include "platform/backend/environment.h"
#include "platform/json_text.h"

namespace tesselyn::platform {

namespace {

// The deepest nesting of arrays and objects, counted outside strings; stops counting past `limit`.
std::size_t nesting_depth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      // The character after a backslash is skipped, so in "a\"[" the inner quote does not end the
      // string and the bracket is not counted.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
      // One level past the limit settles the caller's question: with a limit of 64 the result is
      // never above 65.
      if (deepest > limit) break;
    } else if ((c == '}' || c == ']') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

// The page's side writes the key first: a caller without it is refused before anything is parsed.
bool starts_with_key(std::string_view text, std::string_view key) {
  static constexpr std::string_view open = "{\"key\":\"";
  // The extra 1 is the key's closing quote, which keeps the index below in range. Requiring that
  // quote refuses a longer key that merely begins with the right one.
  if (text.size() < open.size() + key.size() + 1 || !text.starts_with(open)) return false;
  return same_secret(text.substr(open.size(), key.size()), key) && text[open.size() + key.size()] == '"';
}

std::optional<std::uint64_t> call_id_of(std::string_view text) {
  static constexpr std::string_view open = "{\"key\":\"", after_key = ",\"id\":";
  if (!text.starts_with(open)) return std::nullopt;
  std::size_t at = open.size();
  for (; at < text.size() && text[at] != '"'; ++at)
    if (text[at] == '\\') ++at;
  // An escape at the very end can leave `at` one past the size, hence >= here. The key's value is
  // skipped, not compared; that is left to starts_with_key.
  if (at >= text.size() || text.substr(at + 1, after_key.size()) != after_key) return std::nullopt;
  const char* first = text.data() + at + 1 + after_key.size();
  const char* last = text.data() + text.size();
  std::uint64_t id = 0;
  // In {"key":"k","id":12,"cmd":… this yields 12. Digits that run to the end of the text are
  // refused, since a comma or brace must follow.
  auto [end, error] = std::from_chars(first, last, id);
  // Ids are the page's counting numbers, exact in a script's numbers.
  if (error != std::errc() || end == first || end == last || (*end != ',' && *end != '}') || id == 0 ||
      id > (std::uint64_t{1} << 53))
    return std::nullopt;
  return id;
}

std::variant<InvokeRequest, std::string> parse_bridge_message(std::string_view text, std::string_view key,
                                                              std::size_t max_bytes) {
  if (!starts_with_key(text, key)) return std::string(kCallerRefused);
  if (text.size() > max_bytes) return std::string("invalid bridge call: the call is too large");
  if (nesting_depth(text, kMaxBridgeNesting) > kMaxBridgeNesting)
    return std::string("invalid bridge call: the call is nested too deeply");
  // The reader keeps only the last of two equal keys; a call that names a field twice is
  // refused instead, so no command acts on a value the page may not have meant.
  std::vector<std::set<std::string>> keys_seen;
  std::optional<std::string> duplicate;
  // One set per open object: {"a":{"a":1}} passes, while {"a":1,"a":2} records `a`. Parsing goes
  // on after a duplicate, so malformed text is reported as such first.
  auto watch_keys = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) keys_seen.emplace_back();
    if (event == Json::parse_event_t::object_end && !keys_seen.empty()) keys_seen.pop_back();
    if (event == Json::parse_event_t::key && !keys_seen.empty() && !duplicate &&
        !keys_seen.back().insert(parsed.get<std::string>()).second)
      duplicate = parsed.get<std::string>();
    return true;
  };
  Json message = read_json<Json>(text, watch_keys);
  if (message.is_discarded() || !message.is_object()) return std::string("invalid bridge call: not a JSON object");
  if (duplicate) return "invalid bridge call: the field `" + *duplicate + "` appears twice in one object";

  auto key_field = message.find("key");
  if (key_field == message.end() || !key_field->is_string() ||
      !same_secret(key_field->get_ref<const std::string&>(), key))
    return std::string(kCallerRefused);

  InvokeRequest request;
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty())
    return std::string("invalid bridge call: missing command name");
  request.command = cmd->get<std::string>();

  auto args = message.find("args");
  // A missing or null `args` leaves the request's default in place, as does a missing or null
  // `body` below.
  if (args != message.end() && !args->is_null()) {
    if (!args->is_object()) return "invalid args for command `" + request.command + "`: expected a JSON object";
    request.args = std::move(*args);
  }

  auto body = message.find("body");
  if (body != message.end() && !body->is_null()) {
    if (!body->is_string()) return std::string("invalid bridge call: the body must be base64 text");
    auto bytes = base64_decode(body->get_ref<const std::string&>());
    if (!bytes) return std::string("invalid bridge call: the body must be base64 text");
    request.body = std::move(*bytes);
  }
  return request;
}

std::string encode_reply(const InvokeResult& result) {
  // Base64 is plain ASCII, so dump cannot meet invalid UTF-8 here.
  if (result.kind == InvokeResult::Kind::bytes) return Json{{"bytes", base64_encode(result.bytes)}}.dump();
  // Invalid UTF-8 in a text becomes U+FFFD rather than an exception on the main thread.
  return json_text(Json{{"json", result.value}});
}

// encode_reply has no form for errors, so they are built here. Otherwise its opening brace is cut
// off and replaced: {"json":5} for call 7 becomes {"id":7,"json":5}.
std::string answer_text(std::uint64_t id, const InvokeResult& result) {
  if (result.kind == InvokeResult::Kind::error) {
    Json answer = Json::object();
    answer["id"] = id;
    answer["error"] = result.error;
    return json_text(answer);
  }
  // The reply is {"json":…} or {"bytes":…}: the id goes before its one field.
  return "{\"id\":" + std::to_string(id) + "," + encode_reply(result).substr(1);
}

// With id 7 and pieces of 10, an answer of 25 bytes goes out as "7+" and 10 bytes, "7+" and 10,
// then "7=" and 5. The header is not counted in `piece_bytes`, which must be above zero for the
// loop to advance.
std::vector<std::string> answer_deliveries(std::uint64_t id, std::string_view answer, std::size_t piece_bytes) {
  std::vector<std::string> deliveries;
  if (answer.size() <= piece_bytes) {
    deliveries.emplace_back(answer);
    return deliveries;
  }
  const std::string call = std::to_string(id);
  std::size_t at = 0;
  while (at < answer.size()) {
    // If a two-byte character starts at byte 3 and the cut falls at 4, the piece ends at 3 and the
    // character moves to the next one. The floor of one byte guarantees progress.
    std::size_t end = std::min(answer.size(), at + piece_bytes);
    // Never inside a character: each piece is read as text of its own.
    while (end < answer.size() && end > at + 1 && (static_cast<unsigned char>(answer[end]) & 0xC0) == 0x80) --end;
    std::string piece;
    piece.reserve(call.size() + 1 + (end - at));
    piece.append(call).push_back(end < answer.size() ? '+' : '=');
    piece.append(answer.substr(at, end - at));
    deliveries.push_back(std::move(piece));
    at = end;
  }
  return deliveries;
}

std::optional<BodyPiece> body_piece_of(std::string_view text) {
  static constexpr std::string_view ack = ",\"ack\":", piece = ",\"piece\":\"", close = "\"}";
  if (!call_id_of(text) || !text.ends_with(close)) return std::nullopt;
  // call_id_of has matched this same text already, so the search succeeds; 6 is its length.
  const std::size_t id_at = text.find(",\"id\":");
  std::size_t at = text.find_first_not_of("0123456789", id_at + 6);
  if (at == std::string_view::npos || text.substr(at, ack.size()) != ack) return std::nullopt;
  const char* first = text.data() + at + ack.size();
  std::uint64_t ack_id = 0;
  auto [end, error] = std::from_chars(first, text.data() + text.size(), ack_id);
  if (error != std::errc() || end == first || ack_id == 0 || ack_id > (std::uint64_t{1} << 53)) return std::nullopt;
  at = static_cast<std::size_t>(end - text.data());
  // The size test stops the value's opening quote from doubling as the closing one, and keeps the
  // subtraction below from wrapping.
  if (text.substr(at, piece.size()) != piece || at + piece.size() > text.size() - close.size()) return std::nullopt;
  const std::string_view bytes = text.substr(at + piece.size(), text.size() - at - piece.size() - close.size());
  // Without quotes or escapes the rest is one string value, with no further field hidden in it.
  // The returned view points into `text` and must not outlive it.
  if (bytes.find_first_of("\"\\") != std::string_view::npos) return std::nullopt;
  return BodyPiece{ack_id, bytes};
}

std::optional<std::uint32_t> channel_id_of(const Json& argument) {
  static constexpr std::string_view prefix = "__CHANNEL__:";
  if (!argument.is_string()) return std::nullopt;
  const auto& text = argument.get_ref<const std::string&>();
  if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::uint32_t id = 0;
  const char* first = text.data() + prefix.size();
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, id);
  // The number must fill the rest: "__CHANNEL__:7" gives 7, while "__CHANNEL__:7x" or a value
  // beyond 32 bits gives nothing.
  if (ec != std::errc() || end != last) return std::nullopt;
  return id;
}

std::string channel_message_text(const Json& message) { return json_text(message); }

bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differences are gathered without an early exit; a length mismatch alone answers at once.
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string new_bridge_key() {
  unsigned char raw[32];
  fill_random(raw, sizeof raw);
  // Hex digits need no escaping, which the raw comparison in starts_with_key relies on. The 32
  // bytes give 64 characters, high half first: 0xA7 becomes "a7".
  static const char digits[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : raw) {
    key += digits[b >> 4];
    key += digits[b & 15];
  }
  return key;
}

}  // namespace tesselyn::platform
