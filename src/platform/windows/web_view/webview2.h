// Our declarations of the web view's COM interfaces, written from the runtime's documented
// interface identifiers and method order. Only what the window uses is declared: environment
// creation through the loader library or the runtime's own client library (both loaded at run
// time, see webview2_runtime.h), the environment, the controller, the web view with its settings,
// navigation, script injection, web messages, permission requests, custom-scheme registration and
// resource requests.
//
// Every method is declared in its vtable slot's order: a virtual function's place in the class is
// its slot, so nothing may be inserted, reordered or given a default argument that changes its
// type. Interfaces have no destructor (a virtual one would add slots). The slot test under
// tests/windows checks every slot against its own table.
#pragma once

#include <cstdint>
#include <functional>

#include <objidl.h>  // IUnknown, IStream
#include <windows.h>

namespace tesselyn::webview2 {

// Identifier of an added event handler; add_X writes it, remove_X takes it by value.
struct EventRegistrationToken {
  std::int64_t value;
};

// Kinds of resource a request filter matches.
enum class WebResourceContext : std::int32_t {
  all = 0,
  document = 1,
  stylesheet = 2,
  image = 3,
  media = 4,
  font = 5,
  script = 6,
  xml_http_request = 7,
  fetch = 8,
  text_track = 9,
  event_source = 10,
  websocket = 11,
  manifest = 12,
  signed_exchange = 13,
  ping = 14,
  csp_violation_report = 15,
  other = 16,
};

// Which requesters a filter covers (flags); zero is refused by the runtime.
enum class WebResourceRequestSourceKinds : std::uint32_t {
  none = 0,
  document = 0x1,  // the page, its frames and their dedicated workers
  shared_worker = 0x2,
  service_worker = 0x4,
  all = 0xFFFFFFFFu,
};

// What a page asks permission for. Later runtimes add values: any other is refused.
enum class PermissionKind : std::int32_t {
  unknown = 0,
  microphone = 1,
  camera = 2,
  geolocation = 3,
  notifications = 4,
  other_sensors = 5,
  clipboard_read = 6,
  multiple_automatic_downloads = 7,
  file_read_write = 8,
  autoplay = 9,
};

// The answer to a permission request; `runtime_default` leaves it to the runtime's own prompt.
enum class PermissionState : std::int32_t {
  runtime_default = 0,
  allow = 1,
  deny = 2,
};

// Enumerations the window never passes; declared only so the slots around them have their types.
enum class MoveFocusReason : std::int32_t {};
enum class CapturePreviewImageFormat : std::int32_t {};

// Interfaces passed or returned by methods the window does not call: opaque here.
struct ICoreWebView2NewBrowserVersionAvailableEventHandler;
struct ICoreWebView2ZoomFactorChangedEventHandler;
struct ICoreWebView2MoveFocusRequestedEventHandler;
struct ICoreWebView2FocusChangedEventHandler;
struct ICoreWebView2AcceleratorKeyPressedEventHandler;
struct ICoreWebView2ContentLoadingEventArgs;
struct ICoreWebView2SourceChangedEventHandler;
struct ICoreWebView2HistoryChangedEventHandler;
struct ICoreWebView2NavigationCompletedEventHandler;
struct ICoreWebView2ScriptDialogOpeningEventHandler;
struct ICoreWebView2ProcessFailedEventHandler;
struct ICoreWebView2CapturePreviewCompletedHandler;
struct ICoreWebView2CallDevToolsProtocolMethodCompletedHandler;
struct ICoreWebView2DevToolsProtocolEventReceiver;
struct ICoreWebView2DocumentTitleChangedEventHandler;
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler;
struct ICoreWebView2WindowCloseRequestedEventHandler;
struct ICoreWebView2HttpRequestHeaders;
struct ICoreWebView2HttpHeadersCollectionIterator;
struct ICoreWebView2WindowFeatures;

struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
struct ICoreWebView2Settings;
struct ICoreWebView2WebResourceResponse;
struct ICoreWebView2WebResourceRequest;
struct ICoreWebView2WebMessageReceivedEventArgs;
struct ICoreWebView2NavigationStartingEventArgs;
struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2PermissionRequestedEventArgs;
struct ICoreWebView2WebResourceRequestedEventArgs;
struct ICoreWebView2CustomSchemeRegistration;
struct ICoreWebView2Deferral;

// Methods are __stdcall and return HRESULT; on x64 the calling convention is the one ABI.
#define TESSELYN_COM_METHOD virtual HRESULT STDMETHODCALLTYPE

// ---- Handlers the application implements (one method after IUnknown: Invoke) ----

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
  static constexpr GUID iid{0x4E8A3389, 0xC9D8, 0x4BD2, {0xB6, 0xB5, 0x12, 0x4F, 0xEE, 0x6C, 0xC1, 0x4D}};
  TESSELYN_COM_METHOD Invoke(HRESULT result, ICoreWebView2Environment* environment) = 0;
};

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
  static constexpr GUID iid{0x6C4819F3, 0xC9B7, 0x4260, {0x81, 0x27, 0xC9, 0xF5, 0xBD, 0xE7, 0xF6, 0x8C}};
  TESSELYN_COM_METHOD Invoke(HRESULT result, ICoreWebView2Controller* controller) = 0;
};

struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
  static constexpr GUID iid{0xB99369F3, 0x9B11, 0x47B5, {0xBC, 0x6F, 0x8E, 0x78, 0x95, 0xFC, 0xEA, 0x17}};
  TESSELYN_COM_METHOD Invoke(HRESULT result, LPCWSTR script_id) = 0;
};

struct ICoreWebView2ExecuteScriptCompletedHandler : IUnknown {
  static constexpr GUID iid{0x49511172, 0xCC67, 0x4BCA, {0x99, 0x23, 0x13, 0x71, 0x12, 0xF4, 0xC4, 0xCC}};
  TESSELYN_COM_METHOD Invoke(HRESULT result, LPCWSTR result_as_json) = 0;
};

struct ICoreWebView2WebMessageReceivedEventHandler : IUnknown {
  static constexpr GUID iid{0x57213F19, 0x00E6, 0x49FA, {0x8E, 0x07, 0x89, 0x8E, 0xA0, 0x1E, 0xCB, 0xD2}};
  TESSELYN_COM_METHOD Invoke(ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};

struct ICoreWebView2NavigationStartingEventHandler : IUnknown {
  static constexpr GUID iid{0x9ADBE429, 0xF36D, 0x432B, {0x9D, 0xDC, 0xF8, 0x88, 0x1F, 0xBD, 0x76, 0xE3}};
  TESSELYN_COM_METHOD Invoke(ICoreWebView2* sender, ICoreWebView2NavigationStartingEventArgs* args) = 0;
};

struct ICoreWebView2NewWindowRequestedEventHandler : IUnknown {
  static constexpr GUID iid{0xD4C185FE, 0xC81C, 0x4989, {0x97, 0xAF, 0x2D, 0x3F, 0xA7, 0xAB, 0x56, 0x51}};
  TESSELYN_COM_METHOD Invoke(ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args) = 0;
};

// Fires for the top frame once the new document has replaced the old one, before its scripts run.
struct ICoreWebView2ContentLoadingEventHandler : IUnknown {
  static constexpr GUID iid{0x364471E7, 0xF2BE, 0x4910, {0xBD, 0xBA, 0xD7, 0x20, 0x77, 0xD5, 0x1C, 0x4B}};
  TESSELYN_COM_METHOD Invoke(ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs* args) = 0;
};

// Set the state inside Invoke; the deferral is only for answering later.
struct ICoreWebView2PermissionRequestedEventHandler : IUnknown {
  static constexpr GUID iid{0x15E1C6A3, 0xC72A, 0x4DF3, {0x91, 0xD7, 0xD0, 0x97, 0xFB, 0xEC, 0x6B, 0xFD}};
  TESSELYN_COM_METHOD Invoke(ICoreWebView2* sender, ICoreWebView2PermissionRequestedEventArgs* args) = 0;
};

struct ICoreWebView2WebResourceRequestedEventHandler : IUnknown {
  static constexpr GUID iid{0xAB00B74C, 0x15F1, 0x4646, {0x80, 0xE8, 0xE7, 0x63, 0x41, 0xD2, 0x5D, 0x71}};
  TESSELYN_COM_METHOD Invoke(ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args) = 0;
};

// ---- Options the application implements and hands to environment creation ----

struct ICoreWebView2EnvironmentOptions : IUnknown {
  static constexpr GUID iid{0x2FDE08A8, 0x1E9A, 0x4766, {0x8C, 0x05, 0x95, 0xA9, 0xCE, 0xB9, 0xD1, 0xC5}};
  // Getters return strings the caller frees with CoTaskMemFree.
  TESSELYN_COM_METHOD get_AdditionalBrowserArguments(LPWSTR* value) = 0;
  TESSELYN_COM_METHOD put_AdditionalBrowserArguments(LPCWSTR value) = 0;
  TESSELYN_COM_METHOD get_Language(LPWSTR* value) = 0;
  TESSELYN_COM_METHOD put_Language(LPCWSTR value) = 0;
  TESSELYN_COM_METHOD get_TargetCompatibleBrowserVersion(LPWSTR* value) = 0;
  TESSELYN_COM_METHOD put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;
  TESSELYN_COM_METHOD get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) = 0;
  TESSELYN_COM_METHOD put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;
};

