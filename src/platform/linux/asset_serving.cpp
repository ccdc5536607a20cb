/*
 * Answers the web view's requests for the tesselyn scheme from the application's assets.
 * Registration hands the context a plain pointer to the App, which must stay valid as long as
 * requests can arrive. Each request is parsed, looked up by path and finished once, either with a
 * not-found error or with a 200 response.
 */
#include "platform/backend/asset_serving.h"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "platform/app_object.h"
#include "platform/assets.h"

namespace tesselyn::platform {

namespace {

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  App& app = *static_cast<App*>(data);
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  const char* host = uri ? g_uri_get_host(uri) : nullptr;
  std::optional<ServedAsset> served;
  // A URL that does not parse or names another host ends in the same not-found error as an absent
  // asset.
  if (host && g_strcmp0(host, "localhost") == 0)
    served = serve_asset(app.context->assets, g_uri_get_path(uri), app.context->config.csp);
  // The host and path point into `uri`, so it is released only after the lookup.
  if (uri) g_uri_unref(uri);

  if (!served) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The bytes are not copied again: the string lives on the heap until the last reference to the
  // GBytes goes, and the free function then deletes it.
  auto* owned = new std::string(std::move(served->bytes));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  // Headers set this way are the ones fetch() sees; the content type alone is not.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", served->content_type.c_str());
  if (!served->content_security_policy.empty())
    soup_message_headers_append(headers, "Content-Security-Policy", served->content_security_policy.c_str());
  webkit_uri_scheme_response_set_content_type(response, served->content_type.c_str());
  // The response takes over the headers, so they are not released below, unlike the three objects
  // whose references are still ours.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void install_asset_scheme(App& app) {
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "tesselyn", on_request, &app, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context),
                                                        "tesselyn");
}

}  // namespace tesselyn::platform
