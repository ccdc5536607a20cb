// In-process stand-ins for the web view's runtime objects, for tests of the code that drives them
// (Wine has no web view runtime). They implement our own declarations in webview2.h: a web view
// that records what it is asked to do and lets a test fire its events, an environment whose
// responses a test reads back, and the event arguments the runtime would pass. Slots no test uses
// answer E_NOTIMPL.
//
// Every object starts with one reference, the creator's: hold it in a ComRef.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/com/com_ref.h"
#include "platform/windows/web_view/webview2.h"

namespace tesselyn::platform::windows::fake {

using namespace tesselyn::webview2;

// Reference counting and QueryInterface for one interface chain; `Derived::offers` says which
// interface identifiers besides IUnknown the object answers.
template <class Derived, class Interface>
class ComObject : public Interface {
 public:
  // Hands out the one Interface pointer for every identifier the object accepts, so an object that
  // answers to several versions of its interface gives the same address for each. A null `out` is
  // refused before anything is written or counted.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // IUnknown is settled here, which leaves `offers` to list only the object's own interfaces.
    // The cast picks the derived class's `offers` at compile time; it need not be virtual.
    if (IsEqualGUID(iid, IID_IUnknown) || static_cast<Derived*>(this)->offers(iid)) {
      // The pointer handed out carries its own reference, which the caller must release.
      this->AddRef();
      *out = static_cast<Interface*>(this);
      return S_OK;
    }
    *out = nullptr;
    // The out pointer has been set to null by now, as COM requires of a failed query, so a caller
    // that tests the pointer instead of the result is not misled.
    return E_NOINTERFACE;
  }
  // Returns the new count: the first AddRef on a fresh object gives 2, because the creator's
  // reference is already counted.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // The count is kept in a local because `references_` is gone once the object has been deleted.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    // Deleting through Derived runs the right destructor without asking the interface for a
    // virtual one. It also means these objects must come from `new`, never from the stack or a
    // member.
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }
  // The current count, the creator's reference included. A test that holds the only ComRef to an
  // object should read 1 when the code has let go of all of its own.
  ULONG references() const { return references_; }

 private:
  // Starts at one to match the creator's reference, so wrapping a new object in a ComRef must
  // adopt that reference and not add another. Only the count is atomic; the objects' other fields
  // have no locking of their own.
  std::atomic<ULONG> references_{1};
};

// A CoTaskMemAlloc'd copy, as the runtime hands out strings.
LPWSTR task_copy(const std::wstring& text);
// The text of a CoTaskMemAlloc'd string, which it frees.
std::wstring take_task_string(LPWSTR text);

// Handed out by the GetDeferral methods of the event arguments. Those also keep a list of their
// deferrals, so a test can look at one after the handler has released it.
class Deferral final : public ComObject<Deferral, ICoreWebView2Deferral> {
 public:
  bool offers(REFIID iid) const { return IsEqualGUID(iid, ICoreWebView2Deferral::iid); }
  HRESULT STDMETHODCALLTYPE Complete() override;
  // A number and not a flag, which leaves room to tell a repeated completion from a single one.
  int completed = 0;
};

// Header lines are held as a plain list and not a map, so repeated names and their order can be
// kept.
class ResponseHeaders final : public ComObject<ResponseHeaders, ICoreWebView2HttpResponseHeaders> {
 public:
  bool offers(REFIID iid) const { return IsEqualGUID(iid, ICoreWebView2HttpResponseHeaders::iid); }
  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) override;
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  // Answers without touching the out parameter, so a caller has to go by the result and not by the
  // pointer.
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR, ICoreWebView2HttpHeadersCollectionIterator**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator**) override { return E_NOTIMPL; }

  // Name and value, in the order given; names compare without regard to case.
  std::vector<std::pair<std::wstring, std::wstring>> lines;
  // Gives a copy of the value. A header that is absent yields nothing, which is distinct from a
  // header present with an empty value.
  std::optional<std::wstring> find(const std::wstring& name) const;
};

