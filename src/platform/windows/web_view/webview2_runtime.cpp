/*
 * Tries each source of a web view runtime in turn and hands back the first function that can
 * create an environment, or a problem carrying two texts. The library beside the program goes
 * first and counts only if it also reports an installed runtime; after it come the registered
 * runtimes in channel order. Each failure adds a phrase to a list for the crash record, while the
 * first library that was present but unusable supplies the user's message. Whether such a library
 * turned up also decides the kind of problem reported.
 */
#include "platform/windows/web_view/webview2_runtime.h"

#include "platform/windows/system/wide_text.h"
#include "platform/windows/web_view/webview2_client.h"
#include "platform/windows/web_view/webview2_loader.h"

namespace tesselyn::platform::windows {
namespace {

using tesselyn::platform::windows::to_utf8;

// What a library could not do, in a few words for the crash record.
const char* problem_words(LibraryProblem problem) {
  switch (problem) {
    case LibraryProblem::absent:
      return "is missing";
    case LibraryProblem::not_loadable:
      return "could not be loaded";
    case LibraryProblem::export_missing:
      return "lacks its functions";
  }
  return "";
}

// Called only for a library that is present, so every problem other than not_loadable is worded as
// missing functions.
std::wstring broken_loader_message(LibraryProblem problem) {
  return std::wstring(L"Tesselyn could not use the WebView2Loader.dll beside it to show its window: the file ") +
         (problem == LibraryProblem::not_loadable ? L"is not a library Windows can load"
                                                  : L"lacks the functions Tesselyn needs") +
         L".\n\nRemove that file or reinstall Tesselyn, then start Tesselyn again.";
}

std::wstring broken_client_message(const std::wstring& path, LibraryProblem problem) {
  return L"Tesselyn found the Microsoft Edge WebView2 Runtime but could not start it to show its window: " + path +
         (problem == LibraryProblem::not_loadable ? L" could not be loaded."
                                                  : L" lacks the function Tesselyn starts the runtime with.") +
         L"\n\nRepair or reinstall the WebView2 Runtime from Microsoft, then start Tesselyn again.";
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const auto& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

// Gives the client library's internal function the same signature as the loader's export, so
// callers need not know which source won. The lambda keeps only the raw function pointer, so the
// library has to stay loaded for as long as the result may be called.
CreateEnvironment through_client(webview2::CreateWebViewEnvironmentInternalFunction create) {
  return [create](PCWSTR browser_folder, PCWSTR user_data_folder, webview2::ICoreWebView2EnvironmentOptions* options,
                  webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) -> HRESULT {
    // The client library is the runtime it was found in: it starts no other.
    if (browser_folder) return E_INVALIDARG;
    return create(TRUE, webview2::kInstalledRuntimeType, user_data_folder, options, handler);
  };
}

}  // namespace

RuntimeSearch program_runtime_search() {
  return {webview2_loader_beside_program(), runtime_registry_places(), channel_order_from_environment()};
}

std::variant<CreateEnvironment, RuntimeProblem> find_web_view_runtime(const RuntimeSearch& search) {
  std::vector<std::string> tried;
  std::wstring broken;  // the user's words for the first library that was there but did not work

  auto loaded = load_webview2_loader(search.loader_path);
  if (auto* loader = std::get_if<WebView2Loader>(&loaded)) {
    if (installed_runtime_version(*loader)) {
      // Gives up ownership without unloading: `loaded` is destroyed on return, and the returned
      // function pointer must still point into a loaded library.
      loader->library.release();
      return CreateEnvironment(loader->create_environment);
    }
    tried.push_back("WebView2Loader.dll beside the program found no runtime");
  } else {
    const auto problem = std::get<LibraryProblem>(loaded);
    tried.push_back(std::string("WebView2Loader.dll beside the program ") + problem_words(problem));
    // An absent loader is no fault and leaves `broken` empty. A defective one sets it here, before
    // any client is tried, so its message wins over those of the clients below.
    if (problem != LibraryProblem::absent) broken = broken_loader_message(problem);
  }

  const auto registered = registered_runtimes(search.places, search.order);
  if (registered.empty()) tried.push_back("no runtime registered in any release channel");
  for (const auto& runtime : registered) {
    const std::string where = std::string(runtime.channel) + " channel for " + runtime.place + ": ";
    const auto version = folder_version(runtime.folder);
    // The missing version is tested first because the comparison dereferences it. A folder refused
    // here never has its library loaded and leaves `broken` untouched.
    if (!version || *version < kOldestRuntime) {
      tried.push_back(where + to_utf8(runtime.folder) + " is no runtime from 86.0.616.0 on");
      continue;
    }
    const std::wstring path = webview2_client_path(runtime.folder);
    auto client = load_webview2_client(path);
    if (auto* found = std::get_if<WebView2Client>(&client)) {
      found->library.release();
      return through_client(found->create_environment);
    }
    const auto problem = std::get<LibraryProblem>(client);
    tried.push_back(where + to_utf8(path) + " " + problem_words(problem));
    if (problem != LibraryProblem::absent && broken.empty()) broken = broken_client_message(path, problem);
  }

  // With no loader and nothing registered, `tried` holds two phrases, joined with "; ", and the
  // kind is not_installed. One library that was there but failed makes it cannot_start instead.
  if (broken.empty())
    return RuntimeProblem{RuntimeProblemKind::not_installed,
                          "the WebView2 runtime is not installed (" + joined(tried) + ")", kNoRuntimeMessage};
  return RuntimeProblem{RuntimeProblemKind::cannot_start,
                        "the WebView2 runtime could not be started (" + joined(tried) + ")", broken};
}

}  // namespace tesselyn::platform::windows
