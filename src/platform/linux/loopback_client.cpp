/*
 * Sends one HTTP request over a curl handle prepared for the loopback address and returns its
 * status and, when wanted, a bounded body. loopback_http_client builds the handle with the
 * loopback policy and the endpoint's timeouts; loopback_send sets the options of one request, runs
 * the transfer and judges the outcome. While it runs, curl passes body data to receive, which
 * shares a Reception with loopback_send and may end the transfer early. The handle keeps its
 * options between calls, so each send sets the URL, method, headers and receiver again.
 */
#include "platform/backend/http_client.h"

#include <curl/curl.h>

#include <mutex>

#include "platform/linux/loopback_policy.h"
#include "system/panic.h"

namespace tesselyn::agent {

void LoopbackRelease::operator()(void* handle) const { curl_easy_cleanup(handle); }

namespace {

// A body of exactly 1048576 bytes is accepted; one byte more makes loopback_send return nullopt.
constexpr std::size_t body_limit = 1 << 20;

struct Reception {
  CURL* handle = nullptr;
  bool read_body = false;
  bool body_wanted = false;
  bool decided = false;
  bool stopped = false;  // we ended the transfer on purpose: the status is all we need
  bool too_large = false;
  std::string body;
};

bool is_error_status(long status) { return status >= 400 && status <= 599; }

size_t receive(char* data, size_t size, size_t count, void* user) {
  auto& reception = *static_cast<Reception*>(user);
  // The status is looked up once, at the first piece of body. A response without a body never gets
  // here, so `decided` stays false.
  if (!reception.decided) {
    long status = 0;
    curl_easy_getinfo(reception.handle, CURLINFO_RESPONSE_CODE, &status);
    reception.body_wanted = reception.read_body && !is_error_status(status);
    reception.decided = true;
  }
  if (!reception.body_wanted) {
    reception.stopped = true;
    return 0;  // ends the transfer without reading further
  }
  if (reception.body.size() + size * count > body_limit) {
    reception.too_large = true;
    return 0;
  }
  reception.body.append(data, size * count);
  return size * count;
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
};

}  // namespace

LoopbackClient loopback_http_client(const LoopbackEndpoint& endpoint) {
  static std::once_flag global_init;
  std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  LoopbackClient client(curl_easy_init());
  if (!client) panic("loopback http client");
  CURL* h = client.get();
  // FORBID_REUSE closes the connection after each transfer, so the next request opens its own.
  bool ok = platform::apply_loopback_policy(h) && curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(endpoint.connect_timeout.count())) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(endpoint.request_timeout.count())) == CURLE_OK;
  if (!ok) panic("loopback http client");
  return client;
}

std::optional<LoopbackAnswer> loopback_send(const LoopbackClient& client, const LoopbackEndpoint& endpoint,
                                            const LoopbackRequest& request) {
  CURL* h = client.get();
  const std::string url = endpoint.base_url + request.path;
  HeaderList headers;
  for (const auto& header : request.headers) headers.list = curl_slist_append(headers.list, header.c_str());
  Reception reception;
  reception.handle = h;
  reception.read_body = request.read_body;

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);
  if (request.method == "POST") {
    const std::string& body = request.body ? *request.body : std::string();
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // The size comes first because COPYPOSTFIELDS copies that many bytes, zero bytes included. The
    // copy is needed since `body` may be a temporary that ends before the transfer.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, body.c_str());
  } else {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, receive);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &reception);

  const CURLcode result = curl_easy_perform(h);
  // The list is freed on return, so the handle must not keep pointing to it.
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
  if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && reception.stopped)) return std::nullopt;

  LoopbackAnswer answer;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
  // With read_body, a 204 without data still sets an empty body, while a 404 sets none.
  if (reception.body_wanted || (!reception.decided && request.read_body && !is_error_status(answer.status))) {
    answer.body = std::move(reception.body);
  }
  return answer;
}

}  // namespace tesselyn::agent
