/*
 * Plays the WebView2 runtime for tests with COM objects that record what they are told and return
 * what the test has set. A test registers handlers through the add methods, builds event arguments
 * and passes them to WebView::fire, then reads the handlers' decisions from the arguments' fields.
 * The getters share copy_out, read and hand_out, which keep COM's ownership rules: the caller
 * frees a returned string with CoTaskMemFree and releases a returned interface. Completion
 * handlers of script calls run before the call that takes them returns.
 */
#include "fake_web_view.h"

#include <objbase.h>

#include <cwchar>
#include <cwctype>

namespace tesselyn::platform::windows::fake {

namespace {

// Every event handler of the web view has Invoke(sender, args) in the slot after IUnknown's;
// it is called as the runtime calls it, through that slot, whatever the handler's own type.
HRESULT invoke_slot(IUnknown* handler, ICoreWebView2* sender, IUnknown* args) {
  using Invoke = HRESULT(STDMETHODCALLTYPE*)(IUnknown * self, ICoreWebView2 * sender, IUnknown * args);
  // A COM pointer leads to an object that begins with the pointer to its method table. Slots 0 to
  // 2 are QueryInterface, AddRef and Release, so Invoke is slot 3.
  void** slots = *reinterpret_cast<void***>(handler);
  return reinterpret_cast<Invoke>(slots[3])(handler, sender, args);
}

// Header names are the same whatever their case: "content-type" matches "Content-Type". Comparing
// the lengths first keeps the index within both texts.
bool same_name(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

// Strips the carriage return as well, which is left on a line after splitting at the line feed.
// For " ab\r" the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
std::wstring trimmed(const std::wstring& text) {
  const auto first = text.find_first_not_of(L" \t\r");
  // A text of blanks alone has no first character to keep, and npos must not reach substr.
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t\r") - first + 1);
}

// Gives the caller a copy of its own, so the field can change later without touching what was
// handed out.
HRESULT copy_out(const std::wstring& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  *out = task_copy(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The field and the target must have exactly the same type, so a getter cannot convert a value
// unnoticed.
template <class T>
HRESULT read(T field, T* out) {
  return out ? (*out = field, S_OK) : E_POINTER;
}

// The added reference belongs to the caller, who releases it. An empty object is no failure: the
// caller gets a null pointer and S_OK, as for a response that has not been set.
template <class Interface, class Object>
HRESULT hand_out(const ComRef<Object>& object, Interface** out) {
  if (!out) return E_POINTER;
  *out = object.get();
  if (*out) (*out)->AddRef();
  return S_OK;
}

}  // namespace

// The extra character is for the terminator, which is copied along with the text. The result is
// null when the allocation fails, otherwise the caller must free it with CoTaskMemFree.
LPWSTR task_copy(const std::wstring& text) {
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy) std::wmemcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Takes over the text: it is freed here and the pointer must not be used afterwards. Null gives an
// empty string, and CoTaskMemFree accepts it.
std::wstring take_task_string(LPWSTR text) {
  std::wstring copy = text ? text : L"";
  CoTaskMemFree(text);
  return copy;
}

// ---- Deferral, headers, response, environment ----

HRESULT Deferral::Complete() {
  // A count and not a flag, so that a test can notice a deferral completed twice.
  ++completed;
  return S_OK;
}

HRESULT ResponseHeaders::AppendHeader(LPCWSTR name, LPCWSTR value) {
  if (!name || !value) return E_INVALIDARG;
  // Adds a line even when the name is already there, so repeated headers stay visible in lines.
  lines.emplace_back(name, value);
  return S_OK;
}

HRESULT ResponseHeaders::Contains(LPCWSTR name, BOOL* contains) {
  if (!name || !contains) return E_POINTER;
  *contains = find(name).has_value();
  return S_OK;
}

HRESULT ResponseHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  if (!name || !value) return E_POINTER;
  auto found = find(name);
  // For a header that is not there, the caller's pointer is left as it was.
  if (!found) return E_INVALIDARG;
  return copy_out(*found, value);
}

// With repeated names the first line added wins.
std::optional<std::wstring> ResponseHeaders::find(const std::wstring& name) const {
  for (const auto& [line_name, value] : lines)
    if (same_name(line_name, name)) return value;
  return std::nullopt;
}

// Splits the raw headers at line feeds and each line at its first colon. "A: 1\r\nB: x:y" becomes
// A with "1" and B with "x:y". Null headers or a null reason count as empty.
WebResourceResponse::WebResourceResponse(IStream* content_stream, int status_code, LPCWSTR reason_phrase,
                                         LPCWSTR raw_headers)
    : status(status_code),
      reason(reason_phrase ? reason_phrase : L""),
      content(ComRef<IStream>::share(content_stream)),
      headers(new ResponseHeaders) {
  std::wstring rest = raw_headers ? raw_headers : L"";
  while (!rest.empty()) {
    const auto end = rest.find(L'\n');
    const std::wstring line = rest.substr(0, end);
    // The last line may lack a line feed. The rest then becomes empty, which ends the loop, and a
    // line feed at the very end adds no further line.
    rest = end == std::wstring::npos ? std::wstring() : rest.substr(end + 1);
    const auto colon = line.find(L':');
    // A line without a name is kept whole, so that a test sees it was malformed.
    if (colon == std::wstring::npos) headers->lines.emplace_back(trimmed(line), L"");
    else headers->lines.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
  }
}

HRESULT WebResourceResponse::get_Content(IStream** out) { return hand_out(content, out); }
HRESULT WebResourceResponse::put_Content(IStream* stream) {
  content = ComRef<IStream>::share(stream);
  return S_OK;
}
HRESULT WebResourceResponse::get_Headers(ICoreWebView2HttpResponseHeaders** out) { return hand_out(headers, out); }
HRESULT WebResourceResponse::get_StatusCode(int* out) { return read(status, out); }
HRESULT WebResourceResponse::put_StatusCode(int value) {
  status = value;
  return S_OK;
}
HRESULT WebResourceResponse::get_ReasonPhrase(LPWSTR* out) { return copy_out(reason, out); }
HRESULT WebResourceResponse::put_ReasonPhrase(LPCWSTR value) {
  // A null text is stored as empty, because a std::wstring cannot be assigned from null.
  reason = value ? value : L"";
  return S_OK;
}

// Reads from the stream's present position to its end and then goes back, so the body can be read
// again, here or by other code. No content or a failed read gives nullopt, which differs from the
// empty string of an empty body.
std::optional<std::string> WebResourceResponse::body() const {
  if (!content) return std::nullopt;
  LARGE_INTEGER zero{};
  ULARGE_INTEGER start{};
  // Moving by zero from the current position changes nothing but reports where the stream stands.
  if (FAILED(content->Seek(zero, STREAM_SEEK_CUR, &start))) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ULONG got = 0;
    const HRESULT result = content->Read(buffer, sizeof buffer, &got);
    if (FAILED(result)) return std::nullopt;
    bytes.append(buffer, got);
    // Zero bytes or S_FALSE marks the end. A body of 5000 bytes takes one read of 4096 and another
    // of 904.
    if (got == 0 || result == S_FALSE) break;
  }
  LARGE_INTEGER back{};
  back.QuadPart = static_cast<LONGLONG>(start.QuadPart);
  content->Seek(back, STREAM_SEEK_SET, nullptr);
  return bytes;
}

HRESULT Environment::CreateCoreWebView2Controller(HWND parent,
                                                  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  // A test decides through create_controller how creation ends, and without that function it fails
  // at once.
  return create_controller ? create_controller(parent, handler) : E_NOTIMPL;
}

HRESULT Environment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                               ICoreWebView2WebResourceResponse** response) {
  if (!response) return E_POINTER;
  auto* made = new WebResourceResponse(content, status, reason, headers);
  // A second reference is kept here, so a test can still inspect the response after the code that
  // made it has released its own.
  responses.push_back(ComRef<WebResourceResponse>::share(made));
  *response = made;  // the creation's reference goes to the caller
  return S_OK;
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* out) { return copy_out(version, out); }

// ---- Event arguments ----

HRESULT WebResourceRequest::get_Uri(LPWSTR* out) { return copy_out(uri, out); }
HRESULT WebResourceRequest::get_Method(LPWSTR* out) { return copy_out(method, out); }

WebResourceRequestedEventArgs::WebResourceRequestedEventArgs(std::wstring uri, WebResourceContext resource_context)
    : request(new WebResourceRequest), context(resource_context) {
  request->uri = std::move(uri);
}

// With offers_version_2 off only the first interface is recognised, which lets a test run code
// against arguments that cannot tell the request's source kind.
bool WebResourceRequestedEventArgs::offers(REFIID iid) const {
  return IsEqualGUID(iid, ICoreWebView2WebResourceRequestedEventArgs::iid) ||
         (offers_version_2 && IsEqualGUID(iid, ICoreWebView2WebResourceRequestedEventArgs2::iid));
}

HRESULT WebResourceRequestedEventArgs::get_Request(ICoreWebView2WebResourceRequest** out) {
  return hand_out(request, out);
}
HRESULT WebResourceRequestedEventArgs::get_Response(ICoreWebView2WebResourceResponse** out) {
  return hand_out(response, out);
}
HRESULT WebResourceRequestedEventArgs::put_Response(ICoreWebView2WebResourceResponse* value) {
  // Holds a reference of its own, since the handler may release the response as soon as it has set
  // it.
  response = ComRef<ICoreWebView2WebResourceResponse>::share(value);
  return S_OK;
}
HRESULT WebResourceRequestedEventArgs::GetDeferral(ICoreWebView2Deferral** out) {
  // Every call makes a new deferral and keeps it in the list, so a test can see how many were
  // taken and whether each was completed.
  deferrals.emplace_back(new Deferral);
  return hand_out(deferrals.back(), out);
}
HRESULT WebResourceRequestedEventArgs::get_ResourceContext(WebResourceContext* out) { return read(context, out); }
HRESULT WebResourceRequestedEventArgs::get_RequestedSourceKind(WebResourceRequestSourceKinds* out) {
  return read(source_kind, out);
}

// Null as long as no handler has put a response.
WebResourceResponse* WebResourceRequestedEventArgs::answered() const {
  // Only the environment fake makes responses in these tests: its objects are WebResourceResponse.
  return static_cast<WebResourceResponse*>(response.get());
}

// Sets both forms of a posted string, so a handler may read the message as text or as JSON. The
// text a"b gets the JSON form "a\"b", including the outer quotes.
WebMessageReceivedEventArgs::WebMessageReceivedEventArgs(std::wstring from, std::wstring message)
    : source(std::move(from)), text(std::move(message)) {
  // The JSON form of a string: quoted, with quotes, backslashes and control characters escaped.
  json = L"\"";
  for (wchar_t c : *text) {
    if (c == L'"' || c == L'\\') {
      json += L'\\';
      json += c;
    } else if (c < 0x20) {
      wchar_t escaped[8];
      std::swprintf(escaped, 8, L"\\u%04x", static_cast<unsigned>(c));
      json += escaped;
    } else {
      json += c;
    }
  }
  json += L'"';
}

// For a message that is not a string: text stays unset, so reading it as a string fails. The value
// is used unchanged and must already be JSON. The new object is returned as a plain pointer for
// the caller to take over.
WebMessageReceivedEventArgs* WebMessageReceivedEventArgs::posted_json(std::wstring from, std::wstring value) {
  auto* args = new WebMessageReceivedEventArgs;
  args->source = std::move(from);
  args->json = std::move(value);
  return args;
}

HRESULT WebMessageReceivedEventArgs::get_Source(LPWSTR* out) { return copy_out(source, out); }
HRESULT WebMessageReceivedEventArgs::get_WebMessageAsJson(LPWSTR* out) { return copy_out(json, out); }
HRESULT WebMessageReceivedEventArgs::TryGetWebMessageAsString(LPWSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // A message posted as something other than a string is refused here, and the caller's pointer is
  // already null by then.
  if (!text) return E_INVALIDARG;
  return copy_out(*text, out);
}

NavigationStartingEventArgs::NavigationStartingEventArgs(std::wstring address, UINT64 id)
    : uri(std::move(address)), navigation_id(id) {}
HRESULT NavigationStartingEventArgs::get_Uri(LPWSTR* out) { return copy_out(uri, out); }
HRESULT NavigationStartingEventArgs::get_IsUserInitiated(BOOL* out) { return read(user_initiated, out); }
HRESULT NavigationStartingEventArgs::get_IsRedirected(BOOL* out) { return read(redirected, out); }
HRESULT NavigationStartingEventArgs::get_Cancel(BOOL* out) { return read(cancel, out); }
// Only stores the choice. Nothing here stops a navigation, so a test reads cancel after firing the
// event.
HRESULT NavigationStartingEventArgs::put_Cancel(BOOL value) {
  cancel = value;
  return S_OK;
}
HRESULT NavigationStartingEventArgs::get_NavigationId(UINT64* out) { return read(navigation_id, out); }

NewWindowRequestedEventArgs::NewWindowRequestedEventArgs(std::wstring address) : uri(std::move(address)) {}
HRESULT NewWindowRequestedEventArgs::get_Uri(LPWSTR* out) { return copy_out(uri, out); }
HRESULT NewWindowRequestedEventArgs::put_NewWindow(ICoreWebView2* window) {
  // Keeps a reference, so the window given by the handler stays alive until the test has looked at
  // it.
  new_window = ComRef<ICoreWebView2>::share(window);
  return S_OK;
}
HRESULT NewWindowRequestedEventArgs::get_NewWindow(ICoreWebView2** out) { return hand_out(new_window, out); }
HRESULT NewWindowRequestedEventArgs::put_Handled(BOOL value) {
  handled = value;
  return S_OK;
}
HRESULT NewWindowRequestedEventArgs::get_Handled(BOOL* out) { return read(handled, out); }
HRESULT NewWindowRequestedEventArgs::get_IsUserInitiated(BOOL* out) { return read(user_initiated, out); }
HRESULT NewWindowRequestedEventArgs::GetDeferral(ICoreWebView2Deferral** out) {
  // Kept in the list for the test, even after the handler has released its reference.
  deferrals.emplace_back(new Deferral);
  return hand_out(deferrals.back(), out);
}

PermissionRequestedEventArgs::PermissionRequestedEventArgs(std::optional<std::wstring> address, PermissionKind asked)
    : uri(std::move(address)), kind(asked) {}
// Arguments built without an address make this getter fail, so that a test can reach the handler's
// path for an unreadable origin.
HRESULT PermissionRequestedEventArgs::get_Uri(LPWSTR* out) { return uri ? copy_out(*uri, out) : E_FAIL; }
HRESULT PermissionRequestedEventArgs::get_PermissionKind(PermissionKind* out) { return read(kind, out); }
HRESULT PermissionRequestedEventArgs::get_IsUserInitiated(BOOL* out) { return read(user_initiated, out); }
HRESULT PermissionRequestedEventArgs::get_State(PermissionState* out) { return read(state, out); }
HRESULT PermissionRequestedEventArgs::put_State(PermissionState value) {
  // The handler's decision stays here for the test to read, and firing the event applies it to
  // nothing.
  state = value;
  return S_OK;
}
HRESULT PermissionRequestedEventArgs::GetDeferral(ICoreWebView2Deferral** out) {
  deferrals.emplace_back(new Deferral);
  return hand_out(deferrals.back(), out);
}

// ---- The web view ----

WebView::WebView() : settings(new Settings) {}

// With offers_22 off, the newer interface is not recognised and only the base one is.
bool WebView::offers(REFIID iid) const {
  return IsEqualGUID(iid, ICoreWebView2::iid) || (offers_22 && IsEqualGUID(iid, ICoreWebView2_22::iid));
}

// Calls the handlers registered for the event one after another on the caller's thread. An event
// without handlers gives S_OK.
HRESULT WebView::fire(Event event, IUnknown* args) {
  // A copy: a handler may remove itself (or add others) while it runs.
  std::vector<ComRef<IUnknown>> called;
  // The copied references also keep a handler alive while it runs, even if it removes itself. A
  // handler added during the loop is first called at the next firing.
  if (auto found = handlers_.find(event); found != handlers_.end())
    for (const auto& [token, handler] : found->second) called.push_back(handler);
  HRESULT first_failure = S_OK;
  for (const auto& handler : called) {
    const HRESULT result = invoke_slot(handler.get(), this, args);
    // A failure does not keep the remaining handlers from running. If three return S_OK, E_FAIL
    // and E_INVALIDARG, the result is E_FAIL.
    if (FAILED(result) && SUCCEEDED(first_failure)) first_failure = result;
  }
  return first_failure;
}

// Looks the event up without adding an entry, so an event that never had a handler counts as 0.
std::size_t WebView::handler_count(Event event) const {
  auto found = handlers_.find(event);
  return found == handlers_.end() ? 0 : found->second.size();
}

HRESULT WebView::add_handler(Event event, IUnknown* handler, EventRegistrationToken* token) {
  if (!handler || !token) return E_POINTER;
  // One counter serves all events and is never set back, so an old token cannot remove a handler
  // added later.
  token->value = next_token_++;
  // The shared reference keeps the handler alive until it is removed, even when the caller
  // releases its own.
  handlers_[event].emplace(token->value, ComRef<IUnknown>::share(handler));
  return S_OK;
}

// An unknown token, or one already removed, changes nothing and still gives S_OK.
HRESULT WebView::remove_handler(Event event, EventRegistrationToken token) {
  handlers_[event].erase(token.value);
  return S_OK;
}

HRESULT WebView::get_Settings(ICoreWebView2Settings** out) { return hand_out(settings, out); }
HRESULT WebView::get_Source(LPWSTR* out) { return copy_out(source, out); }

// Records the address and then runs on_navigate, if set, so that function already finds the
// navigation in the lists. No event is fired from here: a test that needs navigation events fires
// them itself.
HRESULT WebView::Navigate(LPCWSTR uri) {
  if (!uri) return E_INVALIDARG;
  calls.push_back("Navigate");
  navigations.emplace_back(uri);
  if (on_navigate) on_navigate(navigations.back());
  return S_OK;
}

// Some handler types are only declared, not defined: every COM interface pointer is an IUnknown's.
#define TESSELYN_FAKE_EVENT(Name, event, Handler)                                           \
  HRESULT WebView::add_##Name(Handler* handler, EventRegistrationToken* token) {         \
    return add_handler(Event::event, reinterpret_cast<IUnknown*>(handler), token);       \
  }                                                                                      \
  HRESULT WebView::remove_##Name(EventRegistrationToken token) { return remove_handler(Event::event, token); }
