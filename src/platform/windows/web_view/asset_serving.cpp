#include "platform/windows/web_view/asset_serving.h"

#include <shlwapi.h>

#include <algorithm>

#include "platform/app_object.h"
#include "platform/app_run.h"
#include "platform/assets.h"
#include "platform/backend/asset_serving.h"
#include "platform/windows/com/com_callback.h"
#include "platform/windows/system/runtime_text.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform::windows {
namespace {

using namespace webview2;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_digit(text[i + 1]), low = hex_digit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

bool has_dot_segment(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") return true;
    start = end + 1;
  }
  return false;
}

std::string request_uri(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComRef<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put())) || !request) return {};
  return uri_of(request.get()).value_or("");
}

// The response to one request: the asset with its headers, or "not found".
ComRef<ICoreWebView2WebResourceResponse> asset_response(App& app, ICoreWebView2Environment* environment,
                                                        const std::string& uri) {
  std::optional<ServedAsset> served;
  if (auto path = app_asset_path(uri)) {
    const auto& context = app_context(app);
    served = serve_asset(context.assets, *path, context.config.csp);
  }
  ComRef<ICoreWebView2WebResourceResponse> response;
  if (!served) {
    environment->CreateWebResourceResponse(nullptr, 404, L"Not Found", L"", response.put());
    return response;
  }
  // The stream holds a copy of every byte: the runtime reads it after the handler has returned.
  ComRef<IStream> body(SHCreateMemStream(reinterpret_cast<const BYTE*>(served->bytes.data()),
                                         static_cast<UINT>(served->bytes.size())));
  if (!body) return response;
  std::wstring headers = L"Content-Type: " + to_wide_lossy(served->content_type);
  if (!served->content_security_policy.empty())
    headers += L"\nContent-Security-Policy: " + to_wide_lossy(served->content_security_policy);
  environment->CreateWebResourceResponse(body.get(), 200, L"OK", headers.c_str(), response.put());
  return response;
}

}  // namespace

std::optional<std::string> app_asset_path(std::string_view uri) {
  static constexpr std::string_view origin = "tesselyn://localhost";
  if (uri.size() < origin.size() || !same_letters(uri.substr(0, origin.size()), origin)) return std::nullopt;
  std::string_view rest = uri.substr(origin.size());
  // Whatever follows the host must begin the path, the query or the fragment: no port, no longer name.
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') return std::nullopt;
  rest = rest.substr(0, rest.find_first_of("?#"));
  auto path = percent_decoded(rest.empty() ? std::string_view("/") : rest);
  if (!path || has_dot_segment(*path)) return std::nullopt;
  return path;
}

bool serve_app_assets(App& app, ICoreWebView2* view, ICoreWebView2Environment* environment) {
  if (!view || !environment) return false;
  // Every request the view hands over is answered here, and none goes on to the network.
  auto handler = make_callback<ICoreWebView2WebResourceRequestedEventHandler>(
      [&app, environment = ComRef<ICoreWebView2Environment>::share(environment)](
          ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) -> HRESULT {
        if (!args) return E_POINTER;
        auto response = asset_response(app, environment.get(), request_uri(args));
        return response ? args->put_Response(response.get()) : E_FAIL;
      });
  EventRegistrationToken token{};
  if (FAILED(view->add_WebResourceRequested(handler.get(), &token))) return false;
  const std::wstring filter = to_wide_lossy(kAppPageOrigin) + L"*";
  // The older filter covers only the top frame and its same-origin frames; where the runtime
  // knows source kinds, every frame and worker is covered too.
  auto newer = query<ICoreWebView2_22>(view);
  if (newer && SUCCEEDED(newer->AddWebResourceRequestedFilterWithRequestSourceKinds(
                   filter.c_str(), WebResourceContext::all, WebResourceRequestSourceKinds::all)))
    return true;
  return SUCCEEDED(view->AddWebResourceRequestedFilter(filter.c_str(), WebResourceContext::all));
}

}  // namespace tesselyn::platform::windows

namespace tesselyn::platform {

// The scheme is part of the environment's options, which the window creates the environment
// with; the answers are wired to each web view by serve_app_assets.
void install_asset_scheme(App&) {}

}  // namespace tesselyn::platform
