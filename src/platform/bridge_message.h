// What crosses the bridge between the page and the native side, as text both ways.
//
// Page to native (one string per call, posted to the "invoke" message handler):
//   {"key": "<per-run secret>", "cmd": "<command>", "args": {...}, "body": "<base64>"}
//   `args` defaults to {}; `body` (raw bytes) is present only when the caller passed bytes.
// Native to page (the reply to that message):
//   {"json": <value>}       a JSON result
//   {"bytes": "<base64>"}   a raw-bytes result; the page receives a Uint8Array
//   a rejection's text is sent as the reply's error message
// Channel messages: the page's channel arguments are written as "__CHANNEL__:<id>"; each native
// message is delivered by a script that calls the channel's onmessage with the parsed JSON.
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

// Larger calls are refused before they are parsed.
inline constexpr std::size_t kMaxBridgeMessageBytes = 256u * 1024 * 1024;
// Deeper arrays and objects are refused before they are parsed (no command needs more than a few).
inline constexpr std::size_t kMaxBridgeNesting = 64;

inline constexpr std::string_view kCallerRefused = "call refused: the caller is not the application's page";

// The request, or the text the call is rejected with. The key is compared before anything else:
// the message must begin with it, as the bridge script writes it.
std::variant<InvokeRequest, std::string> parse_bridge_message(std::string_view text, std::string_view key,
                                                              std::size_t max_bytes = kMaxBridgeMessageBytes);

// The reply text for a JSON or bytes result (not for rejections).
std::string encode_reply(const InvokeResult& result);

// The channel id of an argument the page wrote as "__CHANNEL__:<id>".
std::optional<std::uint32_t> channel_id_of(const Json& argument);

// A script that hands `message` to the page's channel `id`.
std::string channel_delivery_script(std::uint32_t id, const Json& message);

// Equal texts, compared in time that does not depend on where they differ.
bool same_secret(std::string_view a, std::string_view b);

// A fresh random secret: 32 bytes from the system's generator, as hex.
std::string new_bridge_key();

}  // namespace tesselyn::platform