// Reached by QueryInterface on the options object; derives from IUnknown, not from the above.
struct ICoreWebView2EnvironmentOptions4 : IUnknown {
  static constexpr GUID iid{0xAC52D13F, 0x0D38, 0x475A, {0x9D, 0xCA, 0x87, 0x65, 0x80, 0xD6, 0x79, 0x3E}};
  // The array is CoTaskMemAlloc'd and each returned registration AddRef'd for the caller.
  TESSELYN_COM_METHOD GetCustomSchemeRegistrations(UINT32* count,
                                                   ICoreWebView2CustomSchemeRegistration*** registrations) = 0;
  TESSELYN_COM_METHOD SetCustomSchemeRegistrations(UINT32 count,
                                                   ICoreWebView2CustomSchemeRegistration** registrations) = 0;
};

struct ICoreWebView2CustomSchemeRegistration : IUnknown {
  static constexpr GUID iid{0xD60AC92C, 0x37A6, 0x4B26, {0xA3, 0x9E, 0x95, 0xCF, 0xE5, 0x90, 0x47, 0xBB}};
  TESSELYN_COM_METHOD get_SchemeName(LPWSTR* scheme_name) = 0;
  TESSELYN_COM_METHOD get_TreatAsSecure(BOOL* treat_as_secure) = 0;
  TESSELYN_COM_METHOD put_TreatAsSecure(BOOL value) = 0;
  // The strings and the array itself are CoTaskMemAlloc'd; the caller frees both.
  TESSELYN_COM_METHOD GetAllowedOrigins(UINT32* count, LPWSTR** origins) = 0;
  TESSELYN_COM_METHOD SetAllowedOrigins(UINT32 count, LPCWSTR* origins) = 0;
  TESSELYN_COM_METHOD get_HasAuthorityComponent(BOOL* has_authority_component) = 0;
  TESSELYN_COM_METHOD put_HasAuthorityComponent(BOOL has_authority_component) = 0;
};

// ---- Objects the runtime implements ----

struct ICoreWebView2Environment : IUnknown {
  static constexpr GUID iid{0xB96D755E, 0x0319, 0x4E92, {0xA2, 0x96, 0x23, 0x43, 0x6F, 0x46, 0xA1, 0xFC}};
  TESSELYN_COM_METHOD CreateCoreWebView2Controller(HWND parent_window,
                                                   ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
  // `headers`: raw header lines separated by newlines, or null.
  TESSELYN_COM_METHOD CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason_phrase,
                                                LPCWSTR headers, ICoreWebView2WebResourceResponse** response) = 0;
  TESSELYN_COM_METHOD get_BrowserVersionString(LPWSTR* version_info) = 0;
  TESSELYN_COM_METHOD add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler* handler,
                                                     EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_NewBrowserVersionAvailable(EventRegistrationToken token) = 0;
};