// Each line defines the add and remove methods of one event. NavigationStarting and
// FrameNavigationStarting take the same handler type, but their separate Event values keep the
// handlers apart.
TESSELYN_FAKE_EVENT(NavigationStarting, navigation_starting, ICoreWebView2NavigationStartingEventHandler)
TESSELYN_FAKE_EVENT(ContentLoading, content_loading, ICoreWebView2ContentLoadingEventHandler)
TESSELYN_FAKE_EVENT(SourceChanged, source_changed, ICoreWebView2SourceChangedEventHandler)
TESSELYN_FAKE_EVENT(HistoryChanged, history_changed, ICoreWebView2HistoryChangedEventHandler)
TESSELYN_FAKE_EVENT(NavigationCompleted, navigation_completed, ICoreWebView2NavigationCompletedEventHandler)
TESSELYN_FAKE_EVENT(FrameNavigationStarting, frame_navigation_starting, ICoreWebView2NavigationStartingEventHandler)
TESSELYN_FAKE_EVENT(FrameNavigationCompleted, frame_navigation_completed,
                    ICoreWebView2NavigationCompletedEventHandler)
TESSELYN_FAKE_EVENT(ScriptDialogOpening, script_dialog_opening, ICoreWebView2ScriptDialogOpeningEventHandler)
TESSELYN_FAKE_EVENT(PermissionRequested, permission_requested, ICoreWebView2PermissionRequestedEventHandler)
TESSELYN_FAKE_EVENT(ProcessFailed, process_failed, ICoreWebView2ProcessFailedEventHandler)
TESSELYN_FAKE_EVENT(WebMessageReceived, web_message_received, ICoreWebView2WebMessageReceivedEventHandler)
TESSELYN_FAKE_EVENT(NewWindowRequested, new_window_requested, ICoreWebView2NewWindowRequestedEventHandler)
TESSELYN_FAKE_EVENT(DocumentTitleChanged, document_title_changed, ICoreWebView2DocumentTitleChangedEventHandler)
TESSELYN_FAKE_EVENT(ContainsFullScreenElementChanged, contains_full_screen_element_changed,
                    ICoreWebView2ContainsFullScreenElementChangedEventHandler)
