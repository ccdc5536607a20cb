// What crosses the bridge between the page and the native side, as text both ways.
//
// Page to native (one string per call, posted to the "invoke" message handler):
//   {"key": "<per-run secret>", "id": <n>, "cmd": "<command>", "args": {...}, "body": "<base64>"}
//   the id (a counting number of the page) comes right after the key, where the native side reads
//   it without parsing the whole call; `args` defaults to {}; `body` (raw bytes) is present only
//   when the caller passed bytes.
// Native to page, one answer per call, sent as a message of its own (never as a reply value of
// the web view's message, which hands script values across engines):
//   {"id": <n>, "json": <value>}       a JSON result
//   {"id": <n>, "bytes": "<base64>"}   a raw-bytes result; the page receives a Uint8Array
//   {"id": <n>, "error": "<text>"}     a rejection
// A large call's body may come ahead of the call in pieces (body_piece_of); a large answer may
// reach the page in pieces (answer_deliveries).
// Channel messages: the page's channel arguments are written as "__CHANNEL__:<id>"; each native
// message reaches the channel's onmessage as its JSON text (channel_message_text), which the page
// parses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/app.h"

namespace tesselyn::platform {

// Larger calls are refused before they are parsed: room for a 64 MiB file in Base64 and its
// arguments. Answers are held to the same size.
inline constexpr std::size_t kMaxBridgeMessageBytes = 96u * 1024 * 1024;
// Deeper arrays and objects are refused before they are parsed (no command needs more than a few).
inline constexpr std::size_t kMaxBridgeNesting = 64;

inline constexpr std::string_view kCallerRefused = "call refused: the caller is not the application's page";

// The request, or the text the call is rejected with. The key is compared before anything else:
// the message must begin with it, as the bridge script writes it.
std::variant<InvokeRequest, std::string> parse_bridge_message(std::string_view text, std::string_view key,
                                                              std::size_t max_bytes = kMaxBridgeMessageBytes);

// The call's id, which the page writes right after the key; read without parsing the whole call
// (which may carry a large body). Nothing when there is none or it is not a counting number.
std::optional<std::uint64_t> call_id_of(std::string_view text);

// A piece of a large call's body, which the page sends before the call itself so that no one
// message is large: {"key":"<secret>","id":<n>,"ack":<m>,"piece":"<base64>"}. The page sends the
// next piece once the host has answered `ack`, so that the pieces reach the main loop one turn at
// a time rather than all in one.
struct BodyPiece {
  std::uint64_t ack;
  std::string_view base64;
};
// The piece, or nothing when the message is not one.
std::optional<BodyPiece> body_piece_of(std::string_view text);

// Whether the call begins with the page's secret, as the page's side writes it.
bool starts_with_key(std::string_view text, std::string_view key);

// The reply text for a JSON or bytes result (not for rejections).
std::string encode_reply(const InvokeResult& result);

// The answer to the call `id`, as the page reads it.
std::string answer_text(std::uint64_t id, const InvokeResult& result);

// The texts that hand the answer text of call `id` to the page's pending call, each in a turn of
// the main loop of its own: a short answer as it stands; a long one in pieces of at most
// `piece_bytes` of it each, cut between characters, each headed by the call's id and "+" while
// more follow or "=" on the last, which the page joins. An answer itself begins with "{".
std::vector<std::string> answer_deliveries(std::uint64_t id, std::string_view answer,
                                           std::size_t piece_bytes = 1u << 20);

// The channel id of an argument the page wrote as "__CHANNEL__:<id>".
std::optional<std::uint32_t> channel_id_of(const Json& argument);

// A channel message as the text the page parses: keys in their order, invalid UTF-8 as U+FFFD.
std::string channel_message_text(const Json& message);

// Equal texts, compared in time that does not depend on where they differ.
bool same_secret(std::string_view a, std::string_view b);

// A fresh random secret: 32 bytes from the system's generator, as hex.
std::string new_bridge_key();

}  // namespace tesselyn::platform