// What the environment's CreateWebResourceResponse made, readable by a test.
class WebResourceResponse final : public ComObject<WebResourceResponse, ICoreWebView2WebResourceResponse> {
 public:
  // `raw_headers`: the newline-separated header lines the caller passed (null: none).
  WebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR raw_headers);
  // A test can get back from the plain response interface to this class through the event
  // arguments' `answered`.
  bool offers(REFIID iid) const { return IsEqualGUID(iid, ICoreWebView2WebResourceResponse::iid); }

  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) override;
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override;
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override;
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override;
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override;

  int status = 0;
  std::wstring reason;
  // Holding a reference keeps the stream alive as long as the response, so a body can still be
  // read after the code that made it has dropped its own reference.
  ComRef<IStream> content;
  ComRef<ResponseHeaders> headers;  // the raw lines, parsed, then whatever was appended

  // The stream's bytes from where it stands to its end, as the runtime would read them (the
  // stream is left where it was); nothing when there is no stream or it cannot be read.
  std::optional<std::string> body() const;
  // Looks in the parsed headers, so the same case-insensitive comparison applies. `headers` is
  // dereferenced directly and must be set before this is called.
  std::optional<std::wstring> header(const std::wstring& name) const { return headers->find(name); }
};

// Stands in for the object from which the code gets its controllers and responses. Controller
// creation is passed to a function the test supplies, while responses are made here and kept in a
// list, so a test can inspect them even when they were never given to an event.
class Environment final : public ComObject<Environment, ICoreWebView2Environment> {
 public:
  bool offers(REFIID iid) const { return IsEqualGUID(iid, ICoreWebView2Environment::iid); }

  // The outcome is up to `create_controller`, which receives the same two arguments. That function
  // decides when, and whether, the completion handler is invoked.
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  // The response goes to the caller and is also recorded in `responses`, so its reference count
  // stays above the caller's share for as long as the environment lives.
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                                      LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override;
  // Registration fails, so code that listens for new browser versions has to carry on without the
  // event, as it would when a runtime refuses it.
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler*,
                                                           EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken) override { return E_NOTIMPL; }

  // An ordinary field with a default; a test that cares about the version assigns its own before
  // handing the environment over, as make_library_environment does.
  std::wstring version = L"130.0.2849.80";
  // Answers CreateCoreWebView2Controller when set; E_NOTIMPL otherwise.
  std::function<HRESULT(HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*)> create_controller;
  // Every response made, in order.
  std::vector<ComRef<WebResourceResponse>> responses;
};

// Keeps each setting in a public field with the same name as its property. The code under test
// goes through the get_ and put_ methods, while a test reads or presets the fields directly.
class Settings final : public ComObject<Settings, ICoreWebView2Settings> {
 public:
  bool offers(REFIID iid) const { return IsEqualGUID(iid, ICoreWebView2Settings::iid); }
// Makes the getter and setter of one property: IsScriptEnabled becomes get_IsScriptEnabled and
// put_IsScriptEnabled, both over the field IsScriptEnabled. The setter stores first and then
// yields S_OK through the comma operator; it keeps the BOOL exactly as given, without reducing it
// to 0 or 1.
#define TESSELYN_FAKE_SETTING(name)                                                           \
  HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) override { return read(name, value); } \
  HRESULT STDMETHODCALLTYPE put_##name(BOOL value) override { return name = value, S_OK; }
  // Each name must match both a property of the interface and a field below. A misspelt one does
  // not compile, since `override` would find no method to replace.
  TESSELYN_FAKE_SETTING(IsScriptEnabled)
  TESSELYN_FAKE_SETTING(IsWebMessageEnabled)
  TESSELYN_FAKE_SETTING(AreDefaultScriptDialogsEnabled)
  TESSELYN_FAKE_SETTING(IsStatusBarEnabled)
  TESSELYN_FAKE_SETTING(AreDevToolsEnabled)
  TESSELYN_FAKE_SETTING(AreDefaultContextMenusEnabled)
  TESSELYN_FAKE_SETTING(AreHostObjectsAllowed)
  TESSELYN_FAKE_SETTING(IsZoomControlEnabled)
  TESSELYN_FAKE_SETTING(IsBuiltInErrorPageEnabled)