TESSELYN_FAKE_EVENT(WebResourceRequested, web_resource_requested, ICoreWebView2WebResourceRequestedEventHandler)
TESSELYN_FAKE_EVENT(WindowCloseRequested, window_close_requested, ICoreWebView2WindowCloseRequestedEventHandler)
#undef TESSELYN_FAKE_EVENT

HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  if (!script) return E_INVALIDARG;
  calls.push_back("AddScriptToExecuteOnDocumentCreated");
  document_scripts.emplace_back(script);
  // The ids come from a counter, so each script gets a different one. The pointer passed to the
  // handler is valid only during the call, so a handler that needs the id later has to copy it.
  const std::wstring id = L"script-" + std::to_wstring(next_script_++);
  if (handler) handler->Invoke(S_OK, id.c_str());
  return S_OK;
}

HRESULT WebView::ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  if (!script) return E_INVALIDARG;
  calls.push_back("ExecuteScript");
  executed_scripts.emplace_back(script);
  // Scripts are recorded and not run. Every one reports success with the JSON text null, as a
  // script without a value does.
  if (handler) handler->Invoke(S_OK, L"null");
  return S_OK;
}

HRESULT WebView::Reload() {
  // All recorded methods write to this one list, so a test can check their order across methods,
  // which the separate counts and lists do not show.
  calls.push_back("Reload");
  ++reloads;
  return S_OK;
}

