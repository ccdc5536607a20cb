#include "platform/windows/web_view/bridge_transport.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/app_object.h"
#include "platform/backend/bridge_transport.h"
#include "platform/backend/shared_calls.h"
#include "platform/bridge_message.h"
#include "platform/windows/com/com_callback.h"
#include "platform/windows/system/runtime_text.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform::windows {
namespace {

using namespace webview2;

// The web view the bridge talks to; answers and channel messages are posted to its top document.
struct BridgeView {
  ComRef<ICoreWebView2> view;
};

void post_json(App& app, const std::string& json) {
  auto bridge = try_state<BridgeView>(app);
  if (!bridge || !bridge->view) return;
  bridge->view->PostWebMessageAsJson(to_wide_lossy(json).c_str());
}

HRESULT on_message(App& app, ICoreWebView2WebMessageReceivedEventArgs* args) {
  if (!args) return E_POINTER;
  // This event carries the top document's messages only; a page that is not ours gets nothing.
  auto source = runtime_text([args](LPWSTR* text) { return args->get_Source(text); });
  if (!source || !is_app_page(*source)) return S_OK;
  // The page's transport posts strings only: anything else is not a call, and has no id to answer.
  auto message = runtime_text([args](LPWSTR* text) { return args->TryGetWebMessageAsString(text); });
  if (!message) return S_OK;
  receive_bridge_call(app, std::move(*message), CallOrigin::app_top_frame, Posters::top_document_only);
  return S_OK;
}

}  // namespace

std::string page_start_script(const std::string& key, const std::vector<std::string>& init_scripts) {
  std::string script =
      "if (window.top === window.self && window.location.origin === \"tesselyn://localhost\") {\n"
      "  window.__TESSELYN_BRIDGE_KEY__ = " +
      Json(key).dump() + ";\n";
  for (const auto& init : init_scripts)
    script += "  try {\n" + init + "\n  } catch (failure) {\n    console.error(failure);\n  }\n";
  return script + "}\n";
}

bool attach_bridge(App& app, ICoreWebView2* view) {
  if (!view) return false;
  app.bridge_key = new_bridge_key();
  manage(app, std::make_shared<BridgeView>(BridgeView{ComRef<ICoreWebView2>::share(view)}));
  const std::wstring script = to_wide_lossy(page_start_script(app.bridge_key, app.init_scripts));
  auto added = make_callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      [](HRESULT result, LPCWSTR) {
        // Without it the page has no bridge: say so where the program's failures are read.
        if (FAILED(result)) std::fprintf(stderr, "the web view refused the page's start script (0x%08lx)\n",
                                         static_cast<unsigned long>(result));
        return S_OK;
      });
  if (FAILED(view->AddScriptToExecuteOnDocumentCreated(script.c_str(), added.get()))) return false;
  auto handler = make_callback<ICoreWebView2WebMessageReceivedEventHandler>(
      [&app](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) { return on_message(app, args); });
  EventRegistrationToken token{};
  return SUCCEEDED(view->add_WebMessageReceived(handler.get(), &token));
}

}  // namespace tesselyn::platform::windows

namespace tesselyn::platform {

std::vector<std::string> prepare_page_answer(std::uint64_t, std::string answer) { return {std::move(answer)}; }

void deliver_to_page_answer(App& app, const std::string& delivery) { windows::post_json(app, delivery); }

void deliver_to_page_channel(App& app, std::uint32_t id, const Json& message) {
  Json delivery = Json::object();
  delivery["channel"] = id;
  delivery["message"] = message;
  windows::post_json(app, channel_message_text(delivery));
}

}  // namespace tesselyn::platform