#undef TESSELYN_FAKE_SETTING

  // The runtime's defaults: all on.
  BOOL IsScriptEnabled = TRUE, IsWebMessageEnabled = TRUE, AreDefaultScriptDialogsEnabled = TRUE,
       IsStatusBarEnabled = TRUE, AreDevToolsEnabled = TRUE, AreDefaultContextMenusEnabled = TRUE,
       AreHostObjectsAllowed = TRUE, IsZoomControlEnabled = TRUE, IsBuiltInErrorPageEnabled = TRUE;

 private:
  // Shared by all the getters. With a valid pointer it copies the value and answers S_OK; with
  // null it writes nothing and answers E_POINTER.
  static HRESULT read(BOOL field, BOOL* out) { return out ? (*out = field, S_OK) : E_POINTER; }
};

// The request as the code under test may read it: address and method only. A test sets both fields
// directly, so the put_ methods can stay unimplemented.
class WebResourceRequest final : public ComObject<WebResourceRequest, ICoreWebView2WebResourceRequest> {
 public:
  bool offers(REFIID iid) const { return IsEqualGUID(iid, ICoreWebView2WebResourceRequest::iid); }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override;
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR) override { return E_NOTIMPL; }
  // Body and headers are both refused, so code that wants either sees a failing result and must
  // have a path for it.
  HRESULT STDMETHODCALLTYPE get_Content(IStream**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders**) override { return E_NOTIMPL; }

  std::wstring uri;
  // A plain fetch by default; a test assigns another method to see how the code treats it.
  std::wstring method = L"GET";
};

// Offers the second version of the interface (the request's source kind) unless told not to.
class WebResourceRequestedEventArgs final
    : public ComObject<WebResourceRequestedEventArgs, ICoreWebView2WebResourceRequestedEventArgs2> {
 public:
  // Only the address is required. The context defaults to a document load, the case of a page
  // being opened; pass another one for images, scripts and the like.
  explicit WebResourceRequestedEventArgs(std::wstring uri,
                                         WebResourceContext context = WebResourceContext::document);
  // Not a single comparison as in the other classes, because the answer also depends on
  // `offers_version_2`.
  bool offers(REFIID iid) const;
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override;
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  HRESULT STDMETHODCALLTYPE get_ResourceContext(WebResourceContext* context) override;
  // Belongs to the second version of the interface. Code is meant to reach it by querying for that
  // version, so it stays out of reach when the version is not offered.
  HRESULT STDMETHODCALLTYPE get_RequestedSourceKind(WebResourceRequestSourceKinds* kind) override;

  ComRef<WebResourceRequest> request;
  // Typed as the interface because a handler may put a response of any make; `answered` is the way
  // back to the fake's own class. Null after the event has fired means that no response was put.
  ComRef<ICoreWebView2WebResourceResponse> response;  // what the handler put, if anything
  WebResourceContext context;
  WebResourceRequestSourceKinds source_kind = WebResourceRequestSourceKinds::document;
  // Clear this before firing the event: the handler's query is answered at the time it is made.
  bool offers_version_2 = true;
  // The references held here let a test check `completed` after the handler has finished and
  // released its deferral.
  std::vector<ComRef<Deferral>> deferrals;  // every deferral handed out

  // The response the handler put, as the environment's fake made it; null when there is none
  // or it was made elsewhere.
  WebResourceResponse* answered() const;
};

// The two kinds of message differ in `text`: it is set for a posted string and empty for other
// JSON, which is what makes TryGetWebMessageAsString succeed or fail. The JSON form exists for
// both.
class WebMessageReceivedEventArgs final
    : public ComObject<WebMessageReceivedEventArgs, ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  // A message the page posted as a string.
  WebMessageReceivedEventArgs(std::wstring source, std::wstring text);
  // A message the page posted as some other JSON value (TryGetWebMessageAsString fails).
  static WebMessageReceivedEventArgs* posted_json(std::wstring source, std::wstring json);

  bool offers(REFIID iid) const { return IsEqualGUID(iid, ICoreWebView2WebMessageReceivedEventArgs::iid); }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override;
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override;
  // The failure for a message that is not a string is a normal outcome here, and a handler must
  // not take it for a broken event.
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override;

  std::wstring source;
  std::wstring json;                // the message as JSON text
  std::optional<std::wstring> text;  // set when the message is a string

 private:
  // Private, so that outside code has to choose between the string constructor and `posted_json`.
  // The latter needs a way to build the object without setting `text`, and returns a raw pointer
  // whose one reference the caller must take over.
  WebMessageReceivedEventArgs() = default;
};