HRESULT WebView::Stop() {
  calls.push_back("Stop");
  ++stops;
  return S_OK;
}

// Kept apart from posted_strings, so a test can tell in which form a message was sent. A null text
// is refused before anything is recorded.
HRESULT WebView::PostWebMessageAsJson(LPCWSTR json) {
  if (!json) return E_INVALIDARG;
  calls.push_back("PostWebMessageAsJson");
  posted_json.emplace_back(json);
  return S_OK;
}

HRESULT WebView::PostWebMessageAsString(LPCWSTR text) {
  if (!text) return E_INVALIDARG;
  calls.push_back("PostWebMessageAsString");
  posted_strings.emplace_back(text);
  return S_OK;
}

HRESULT WebView::AddWebResourceRequestedFilter(LPCWSTR uri, WebResourceContext context) {
  if (!uri) return E_INVALIDARG;
  calls.push_back("AddWebResourceRequestedFilter");
  // No source kinds, which is different from any given set of kinds when the filter is removed
  // again.
  filters.push_back({uri, context, std::nullopt});
  return S_OK;
}

HRESULT WebView::AddWebResourceRequestedFilterWithRequestSourceKinds(LPCWSTR uri, WebResourceContext context,
                                                                     WebResourceRequestSourceKinds kinds) {
  // The runtime refuses an empty set of kinds.
  if (!uri || kinds == WebResourceRequestSourceKinds::none) return E_INVALIDARG;
  calls.push_back("AddWebResourceRequestedFilterWithRequestSourceKinds");
  // The kinds are part of the filter's identity: removing it takes the same address, context and
  // kinds.
  filters.push_back({uri, context, kinds});
  return S_OK;
}

