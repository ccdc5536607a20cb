/*
 * Carries out the page's HTTP requests in steps joined by an id. http_fetch checks the arguments
 * and the address, registers a FetchHandle, starts the transfer on a blocking worker and answers
 * with the id without waiting for the network. http_fetch_send then waits for status and headers,
 * and http_fetch_read_body is called until the last body answer. The id is closed on a failed
 * head, on that last answer or on cancel, and later calls with it are refused.
 */
#include "platform/plugins/http.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "config/permissions.h"
#include "platform/backend/http_client.h"
#include "platform/http_transfer_buffer.h"
#include "platform/plugins/plugin_args.h"
#include "platform/plugins/resource_table.h"
#include "platform/plugins/url_scope.h"

namespace tesselyn::platform {

namespace {

// What the page holds: closing it (or the page going away) stops the transfer.
struct FetchHandle {
  // Shared with the worker that runs the transfer, so it outlives this handle if the page closes
  // it midway.
  std::shared_ptr<HttpTransfer> transfer;
  ~FetchHandle() { cancel_http_transfer(*transfer); }
};

bool is_token(const std::string& s) {
  static const std::string extra = "!#$%&'*+-.^_`|~";
  // The cast matters: isalnum is undefined for a negative char, as bytes above 127 are where char
  // is signed. Content-Type passes; an empty name or one with a space or colon does not.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || extra.find(c) != std::string::npos;
  });
}

// Header values may not smuggle in further lines.
bool is_header_value(const std::string& s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

std::optional<HeaderList> header_arg(const Json& value) {
  HeaderList out;
  // Null means no headers and gives an empty list; nullopt means malformed, and one bad pair
  // refuses them all.
  if (value.is_null()) return out;
  if (!value.is_array()) return std::nullopt;
  for (const auto& pair : value) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) return std::nullopt;
    auto name = pair[0].get<std::string>();
    auto text = pair[1].get<std::string>();
    if (!is_token(name) || !is_header_value(text)) return std::nullopt;
    out.emplace_back(std::move(name), std::move(text));
  }
  return out;
}

std::shared_ptr<FetchHandle> find_fetch(App& app, const InvokeRequest& request, Respond& respond,
                                        std::uint32_t& rid) {
  // On failure the call has been answered here, so a caller that gets null just returns.
  auto id = rid_arg(request.args);
  if (!id) {
    respond(invalid_arg(request, "rid", "expected a request id"));
    return nullptr;
  }
  rid = *id;
  auto handle = find_typed_resource<FetchHandle>(app, rid);
  if (!handle) respond(fail("no HTTP request with id " + std::to_string(rid)));
  return handle;
}

Json head_json(const HttpHead& head, std::uint32_t rid) {
  // A list of pairs rather than an object, so a header that occurs twice keeps both values.
  Json headers = Json::array();
  for (const auto& [name, value] : head.headers) headers.push_back(Json::array({name, value}));
  return Json{{"status", head.status}, {"statusText", head.status_text}, {"headers", std::move(headers)},
              {"url", head.url}, {"rid", rid}};
}

}  // namespace