// Carries both the question and the answer: a test fills in the address and flags, fires the
// event, then reads `cancel` to learn whether the handler stopped the navigation.
class NavigationStartingEventArgs final
    : public ComObject<NavigationStartingEventArgs, ICoreWebView2NavigationStartingEventArgs> {
 public:
  // The identifier defaults to 1 for every object, so a test with several navigations must pass
  // distinct numbers if the code is to tell them apart.
  explicit NavigationStartingEventArgs(std::wstring uri, UINT64 navigation_id = 1);
  bool offers(REFIID iid) const { return IsEqualGUID(iid, ICoreWebView2NavigationStartingEventArgs::iid); }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;

  std::wstring uri;
  // Off by default, unlike in the new-window and permission arguments, where the user is taken to
  // have acted. A test of a clicked link has to turn it on.
  BOOL user_initiated = FALSE;
  BOOL redirected = FALSE;
  BOOL cancel = FALSE;
  // Has no initializer of its own; the constructor has to supply it.
  UINT64 navigation_id;
};

// A handler can answer in two ways, by marking the request handled or by supplying a window, and
// the two are stored separately so a test can check each.
class NewWindowRequestedEventArgs final
    : public ComObject<NewWindowRequestedEventArgs, ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  explicit NewWindowRequestedEventArgs(std::wstring uri);
  bool offers(REFIID iid) const { return IsEqualGUID(iid, ICoreWebView2NewWindowRequestedEventArgs::iid); }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* window) override;
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** window) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures**) override { return E_NOTIMPL; }

  std::wstring uri;
  // Stays FALSE unless the handler changes it, so a handler that ignores the request is visible to
  // the test.
  BOOL handled = FALSE;
  BOOL user_initiated = TRUE;
  // Holds a reference to the supplied window, which therefore lives at least as long as these
  // arguments.
  ComRef<ICoreWebView2> new_window;
  std::vector<ComRef<Deferral>> deferrals;
};

// A missing address is a case of its own here: it lets a test see what a handler decides when it
// cannot find out who is asking.
class PermissionRequestedEventArgs final
    : public ComObject<PermissionRequestedEventArgs, ICoreWebView2PermissionRequestedEventArgs> {
 public:
  // `uri`: the requesting document's address; none makes get_Uri fail.
  PermissionRequestedEventArgs(std::optional<std::wstring> uri, PermissionKind kind);
  bool offers(REFIID iid) const { return IsEqualGUID(iid, ICoreWebView2PermissionRequestedEventArgs::iid); }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE get_PermissionKind(PermissionKind* kind) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_State(PermissionState* state) override;
  HRESULT STDMETHODCALLTYPE put_State(PermissionState state) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;

  std::optional<std::wstring> uri;
  PermissionKind kind;
  BOOL user_initiated = TRUE;
  // Begins at the runtime's own default, so a test can tell a handler that made no decision from
  // one that put another state.
  PermissionState state = PermissionState::runtime_default;
  std::vector<ComRef<Deferral>> deferrals;
};

// The web view's events. Every handler of them is called as Invoke(sender, args).
enum class Event {
  // The values serve as keys into the web view's handler table and as the argument with which a
  // test picks the event to fire.
  navigation_starting,
  content_loading,
  source_changed,
  history_changed,
  navigation_completed,
  // The frame events take the same handler interfaces as the top-level navigation events, so this
  // separate key is all that keeps their handlers apart.
  frame_navigation_starting,
  frame_navigation_completed,
  script_dialog_opening,
  permission_requested,
  process_failed,
  web_message_received,
  new_window_requested,
  document_title_changed,
  contains_full_screen_element_changed,
  web_resource_requested,
  window_close_requested,
};

// A filter the code added and has not removed. `source_kinds` is set when it came through the
// source-kind variant.
struct ResourceFilter {
  std::wstring uri;
  WebResourceContext context;
  // Nothing here means the plain variant was used, which is not the same as any particular set of
  // kinds.
  std::optional<WebResourceRequestSourceKinds> source_kinds;
};