struct ICoreWebView2Controller : IUnknown {
  static constexpr GUID iid{0x4D00C0D1, 0x9434, 0x4EB6, {0x80, 0x78, 0x86, 0x97, 0xA5, 0x60, 0x33, 0x4F}};
  TESSELYN_COM_METHOD get_IsVisible(BOOL* is_visible) = 0;
  TESSELYN_COM_METHOD put_IsVisible(BOOL is_visible) = 0;
  TESSELYN_COM_METHOD get_Bounds(RECT* bounds) = 0;
  TESSELYN_COM_METHOD put_Bounds(RECT bounds) = 0;
  TESSELYN_COM_METHOD get_ZoomFactor(double* zoom_factor) = 0;
  TESSELYN_COM_METHOD put_ZoomFactor(double zoom_factor) = 0;
  TESSELYN_COM_METHOD add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* handler,
                                            EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_ZoomFactorChanged(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD SetBoundsAndZoomFactor(RECT bounds, double zoom_factor) = 0;
  TESSELYN_COM_METHOD MoveFocus(MoveFocusReason reason) = 0;
  TESSELYN_COM_METHOD add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* handler,
                                             EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_MoveFocusRequested(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD add_GotFocus(ICoreWebView2FocusChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_GotFocus(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD add_LostFocus(ICoreWebView2FocusChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_LostFocus(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                                                EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_AcceleratorKeyPressed(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD get_ParentWindow(HWND* parent_window) = 0;
  TESSELYN_COM_METHOD put_ParentWindow(HWND parent_window) = 0;
  TESSELYN_COM_METHOD NotifyParentWindowPositionChanged() = 0;
  TESSELYN_COM_METHOD Close() = 0;
  TESSELYN_COM_METHOD get_CoreWebView2(ICoreWebView2** core_webview) = 0;
};

struct ICoreWebView2 : IUnknown {
  static constexpr GUID iid{0x76ECEACB, 0x0462, 0x4D94, {0xAC, 0x83, 0x42, 0x3A, 0x67, 0x93, 0x77, 0x5E}};
  TESSELYN_COM_METHOD get_Settings(ICoreWebView2Settings** settings) = 0;
  TESSELYN_COM_METHOD get_Source(LPWSTR* uri) = 0;
  TESSELYN_COM_METHOD Navigate(LPCWSTR uri) = 0;
  TESSELYN_COM_METHOD NavigateToString(LPCWSTR html_content) = 0;
  TESSELYN_COM_METHOD add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                             EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_NavigationStarting(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                         EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_ContentLoading(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                        EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_SourceChanged(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler* handler,
                                         EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_HistoryChanged(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                              EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_NavigationCompleted(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                  EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_FrameNavigationStarting(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                                   EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_FrameNavigationCompleted(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* handler,
                                              EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_ScriptDialogOpening(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                                              EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_PermissionRequested(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                        EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_ProcessFailed(EventRegistrationToken token) = 0;
  // Runs in every frame's documents too: the script must check where it runs.
  TESSELYN_COM_METHOD AddScriptToExecuteOnDocumentCreated(
      LPCWSTR java_script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;
  TESSELYN_COM_METHOD RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;
  TESSELYN_COM_METHOD ExecuteScript(LPCWSTR java_script, ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;
  TESSELYN_COM_METHOD CapturePreview(CapturePreviewImageFormat image_format, IStream* image_stream,
                                     ICoreWebView2CapturePreviewCompletedHandler* handler) = 0;
  TESSELYN_COM_METHOD Reload() = 0;
  // Both post to the top-level document only; what is posted before a navigation is dropped.
  TESSELYN_COM_METHOD PostWebMessageAsJson(LPCWSTR web_message_as_json) = 0;
  TESSELYN_COM_METHOD PostWebMessageAsString(LPCWSTR web_message_as_string) = 0;
  // Fires for the top-level document's messages only (frames have their own event).
  TESSELYN_COM_METHOD add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                             EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_WebMessageReceived(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD CallDevToolsProtocolMethod(LPCWSTR method_name, LPCWSTR parameters_as_json,
                                                 ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) = 0;
  TESSELYN_COM_METHOD get_BrowserProcessId(UINT32* value) = 0;
  TESSELYN_COM_METHOD get_CanGoBack(BOOL* can_go_back) = 0;
  TESSELYN_COM_METHOD get_CanGoForward(BOOL* can_go_forward) = 0;
  TESSELYN_COM_METHOD GoBack() = 0;
  TESSELYN_COM_METHOD GoForward() = 0;
  TESSELYN_COM_METHOD GetDevToolsProtocolEventReceiver(LPCWSTR event_name,
                                                       ICoreWebView2DevToolsProtocolEventReceiver** receiver) = 0;
  TESSELYN_COM_METHOD Stop() = 0;
  TESSELYN_COM_METHOD add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                             EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_NewWindowRequested(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* handler,
                                               EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_DocumentTitleChanged(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD get_DocumentTitle(LPWSTR* title) = 0;
  TESSELYN_COM_METHOD AddHostObjectToScript(LPCWSTR name, VARIANT* object) = 0;
  TESSELYN_COM_METHOD RemoveHostObjectFromScript(LPCWSTR name) = 0;
  TESSELYN_COM_METHOD OpenDevToolsWindow() = 0;
  TESSELYN_COM_METHOD add_ContainsFullScreenElementChanged(
      ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_ContainsFullScreenElementChanged(EventRegistrationToken token) = 0;
  TESSELYN_COM_METHOD get_ContainsFullScreenElement(BOOL* contains_full_screen_element) = 0;
  TESSELYN_COM_METHOD add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                               EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_WebResourceRequested(EventRegistrationToken token) = 0;
  // Covers only the main frame and its same-origin frames; see ICoreWebView2_22 for the rest.
  TESSELYN_COM_METHOD AddWebResourceRequestedFilter(LPCWSTR uri, WebResourceContext resource_context) = 0;
  TESSELYN_COM_METHOD RemoveWebResourceRequestedFilter(LPCWSTR uri, WebResourceContext resource_context) = 0;
  TESSELYN_COM_METHOD add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                                               EventRegistrationToken* token) = 0;
  TESSELYN_COM_METHOD remove_WindowCloseRequested(EventRegistrationToken token) = 0;
};

// The interfaces numbered _2 to _21 each add methods after the previous one. The window only calls
// the two that _22 adds, so their 62 slots (61 to 122) are held by placeholders that nothing can
// call; the layout is the same as the real chain's.
#define TESSELYN_COM_RESERVED(n) virtual HRESULT STDMETHODCALLTYPE reserved_##n() = 0;
struct ICoreWebView2_22 : ICoreWebView2 {
  static constexpr GUID iid{0xDB75DFC7, 0xA857, 0x4632, {0xA3, 0x98, 0x69, 0x69, 0xDD, 0xE2, 0x6C, 0x0A}};

 private:
  TESSELYN_COM_RESERVED(61) TESSELYN_COM_RESERVED(62) TESSELYN_COM_RESERVED(63) TESSELYN_COM_RESERVED(64)
  TESSELYN_COM_RESERVED(65) TESSELYN_COM_RESERVED(66) TESSELYN_COM_RESERVED(67) TESSELYN_COM_RESERVED(68)
  TESSELYN_COM_RESERVED(69) TESSELYN_COM_RESERVED(70) TESSELYN_COM_RESERVED(71) TESSELYN_COM_RESERVED(72)
  TESSELYN_COM_RESERVED(73) TESSELYN_COM_RESERVED(74) TESSELYN_COM_RESERVED(75) TESSELYN_COM_RESERVED(76)
  TESSELYN_COM_RESERVED(77) TESSELYN_COM_RESERVED(78) TESSELYN_COM_RESERVED(79) TESSELYN_COM_RESERVED(80)
  TESSELYN_COM_RESERVED(81) TESSELYN_COM_RESERVED(82) TESSELYN_COM_RESERVED(83) TESSELYN_COM_RESERVED(84)
  TESSELYN_COM_RESERVED(85) TESSELYN_COM_RESERVED(86) TESSELYN_COM_RESERVED(87) TESSELYN_COM_RESERVED(88)
  TESSELYN_COM_RESERVED(89) TESSELYN_COM_RESERVED(90) TESSELYN_COM_RESERVED(91) TESSELYN_COM_RESERVED(92)
  TESSELYN_COM_RESERVED(93) TESSELYN_COM_RESERVED(94) TESSELYN_COM_RESERVED(95) TESSELYN_COM_RESERVED(96)
  TESSELYN_COM_RESERVED(97) TESSELYN_COM_RESERVED(98) TESSELYN_COM_RESERVED(99) TESSELYN_COM_RESERVED(100)
  TESSELYN_COM_RESERVED(101) TESSELYN_COM_RESERVED(102) TESSELYN_COM_RESERVED(103) TESSELYN_COM_RESERVED(104)
  TESSELYN_COM_RESERVED(105) TESSELYN_COM_RESERVED(106) TESSELYN_COM_RESERVED(107) TESSELYN_COM_RESERVED(108)
  TESSELYN_COM_RESERVED(109) TESSELYN_COM_RESERVED(110) TESSELYN_COM_RESERVED(111) TESSELYN_COM_RESERVED(112)
  TESSELYN_COM_RESERVED(113) TESSELYN_COM_RESERVED(114) TESSELYN_COM_RESERVED(115) TESSELYN_COM_RESERVED(116)
  TESSELYN_COM_RESERVED(117) TESSELYN_COM_RESERVED(118) TESSELYN_COM_RESERVED(119) TESSELYN_COM_RESERVED(120)
  TESSELYN_COM_RESERVED(121) TESSELYN_COM_RESERVED(122)

 public:
  // Like the filter above, but for every frame and worker of the chosen kinds.
  TESSELYN_COM_METHOD AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, WebResourceContext resource_context, WebResourceRequestSourceKinds request_source_kinds) = 0;
  TESSELYN_COM_METHOD RemoveWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, WebResourceContext resource_context, WebResourceRequestSourceKinds request_source_kinds) = 0;
};
#undef TESSELYN_COM_RESERVED

struct ICoreWebView2Settings : IUnknown {
  static constexpr GUID iid{0xE562E4F0, 0xD7FA, 0x43AC, {0x8D, 0x71, 0xC0, 0x51, 0x50, 0x49, 0x9F, 0x00}};
  TESSELYN_COM_METHOD get_IsScriptEnabled(BOOL* value) = 0;
  TESSELYN_COM_METHOD put_IsScriptEnabled(BOOL value) = 0;
  TESSELYN_COM_METHOD get_IsWebMessageEnabled(BOOL* value) = 0;
  TESSELYN_COM_METHOD put_IsWebMessageEnabled(BOOL value) = 0;
  TESSELYN_COM_METHOD get_AreDefaultScriptDialogsEnabled(BOOL* value) = 0;
  TESSELYN_COM_METHOD put_AreDefaultScriptDialogsEnabled(BOOL value) = 0;
  TESSELYN_COM_METHOD get_IsStatusBarEnabled(BOOL* value) = 0;
  TESSELYN_COM_METHOD put_IsStatusBarEnabled(BOOL value) = 0;
  TESSELYN_COM_METHOD get_AreDevToolsEnabled(BOOL* value) = 0;
  TESSELYN_COM_METHOD put_AreDevToolsEnabled(BOOL value) = 0;
  TESSELYN_COM_METHOD get_AreDefaultContextMenusEnabled(BOOL* value) = 0;
  TESSELYN_COM_METHOD put_AreDefaultContextMenusEnabled(BOOL value) = 0;
  // On by default: the window turns host objects off, it exposes none.
  TESSELYN_COM_METHOD get_AreHostObjectsAllowed(BOOL* value) = 0;
  TESSELYN_COM_METHOD put_AreHostObjectsAllowed(BOOL value) = 0;
  TESSELYN_COM_METHOD get_IsZoomControlEnabled(BOOL* value) = 0;
  TESSELYN_COM_METHOD put_IsZoomControlEnabled(BOOL value) = 0;
  TESSELYN_COM_METHOD get_IsBuiltInErrorPageEnabled(BOOL* value) = 0;
  TESSELYN_COM_METHOD put_IsBuiltInErrorPageEnabled(BOOL value) = 0;
};

struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
  static constexpr GUID iid{0x0F99A40C, 0xE962, 0x4207, {0x9E, 0x92, 0xE3, 0xD5, 0x42, 0xEF, 0xF8, 0x49}};
  // The address of the document that sent the message; the only word on who sent it.
  TESSELYN_COM_METHOD get_Source(LPWSTR* source) = 0;
  TESSELYN_COM_METHOD get_WebMessageAsJson(LPWSTR* web_message_as_json) = 0;
  // Fails with E_INVALIDARG when the page posted something other than a string.
  TESSELYN_COM_METHOD TryGetWebMessageAsString(LPWSTR* web_message_as_string) = 0;
};

struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
  static constexpr GUID iid{0x5B495469, 0xE119, 0x438A, {0x9B, 0x18, 0x76, 0x04, 0xF2, 0x5F, 0x2E, 0x49}};
  TESSELYN_COM_METHOD get_Uri(LPWSTR* uri) = 0;
  TESSELYN_COM_METHOD get_IsUserInitiated(BOOL* is_user_initiated) = 0;
  TESSELYN_COM_METHOD get_IsRedirected(BOOL* is_redirected) = 0;
  TESSELYN_COM_METHOD get_RequestHeaders(ICoreWebView2HttpRequestHeaders** request_headers) = 0;
  TESSELYN_COM_METHOD get_Cancel(BOOL* cancel) = 0;
  TESSELYN_COM_METHOD put_Cancel(BOOL cancel) = 0;
  TESSELYN_COM_METHOD get_NavigationId(UINT64* navigation_id) = 0;
};

struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
  static constexpr GUID iid{0x34ACB11C, 0xFC37, 0x4418, {0x91, 0x32, 0xF9, 0xC2, 0x1D, 0x1E, 0xAF, 0xB9}};
  TESSELYN_COM_METHOD get_Uri(LPWSTR* uri) = 0;
  TESSELYN_COM_METHOD put_NewWindow(ICoreWebView2* new_window) = 0;
  TESSELYN_COM_METHOD get_NewWindow(ICoreWebView2** new_window) = 0;
  // Handled without a new window: nothing opens.
  TESSELYN_COM_METHOD put_Handled(BOOL handled) = 0;
  TESSELYN_COM_METHOD get_Handled(BOOL* handled) = 0;
  TESSELYN_COM_METHOD get_IsUserInitiated(BOOL* is_user_initiated) = 0;
  TESSELYN_COM_METHOD GetDeferral(ICoreWebView2Deferral** deferral) = 0;
  TESSELYN_COM_METHOD get_WindowFeatures(ICoreWebView2WindowFeatures** value) = 0;
};

struct ICoreWebView2PermissionRequestedEventArgs : IUnknown {
  static constexpr GUID iid{0x973AE2EF, 0xFF18, 0x4894, {0x8F, 0xB2, 0x3C, 0x75, 0x8F, 0x04, 0x68, 0x10}};
  // The address of the document that asks.
  TESSELYN_COM_METHOD get_Uri(LPWSTR* uri) = 0;
  TESSELYN_COM_METHOD get_PermissionKind(PermissionKind* kind) = 0;
  TESSELYN_COM_METHOD get_IsUserInitiated(BOOL* is_user_initiated) = 0;
  TESSELYN_COM_METHOD get_State(PermissionState* state) = 0;
  TESSELYN_COM_METHOD put_State(PermissionState state) = 0;
  TESSELYN_COM_METHOD GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};

struct ICoreWebView2Deferral : IUnknown {
  static constexpr GUID iid{0xC10E7F7B, 0xB585, 0x46F0, {0xA6, 0x23, 0x8B, 0xEF, 0xBF, 0x3E, 0x4E, 0xE0}};
  TESSELYN_COM_METHOD Complete() = 0;
};

struct ICoreWebView2HttpResponseHeaders : IUnknown {
  static constexpr GUID iid{0x03C5FF5A, 0x9B45, 0x4A88, {0x88, 0x1C, 0x89, 0xA9, 0xF3, 0x28, 0x61, 0x9C}};
  TESSELYN_COM_METHOD AppendHeader(LPCWSTR name, LPCWSTR value) = 0;
  TESSELYN_COM_METHOD Contains(LPCWSTR name, BOOL* contains) = 0;
  TESSELYN_COM_METHOD GetHeader(LPCWSTR name, LPWSTR* value) = 0;
  TESSELYN_COM_METHOD GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;
  TESSELYN_COM_METHOD GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;
};

struct ICoreWebView2WebResourceRequest : IUnknown {
  static constexpr GUID iid{0x97055CD4, 0x512C, 0x4264, {0x8B, 0x5F, 0xE3, 0xF4, 0x46, 0xCE, 0xA6, 0xA5}};
  TESSELYN_COM_METHOD get_Uri(LPWSTR* uri) = 0;
  TESSELYN_COM_METHOD put_Uri(LPCWSTR uri) = 0;
  TESSELYN_COM_METHOD get_Method(LPWSTR* method) = 0;
  TESSELYN_COM_METHOD put_Method(LPCWSTR method) = 0;
  TESSELYN_COM_METHOD get_Content(IStream** content) = 0;
  TESSELYN_COM_METHOD put_Content(IStream* content) = 0;
  TESSELYN_COM_METHOD get_Headers(ICoreWebView2HttpRequestHeaders** headers) = 0;
};

struct ICoreWebView2WebResourceResponse : IUnknown {
  static constexpr GUID iid{0xAAFCC94F, 0xFA27, 0x48FD, {0x97, 0xDF, 0x83, 0x0E, 0xF7, 0x5A, 0xAE, 0xC9}};
  TESSELYN_COM_METHOD get_Content(IStream** content) = 0;
  TESSELYN_COM_METHOD put_Content(IStream* content) = 0;
  TESSELYN_COM_METHOD get_Headers(ICoreWebView2HttpResponseHeaders** headers) = 0;
  TESSELYN_COM_METHOD get_StatusCode(int* status_code) = 0;
  TESSELYN_COM_METHOD put_StatusCode(int status_code) = 0;
  TESSELYN_COM_METHOD get_ReasonPhrase(LPWSTR* reason_phrase) = 0;
  TESSELYN_COM_METHOD put_ReasonPhrase(LPCWSTR reason_phrase) = 0;
};

struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  static constexpr GUID iid{0x453E667F, 0x12C7, 0x49D4, {0xBE, 0x6D, 0xDD, 0xBE, 0x79, 0x56, 0xF5, 0x7A}};
  TESSELYN_COM_METHOD get_Request(ICoreWebView2WebResourceRequest** request) = 0;
  TESSELYN_COM_METHOD get_Response(ICoreWebView2WebResourceResponse** response) = 0;
  TESSELYN_COM_METHOD put_Response(ICoreWebView2WebResourceResponse* response) = 0;
  // The request waits for the handler to return, or for the deferral's Complete.
  TESSELYN_COM_METHOD GetDeferral(ICoreWebView2Deferral** deferral) = 0;
  TESSELYN_COM_METHOD get_ResourceContext(WebResourceContext* context) = 0;
};

struct ICoreWebView2WebResourceRequestedEventArgs2 : ICoreWebView2WebResourceRequestedEventArgs {
  static constexpr GUID iid{0x9C562C24, 0xB219, 0x4D7F, {0x92, 0xF6, 0xB1, 0x87, 0xFB, 0xBA, 0xDD, 0x56}};
  TESSELYN_COM_METHOD get_RequestedSourceKind(WebResourceRequestSourceKinds* value) = 0;
};

#undef TESSELYN_COM_METHOD

// ---- The loader library's exports (extern "C", __stdcall, undecorated names) ----

// Null folder: the installed runtime; null user data folder: "<exe name>.WebView2" beside the program.
using CreateEnvironmentWithOptionsFunction = HRESULT(STDAPICALLTYPE*)(
    PCWSTR browser_executable_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
// The installed runtime's version (CoTaskMemFree it); HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when none.
using GetAvailableBrowserVersionStringFunction = HRESULT(STDAPICALLTYPE*)(PCWSTR browser_executable_folder,
                                                                        LPWSTR* version_info);
// -1, 0 or 1 in `result`; E_INVALIDARG when either text is not a version.
using CompareBrowserVersionsFunction = HRESULT(STDAPICALLTYPE*)(PCWSTR version1, PCWSTR version2, int* result);

// Either library's environment creation behind one call, taken as the loader's export takes it.
using CreateEnvironment = std::function<HRESULT(PCWSTR browser_executable_folder, PCWSTR user_data_folder,
                                                ICoreWebView2EnvironmentOptions* options,
                                                ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler)>;

inline constexpr const char* kCreateEnvironmentWithOptionsExport = "CreateCoreWebView2EnvironmentWithOptions";
inline constexpr const char* kGetAvailableBrowserVersionStringExport = "GetAvailableCoreWebView2BrowserVersionString";
inline constexpr const char* kCompareBrowserVersionsExport = "CompareBrowserVersions";

// ---- The runtime's client library (EBWebView\<architecture>\EmbeddedBrowserWebView.dll) ----

// Undocumented, the same in every independent implementation: `check_running_instance` is always
// passed as 1 (declared as a 32-bit integer, which reads as 1 whether the callee takes a bool or
// an int); `runtime_type` is 0 for a runtime found through the registry, 1 for a fixed-version
// folder; `options` is the application's options object. The handler is called later, on the
// calling thread, as with the loader's export.
using CreateWebViewEnvironmentInternalFunction = HRESULT(STDAPICALLTYPE*)(
    BOOL check_running_instance, int runtime_type, PCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
inline constexpr int kInstalledRuntimeType = 0;
inline constexpr const char* kCreateWebViewEnvironmentInternalExport = "CreateWebViewEnvironmentWithOptionsInternal";

}  // namespace tesselyn::webview2
