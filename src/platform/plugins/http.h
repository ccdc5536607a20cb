// The page's HTTP fetch, limited to the daemon's address. The page's side:
//   fetch            {clientConfig: {method, url, headers: [[name, value]...], data: [bytes] | null,
//                     connectTimeout?: ms}}          -> request id
//   fetch_send       {rid} -> {status, statusText, headers: [[name, value]...], url, rid}
//   fetch_read_body  {rid} -> the next bytes of the body and one byte more: 1 when the body ended
//                    with them (the request id is then released), 0 when more may follow
//   fetch_cancel     {rid}, fetch_cancel_body {rid} -> null
// A URL outside the scope is refused before any connection is made; redirects are answered,
// not followed; proxies from the environment are never used.
#pragma once

#include "platform/app.h"

namespace tesselyn::platform {

void register_http_plugin(App& app);

// The command bodies, over an explicit allow list of {"url": pattern} entries (the registered
// commands use the permission set's scope).
void http_fetch(App& app, const InvokeRequest& request, Respond respond, const Json& allow_list);
void http_fetch_send(App& app, const InvokeRequest& request, Respond respond);
void http_fetch_read_body(App& app, const InvokeRequest& request, Respond respond);
void http_fetch_cancel(App& app, const InvokeRequest& request, Respond respond);

}  // namespace tesselyn::platform