// Offers ICoreWebView2_22 unless `offers_22` is cleared (an older runtime).
class WebView final : public ComObject<WebView, ICoreWebView2_22> {
 public:
  WebView();
  // Depends on `offers_22`, so the same object can pass for a newer or an older runtime.
  bool offers(REFIID iid) const;

  // ---- What the code did, in order ----
  std::vector<std::string> calls;  // the names of the methods called that change something
  // Shows what is in force now and not a history: a removed filter disappears from here, while the
  // removal itself is recorded in `calls`.
  std::vector<ResourceFilter> filters;
  std::vector<std::wstring> document_scripts;
  std::vector<std::wstring> executed_scripts;
  std::vector<std::wstring> posted_json;
  std::vector<std::wstring> posted_strings;
  std::vector<std::wstring> navigations;  // Navigate's addresses
  int reloads = 0, stops = 0;

  // ---- What the test sets ----
  bool offers_22 = true;
  std::wstring source = L"about:blank";  // what get_Source answers
  ComRef<Settings> settings;
  // Told of every address Navigate is given (a stand-in library reports it to its test).
  std::function<void(const std::wstring& uri)> on_navigate;

  // ---- Firing events ----
  // Calls every handler of `event` with `args` (the web view as sender); the first failing
  // answer, or S_OK.
  HRESULT fire(Event event, IUnknown* args);
  // Lets a test confirm that the code subscribed, and that the count is back to zero after it has
  // shut down.
  std::size_t handler_count(Event event) const;

  // ---- ICoreWebView2 ----
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  // Content cannot be loaded from a string, so `navigations` covers the loads the code manages to
  // start by address.
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR) override { return E_NOTIMPL; }
  // From here on each event has a typed add and remove method, as the interface demands. The
  // private add_handler and remove_handler take the event as a value, so one table can serve them
  // all.
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                               EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                              EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler* handler,
                                               EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                                    EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                        EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                                         EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* handler,
                                                    EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                                                    EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                              EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) override;
  // Answers the completion handler at once with S_OK and the id "script-<n>".
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  // Injected scripts cannot be withdrawn, so what is in `document_scripts` stays there for the
  // test to read.
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR) override { return E_NOTIMPL; }
  // Answers the completion handler at once with S_OK and "null".
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  // Refused on the spot and the completion handler is never invoked, so a caller must act on the
  // result and not wait for the callback.
  HRESULT STDMETHODCALLTYPE CapturePreview(CapturePreviewImageFormat, IStream*,
                                           ICoreWebView2CapturePreviewCompletedHandler*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override;
  // As with CapturePreview, the failure comes only as the return value; the completion handler is
  // not called.
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR,
                                                       ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GoBack() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GoForward() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR,
                                                             ICoreWebView2DevToolsProtocolEventReceiver**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* handler,
                                                     EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
      ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                     EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, WebResourceContext context) override;
  // Address and context together name the filter to take away. This variant says nothing about
  // source kinds, which is what the empty optional stands for in remove_filter.
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR uri, WebResourceContext context) override;
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                                                     EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) override;

  // ---- ICoreWebView2_22 ----
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, WebResourceContext context, WebResourceRequestSourceKinds kinds) override;
  // The counterpart of the source-kind variant above it: the kinds are part of what identifies the
  // filter.
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, WebResourceContext context, WebResourceRequestSourceKinds kinds) override;

 private:
  // Takes the handler as a bare IUnknown so that handlers of every event fit in one table. Its
  // real type is lost here, which is acceptable only because all of them share the same Invoke
  // shape.
  HRESULT add_handler(Event event, IUnknown* handler, EventRegistrationToken* token);
  HRESULT remove_handler(Event event, EventRegistrationToken token);
  // Common to both ways of removing a filter. `call` is the method name to record, and `kinds` is
  // empty for the plain variant.
  HRESULT remove_filter(const std::string& call, LPCWSTR uri, WebResourceContext context,
                        std::optional<WebResourceRequestSourceKinds> kinds);

  // Handlers by event, then by token. The inner map is ordered by token, so with tokens counted
  // upwards its order is the order of registration. The references keep a handler alive until it
  // is removed or the view is destroyed.
  std::map<Event, std::map<std::int64_t, ComRef<IUnknown>>> handlers_;
  // Counting from 1 leaves 0 free, so a token that was zeroed and never filled in matches no
  // handler.
  std::int64_t next_token_ = 1;
  // The number in the "script-<n>" identifiers, kept apart from the event tokens.
  int next_script_ = 1;

  // The slots of the interfaces between ICoreWebView2 and ICoreWebView2_22, which no code calls.
