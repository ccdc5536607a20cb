#include "platform/backend/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/http_transfer_buffer.h"
#include "platform/linux/loopback_policy.h"

namespace tesselyn::platform {

namespace {

std::string trimmed(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

bool same_name(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) ==
                                                std::tolower(static_cast<unsigned char>(y)); });
}

bool has_header(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return same_name(h.first, name); });
}

// Everything one run needs beside the shared record.
struct Run {
  HttpTransfer& transfer;
  HttpHead building;
  bool head_published = false;
};

void publish_head(Run& run) {
  if (run.head_published) return;
  run.head_published = true;
  publish_http_head(run.transfer, std::move(run.building));
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& run = *static_cast<Run*>(user);
  const size_t length = size * count;
  {
    std::lock_guard lock(run.transfer.mutex);
    if (run.transfer.cancelled) return 0;
  }
  std::string line = trimmed(std::string_view(data, length));
  if (line.starts_with("HTTP/")) {
    // A new status line: an interim (1xx) head or the real one.
    run.building = HttpHead{};
    size_t space = line.find(' ');
    if (space != std::string::npos) {
      run.building.status = std::strtol(line.c_str() + space + 1, nullptr, 10);
      size_t text = line.find(' ', space + 1);
      if (text != std::string::npos) run.building.status_text = trimmed(line.substr(text + 1));
    }
  } else if (line.empty()) {
    if (run.building.status >= 200) publish_head(run);
  } else if (size_t colon = line.find(':'); colon != std::string::npos) {
    run.building.headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
  }
  return length;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& run = *static_cast<Run*>(user);
  HttpTransfer& t = run.transfer;
  const size_t length = size * count;
  publish_head(run);
  // Returning less than was given ends the transfer once it is cancelled.
  return deliver_body_bytes(t, std::vector<std::uint8_t>(data, data + length)) ? length : 0;
}

curl_slist* header_list(const HttpRequestParts& request_parts) {
  curl_slist* list = nullptr;
  for (const auto& [name, value] : request_parts.headers)
    list = curl_slist_append(list, (value.empty() ? name + ";" : name + ": " + value).c_str());
  // libcurl's own additions would change what the page asked for.
  if (!has_header(request_parts.headers, "Expect")) list = curl_slist_append(list, "Expect:");
  if (!has_header(request_parts.headers, "Content-Type")) list = curl_slist_append(list, "Content-Type:");
  return list;
}

bool configure(CURL* easy, Run& run, curl_slist* headers, char* error_buffer) {
  const HttpRequestParts& request_parts = run.transfer.request_parts;
  curl_easy_setopt(easy, CURLOPT_URL, request_parts.url.c_str());
  // Only the daemon on loopback is reachable, and only when it is this user's.
  if (!apply_loopback_policy(easy)) return false;
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer);
  if (request_parts.connect_timeout_ms > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request_parts.connect_timeout_ms);
  // libcurl sends a request again by itself when a kept connection was found closed before any
  // answer came; a request that may not be repeated goes on a new connection instead.
  if (connection_use(request_parts) == ConnectionUse::own) curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &run);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &run);
  if (request_parts.method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (request_parts.method != "GET" || !request_parts.body.empty()) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_parts.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request_parts.body.empty() ? "" : reinterpret_cast<const char*>(request_parts.body.data()));
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request_parts.method.c_str());
  }
  return true;
}

// A client kept between transfers, used by one at a time: its multi handle keeps the connection
// to the daemon open for the next transfer, its easy handle is reset after each.
struct Client {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
};

// Idle clients beyond these are closed with their connections: the page's requests overlap
// rarely, and the daemon need not hold many idle connections for us.
constexpr std::size_t kIdleClients = 4;

class ClientPool {
 public:
  Client take() {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        Client client = idle_.back();
        idle_.pop_back();
        return client;
      }
    }
    Client client{curl_multi_init(), curl_easy_init()};
    // One idle connection per client is all the next transfer can use.
    if (client.multi) curl_multi_setopt(client.multi, CURLMOPT_MAXCONNECTS, 1L);
    return client;
  }

  // The easy handle is reset here, so an idle client holds nothing of the last transfer's.
  void give_back(Client client) {
    if (client.easy) curl_easy_reset(client.easy);
    {
      std::lock_guard lock(mutex_);
      if (client.multi && client.easy && idle_.size() < kIdleClients) {
        idle_.push_back(client);
        return;
      }
    }
    if (client.easy) curl_easy_cleanup(client.easy);
    if (client.multi) curl_multi_cleanup(client.multi);
  }

 private:
  std::mutex mutex_;
  std::vector<Client> idle_;
};

// Never destroyed: transfers run on detached threads, which may still be giving a client back
// while the process ends.
ClientPool& client_pool() {
  static auto* pool = new ClientPool;
  return *pool;
}

// Drives the transfer until it ends or is cancelled; cancelling wakes the poll at once. Readers
// waiting for the body are answered when the client is about to wait for more of it, or at the
// end, so that the last bytes come with the word that the body ended.
CURLcode perform(HttpTransfer& t, CURLM* multi, CURL* easy) {
  curl_multi_add_handle(multi, easy);
  {
    std::lock_guard lock(t.mutex);
    t.client = multi;
  }
  CURLcode result = CURLE_ABORTED_BY_CALLBACK;
  int running = 1;
  for (;;) {
    {
      std::lock_guard lock(t.mutex);
      if (t.cancelled) break;
    }
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE) result = message->data.result;
      break;
    }
    flush_http_body(t);
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  {
    std::lock_guard lock(t.mutex);
    t.client = nullptr;
  }
  // A transfer removed before it is done takes its connection with it; a finished one leaves
  // the connection to the multi handle for the next transfer.
  curl_multi_remove_handle(multi, easy);
  return result;
}

}  // namespace

void run_http_transfer(HttpTransfer& t) {
  Run run{t, {}, false};
  char error_buffer[CURL_ERROR_SIZE] = {};
  CURLcode result = CURLE_ABORTED_BY_CALLBACK;
  bool cancelled_early;
  {
    std::lock_guard lock(t.mutex);
    cancelled_early = t.cancelled;
  }
  if (!cancelled_early) {
    Client client = client_pool().take();
    curl_slist* headers = header_list(t.request_parts);
    if (client.multi && client.easy)
      result = configure(client.easy, run, headers, error_buffer) ? perform(t, client.multi, client.easy) : CURLE_FAILED_INIT;
    else
      result = CURLE_OUT_OF_MEMORY;
    // Back before the page learns of the end, so that its next request finds the connection.
    client_pool().give_back(client);
    curl_slist_free_all(headers);
  }

  const std::string reason = error_buffer[0] ? error_buffer : curl_easy_strerror(result);
  finish_http_transfer(t, result == CURLE_OK ? std::string() : reason);
}

void wake_http_client(void* client) { curl_multi_wakeup(static_cast<CURLM*>(client)); }

void prepare_http_clients() { curl_global_init(CURL_GLOBAL_DEFAULT); }

}  // namespace tesselyn::platform
