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

// Hands the head to everyone waiting for it; the head keeps the request's address. The
// transfer's thread, without the mutex.
void publish_http_head(HttpTransfer& t, HttpHead head);

// Hands body bytes to a waiting reader or buffers them, waiting while `kHttpBufferLimit` bytes
// are buffered; false once the transfer is cancelled. The transfer's thread, without the mutex.
bool deliver_body_bytes(HttpTransfer& t, std::vector<std::uint8_t> bytes);

// Takes up to `kHttpMaxAnswer` buffered bytes (at least one chunk) off the front, in order.
// The caller holds the transfer's mutex and knows a chunk is there.
std::vector<std::uint8_t> take_buffered(HttpTransfer& t);

// The answer a body reader gets once nothing is buffered and no more will come.
InvokeResult body_end(const HttpTransfer& t);

// Ends the transfer once the client has stopped: a failure before the head fails the head's
// waiters, one after it the body; every waiting reader gets what is left or the end. `error` is
// the client's own words, empty when the transfer succeeded.
void finish_http_transfer(HttpTransfer& t, const std::string& error);

// Stops the transfer wherever it is; every waiter gets its answer. Never calls into the
// application object, so it is safe from a resource's destructor.
void cancel_http_transfer(HttpTransfer& transfer);

// Answers with the head (or the failure) now or as soon as it arrives.
void await_http_head(HttpTransfer& transfer, std::function<void(const HttpHead*, const std::string&)> done);

// Answers with the next bytes of the body; an empty answer is the end of the body.
void read_http_body(HttpTransfer& transfer, Respond respond);

}  // namespace tesselyn::platform