HRESULT WebView::RemoveWebResourceRequestedFilter(LPCWSTR uri, WebResourceContext context) {
  return remove_filter("RemoveWebResourceRequestedFilter", uri, context, std::nullopt);
}

HRESULT WebView::RemoveWebResourceRequestedFilterWithRequestSourceKinds(LPCWSTR uri, WebResourceContext context,
                                                                        WebResourceRequestSourceKinds kinds) {
  return remove_filter("RemoveWebResourceRequestedFilterWithRequestSourceKinds", uri, context, kinds);
}

// Both ways of removing a filter end here, told apart by the kinds. A filter added without kinds
// matches only nullopt, so the method that takes kinds cannot remove it. The address is compared
// as plain text, wildcards included.
HRESULT WebView::remove_filter(const std::string& call, LPCWSTR uri, WebResourceContext context,
                               std::optional<WebResourceRequestSourceKinds> kinds) {
  if (!uri) return E_INVALIDARG;
  calls.push_back(call);
  for (auto it = filters.begin(); it != filters.end(); ++it)
    if (it->uri == uri && it->context == context && it->source_kinds == kinds) {
      // Removes a single filter, so one added twice has to be removed twice. Returning at once
      // matters, because erasing makes the iterator invalid.
      filters.erase(it);
      return S_OK;
    }
  // Nothing matched. The attempt is still in calls, as it was recorded before the search.
  return E_INVALIDARG;
}

}  // namespace tesselyn::platform::windows::fake
