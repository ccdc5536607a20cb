// The page fetch's life apart from the system's HTTP client, the same for every backend: the head
// handed to its waiters, the body buffer (the transfer adds chunks under the transfer's mutex,
// readers take them in bounded answers), the end and the cancel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/http_client.h"

namespace tesselyn::platform {

// The body waits for its reader beyond this many buffered bytes; one answer carries at most
// `kHttpMaxAnswer` bytes, so a slow reader still gets its body in bounded pieces.
inline constexpr std::size_t kHttpBufferLimit = 4u << 20;
inline constexpr std::size_t kHttpMaxAnswer = 1u << 20;

inline const std::string kHttpCancelled = "the request was cancelled";

// A body reader's answer is the body's next bytes followed by one byte more that says whether
// the body ended with them, so that the reader need not ask again only to learn of the end. An
// answer of that one byte alone is the end of a body whose bytes have all been read (or of an
// empty body). A failed or cancelled body answers with an error instead.
enum class BodyEnd : std::uint8_t { more_may_follow = 0, ended = 1 };

// True when nothing follows `answer` for its reader: the body ended with it, failed or was cancelled.
bool is_last_body_answer(const InvokeResult& answer);

// Whether a request may go on a connection kept open by an earlier one. On a kept connection
// that turns out closed before any answer came, the HTTP client sends the request again by
// itself: only requests that may be repeated without harm take that chance, the others always
// get a connection of their own.
enum class ConnectionUse { own, kept };
ConnectionUse connection_use(const HttpRequestParts& request_parts);

// Hands the head to everyone waiting for it; the head keeps the request's address. The
// transfer's thread, without the mutex.
void publish_http_head(HttpTransfer& t, HttpHead head);

// Buffers body bytes, waiting while `kHttpBufferLimit` bytes are buffered (waiting readers are
// answered then); false once the transfer is cancelled. Readers get the bytes at the next
// `flush_http_body` or at the end, whichever the client reaches first: by then it may know that
// the body ended with them. The transfer's thread, without the mutex.
bool deliver_body_bytes(HttpTransfer& t, std::vector<std::uint8_t> bytes);

// Answers the waiting readers with what is buffered; the client calls it when it is about to
// wait for more of the body. The transfer's thread, without the mutex.
void flush_http_body(HttpTransfer& t);

// Ends the transfer once the client has stopped: a failure before the head fails the head's
// waiters, one after it the body; every waiting reader gets what is left or the end. `error` is
// the client's own words, empty when the transfer succeeded.
void finish_http_transfer(HttpTransfer& t, const std::string& error);

// Stops the transfer wherever it is; every waiter gets its answer. Never calls into the
// application object, so it is safe from a resource's destructor.
void cancel_http_transfer(HttpTransfer& transfer);

// Answers with the head (or the failure) now or as soon as it arrives.
void await_http_head(HttpTransfer& transfer, std::function<void(const HttpHead*, const std::string&)> done);

// Answers with the body's next bytes and whether it ended with them (see `BodyEnd`).
void read_http_body(HttpTransfer& transfer, Respond respond);

}  // namespace tesselyn::platform