#define TESSELYN_FAKE_RESERVED(n) \
  HRESULT STDMETHODCALLTYPE reserved_##n() override { return E_NOTIMPL; }
  // The numbers are vtable positions: IUnknown fills 0 to 2 and the 58 methods of ICoreWebView2
  // fill 3 to 60, so the first reserved slot is 61 and the last is 122. All must be overridden or
  // the class stays abstract and cannot be created. The layout itself comes from webview2.h, not
  // from the order here. Being private does not hide them from a call made through the interface.
  TESSELYN_FAKE_RESERVED(61) TESSELYN_FAKE_RESERVED(62) TESSELYN_FAKE_RESERVED(63) TESSELYN_FAKE_RESERVED(64)
  TESSELYN_FAKE_RESERVED(65) TESSELYN_FAKE_RESERVED(66) TESSELYN_FAKE_RESERVED(67) TESSELYN_FAKE_RESERVED(68)
  TESSELYN_FAKE_RESERVED(69) TESSELYN_FAKE_RESERVED(70) TESSELYN_FAKE_RESERVED(71) TESSELYN_FAKE_RESERVED(72)
  TESSELYN_FAKE_RESERVED(73) TESSELYN_FAKE_RESERVED(74) TESSELYN_FAKE_RESERVED(75) TESSELYN_FAKE_RESERVED(76)
  TESSELYN_FAKE_RESERVED(77) TESSELYN_FAKE_RESERVED(78) TESSELYN_FAKE_RESERVED(79) TESSELYN_FAKE_RESERVED(80)
  TESSELYN_FAKE_RESERVED(81) TESSELYN_FAKE_RESERVED(82) TESSELYN_FAKE_RESERVED(83) TESSELYN_FAKE_RESERVED(84)
  TESSELYN_FAKE_RESERVED(85) TESSELYN_FAKE_RESERVED(86) TESSELYN_FAKE_RESERVED(87) TESSELYN_FAKE_RESERVED(88)
  TESSELYN_FAKE_RESERVED(89) TESSELYN_FAKE_RESERVED(90) TESSELYN_FAKE_RESERVED(91) TESSELYN_FAKE_RESERVED(92)
  TESSELYN_FAKE_RESERVED(93) TESSELYN_FAKE_RESERVED(94) TESSELYN_FAKE_RESERVED(95) TESSELYN_FAKE_RESERVED(96)
  TESSELYN_FAKE_RESERVED(97) TESSELYN_FAKE_RESERVED(98) TESSELYN_FAKE_RESERVED(99) TESSELYN_FAKE_RESERVED(100)
  TESSELYN_FAKE_RESERVED(101) TESSELYN_FAKE_RESERVED(102) TESSELYN_FAKE_RESERVED(103) TESSELYN_FAKE_RESERVED(104)
  TESSELYN_FAKE_RESERVED(105) TESSELYN_FAKE_RESERVED(106) TESSELYN_FAKE_RESERVED(107) TESSELYN_FAKE_RESERVED(108)
  TESSELYN_FAKE_RESERVED(109) TESSELYN_FAKE_RESERVED(110) TESSELYN_FAKE_RESERVED(111) TESSELYN_FAKE_RESERVED(112)
  TESSELYN_FAKE_RESERVED(113) TESSELYN_FAKE_RESERVED(114) TESSELYN_FAKE_RESERVED(115) TESSELYN_FAKE_RESERVED(116)
  TESSELYN_FAKE_RESERVED(117) TESSELYN_FAKE_RESERVED(118) TESSELYN_FAKE_RESERVED(119) TESSELYN_FAKE_RESERVED(120)
  TESSELYN_FAKE_RESERVED(121) TESSELYN_FAKE_RESERVED(122)
#undef TESSELYN_FAKE_RESERVED
};

}  // namespace tesselyn::platform::windows::fake