void http_fetch(App& app, const InvokeRequest& request, Respond respond, const Json& allow_list) {
  auto it = request.args.is_object() ? request.args.find("clientConfig") : request.args.end();
  if (it == request.args.end() || !it->is_object()) return respond(invalid_arg(request, "clientConfig", "expected an object"));
  const Json& config = *it;

  HttpRequestParts request_parts;
  if (config.contains("method")) {
    auto method = string_arg(config, "method");
    if (!method || !is_token(*method)) return respond(invalid_arg(request, "clientConfig.method", "expected a method name"));
    request_parts.method = *method;
  }
  auto url = string_arg(config, "url");
  if (!url) return respond(invalid_arg(request, "clientConfig.url", "expected a text"));
  auto headers = header_arg(config.value("headers", Json()));
  if (!headers) return respond(invalid_arg(request, "clientConfig.headers", "expected a list of [name, value] texts"));
  request_parts.headers = std::move(*headers);
  // Bytes sent as the request's own body win; data is then not even checked.
  if (!request.body.empty()) {
    request_parts.body = request.body;
  } else if (config.contains("data") && !config["data"].is_null()) {
    auto data = bytes_arg(config["data"]);
    if (!data) return respond(invalid_arg(request, "clientConfig.data", "expected a list of bytes or null"));
    request_parts.body = std::move(*data);
  }
  if (config.contains("connectTimeout") && !config["connectTimeout"].is_null()) {
    // 0 passes, while -1 and 1.5 are refused.
    if (!config["connectTimeout"].is_number_integer() || config["connectTimeout"].get<long long>() < 0)
      return respond(invalid_arg(request, "clientConfig.connectTimeout", "expected milliseconds"));
    request_parts.connect_timeout_ms = config["connectTimeout"].get<long>();
  }

  // Checked before anything connects; the request then goes to the parts that were checked.
  auto parsed = platform::parse_url(*url);
  if (!parsed || !platform::url_in_scope(*url, allow_list))
    return respond(fail("url not allowed on the configured scope: " + *url));
  request_parts.url = platform::http_request_url(*parsed);

  auto transfer = std::make_shared<HttpTransfer>();
  transfer->request_parts = std::move(request_parts);
  auto handle = std::make_shared<FetchHandle>();
  handle->transfer = transfer;
  // Registered before the transfer starts, so a page that has gone leaves no request running.
  const auto rid = add_typed_resource(app, request.page, std::move(handle));
  if (!rid) return respond(fail("the page that asked for " + *url + " has gone"));
  // The worker holds the transfer, not the handle. Holding the handle would keep its destructor
  // from running, and closing the id could not stop the transfer.
  spawn_blocking(app, [transfer] { run_http_transfer(*transfer); });
  respond(ok(*rid));
}

void http_fetch_send(App& app, const InvokeRequest& request, Respond respond) {
  std::uint32_t rid = 0;
  auto handle = find_fetch(app, request, respond, rid);
  if (!handle) return;
  await_http_head(*handle->transfer, [&app, rid, respond](const HttpHead* head, const std::string& failure) {
    if (!head) {
      // After a failed head there is no body to read, so the id goes before the page is told.
      close_resource(app, rid);
      return respond(fail(failure));
    }
    respond(ok(head_json(*head, rid)));
  });
}

void http_fetch_read_body(App& app, const InvokeRequest& request, Respond respond) {
  std::uint32_t rid = 0;
  auto handle = find_fetch(app, request, respond, rid);
  if (!handle) return;
  // The handle goes once the body has ended or failed: nobody will ask for it again.
  read_http_body(*handle->transfer, [&app, rid, respond](InvokeResult answer) {
    // The answer has to be looked at before it is moved into respond.
    if (is_last_body_answer(answer)) close_resource(app, rid);
    respond(std::move(answer));
  });
}

void http_fetch_cancel(App& app, const InvokeRequest& request, Respond respond) {
  std::uint32_t rid = 0;
  auto handle = find_fetch(app, request, respond, rid);
  if (!handle) return;
  // Cancels directly, because the handle held here delays the destructor at least until this
  // function returns; that destructor later cancels again, so a repeated cancel must do no harm.
  cancel_http_transfer(*handle->transfer);
  close_resource(app, rid);
  respond(ok(nullptr));
}

void register_http_plugin(App& app) {
  prepare_http_clients();
  manage_resource_table<FetchHandle>(app);
  register_plugin_command(app, "plugin:http|fetch", [](App& app, const InvokeRequest& request, Respond respond) {
    // Only this first call needs the scope: the later ones name a transfer whose address has
    // already been checked.
    http_fetch(app, request, std::move(respond), config::command_scope(config::find_allowed_command(request.command)->scope));
  });
  register_plugin_command(app, "plugin:http|fetch_send", http_fetch_send);
  register_plugin_command(app, "plugin:http|fetch_read_body", http_fetch_read_body);
  register_plugin_command(app, "plugin:http|fetch_cancel", http_fetch_cancel);
  register_plugin_command(app, "plugin:http|fetch_cancel_body", http_fetch_cancel);
}

}  // namespace tesselyn::platform
