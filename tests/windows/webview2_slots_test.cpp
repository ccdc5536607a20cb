// The web view's interfaces are declared by hand; a method in the wrong place calls another
// method of the runtime's object and crashes (or worse) only on a real Windows machine. This test
// holds its own table of identifiers, slot numbers and slot counts, as the runtime documents
// them, and checks the declarations against it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/windows/web_view/webview2.h"

using namespace tesselyn::webview2;

namespace {

// g++ (the Itanium C++ ABI, which mingw-w64 follows) stores a pointer to a virtual member
// function as 1 + the byte offset of its entry in the vtable.
template <typename Member>
long slot_of(Member member) {
  // The copy below relies on a member pointer being two pointer-wide words. An ABI with another
  // layout size stops the build here instead of yielding wrong slot numbers when the test runs.
  static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
  // The first word identifies the function, the second is an adjustment of the object pointer.
  // Only the first matters for the slot, but both are needed to receive the whole member pointer.
  std::ptrdiff_t words[2];
  // The language has no cast from a member pointer to an integer, so the bytes are copied. Unlike
  // reading through a converted pointer, memcpy keeps to the aliasing rules.
  std::memcpy(words, &member, sizeof words);
  // Entries of the vtable lie at multiples of the pointer size, so offset plus 1 is odd. A plain
  // function stores its even address instead, and a null member pointer stores 0. Both end up as
  // -1, which matches no documented slot, so a method that lost its virtual keyword fails the
  // comparison.
  if ((words[0] & 1) == 0) return -1;  // not a virtual function
  // Takes the 1 off again and divides by the size of one entry. Slot 5 is stored as 41 in a 64-bit
  // build, and (41 - 1) / 8 = 5; in a 32-bit build it is stored as 21, and (21 - 1) / 4 = 5. The
  // size is cast to a signed type so that the whole division stays signed.
  return static_cast<long>((words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)));
}

// The first virtual function a class adds sits right after its base's last slot, so its slot is
// the base's slot count: declaring a method too many or too few changes it.
template <typename Interface>
struct Probe : Interface {
  // No body is needed, because no Probe is ever created and the member pointer holds just an
  // offset. The name must stay one that no interface uses for a virtual function with the same
  // parameters: otherwise this would override that function and take over its slot instead of
  // opening a new one.
  virtual void next_slot();
};

// Gives the total number of slots, inherited ones included. For ICoreWebView2Deferral, IUnknown
// fills slots 0 to 2 and Complete slot 3, so next_slot lands in slot 4 and the count is 4.
// ICoreWebView2WebResourceRequestedEventArgs2 must give 9: the 8 of the interface it extends and
// one of its own.
template <typename Interface>
long slot_count() {
  // Taking the address works even though the interfaces are abstract, as nothing is constructed.
  // Any virtual function in an interface counts, whether or not the runtime knows it: a virtual
  // destructor, for instance, takes two entries in this ABI and would raise the result by 2.
  return slot_of(&Probe<Interface>::next_slot);
}

// Writes an identifier in the form the documented table uses, since the two are compared as
// strings: upper-case hexadecimal digits, four hyphens, no braces. A different letter case here
// would make every interface fail.
std::string guid_text(const GUID& g) {
  // The text has 32 digits and 4 hyphens, so it needs 37 characters with the terminating null and
  // fits into 40.
  char text[40];
  // The first three fields are printed as numbers, the last eight bytes one by one in memory
  // order, with a hyphen after the second. For ICoreWebView2Environment the bytes A2 and 96 form
  // the group A296 and the other six form 23436F46A1FC. The widths keep leading zeros: without
  // them its second group, 0319, would come out as 319. Data1 is cast to match the l in its
  // format.
  std::snprintf(text, sizeof text, "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  // The return type turns the local array into a string of its own, so nothing refers to the array
  // after the function ends.
  return text;
}

// What the compiler made of one interface in the header. These values are measured, the ones in
// kDocumentedInterfaces are written by hand, and the tests compare the two. Filling a row from the
// table, or the table from a row, would leave nothing to compare.
struct Declared {
  // The interface's name as text. It is the key into kDocumentedInterfaces and also joins an
  // interface with its methods in the last slot check, so its spelling must be the same in all of
  // these places.
  const char* owner;
  std::string iid;
  // Counted from slot 0, with IUnknown's three and those of any other base included, just as the
  // documented totals are.
  long slots;
};

// One method with its measured slot. The owner and the method name, joined by two colons, give the
// key into kDocumentedSlots, such as ICoreWebView2::Navigate. Both point to string literals, which
// last as long as the program, so rows can be copied freely.
struct Method {
  const char* owner;
  const char* method;
  // Counted from the start of the whole vtable, not from the interface's own first method: the
  // first method after IUnknown has 3 here. The value is -1 when the method is not virtual.
  long slot;
};

// Builds the name and the measured values from one token, so a row cannot carry one interface's
// name and another's numbers. The interface has to offer its identifier as a member called iid
// that can be read without an object.
#define INTERFACE_ROW(I) Declared{#I, guid_text(I::iid), slot_count<I>()}
// Names the method once, for its text and for its address. A name the header does not declare
// fails to compile rather than being skipped. The name must not be overloaded either, as the
// template could not tell which function is meant; such a method needs a cast to the exact type,
// as QueryInterface has below.
#define METHOD_ROW(I, M) Method{#I, #M, slot_of(&I::M)}

// What the runtime documents: identifier and total slots (IUnknown's three included).
const std::map<std::string, std::pair<std::string, long>> kDocumentedInterfaces = {
    {"ICoreWebView2Environment", {"B96D755E-0319-4E92-A296-23436F46A1FC", 8}},
    {"ICoreWebView2EnvironmentOptions", {"2FDE08A8-1E9A-4766-8C05-95A9CEB9D1C5", 11}},
    {"ICoreWebView2EnvironmentOptions4", {"AC52D13F-0D38-475A-9DCA-876580D6793E", 5}},
    {"ICoreWebView2CustomSchemeRegistration", {"D60AC92C-37A6-4B26-A39E-95CFE59047BB", 10}},
    {"ICoreWebView2Controller", {"4D00C0D1-9434-4EB6-8078-8697A560334F", 26}},
    {"ICoreWebView2", {"76ECEACB-0462-4D94-AC83-423A6793775E", 61}},
    {"ICoreWebView2_22", {"DB75DFC7-A857-4632-A398-6969DDE26C0A", 125}},
    {"ICoreWebView2Settings", {"E562E4F0-D7FA-43AC-8D71-C05150499F00", 21}},
    {"ICoreWebView2WebMessageReceivedEventArgs", {"0F99A40C-E962-4207-9E92-E3D542EFF849", 6}},
    {"ICoreWebView2NavigationStartingEventArgs", {"5B495469-E119-438A-9B18-7604F25F2E49", 10}},
    {"ICoreWebView2NewWindowRequestedEventArgs", {"34ACB11C-FC37-4418-9132-F9C21D1EAFB9", 11}},
    {"ICoreWebView2WebResourceRequestedEventArgs", {"453E667F-12C7-49D4-BE6D-DDBE7956F57A", 8}},
    {"ICoreWebView2WebResourceRequestedEventArgs2", {"9C562C24-B219-4D7F-92F6-B187FBBADD56", 9}},
    {"ICoreWebView2WebResourceRequest", {"97055CD4-512C-4264-8B5F-E3F446CEA6A5", 10}},
    {"ICoreWebView2WebResourceResponse", {"AAFCC94F-FA27-48FD-97DF-830EF75AAEC9", 10}},
    {"ICoreWebView2HttpResponseHeaders", {"03C5FF5A-9B45-4A88-881C-89A9F328619C", 8}},
    {"ICoreWebView2Deferral", {"C10E7F7B-B585-46F0-A623-8BEFBF3E4EE0", 4}},
    {"ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler", {"4E8A3389-C9D8-4BD2-B6B5-124FEE6CC14D", 4}},
    {"ICoreWebView2CreateCoreWebView2ControllerCompletedHandler", {"6C4819F3-C9B7-4260-8127-C9F5BDE7F68C", 4}},
    {"ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler",
     {"B99369F3-9B11-47B5-BC6F-8E7895FCEA17", 4}},
    {"ICoreWebView2ExecuteScriptCompletedHandler", {"49511172-CC67-4BCA-9923-137112F4C4CC", 4}},
    {"ICoreWebView2WebMessageReceivedEventHandler", {"57213F19-00E6-49FA-8E07-898EA01ECBD2", 4}},
    {"ICoreWebView2NavigationStartingEventHandler", {"9ADBE429-F36D-432B-9DDC-F8881FBD76E3", 4}},
    {"ICoreWebView2NewWindowRequestedEventHandler", {"D4C185FE-C81C-4989-97AF-2D3FA7AB5651", 4}},
    {"ICoreWebView2ContentLoadingEventHandler", {"364471E7-F2BE-4910-BDBA-D72077D51C4B", 4}},
    {"ICoreWebView2PermissionRequestedEventHandler", {"15E1C6A3-C72A-4DF3-91D7-D097FBEC6BFD", 4}},
    {"ICoreWebView2PermissionRequestedEventArgs", {"973AE2EF-FF18-4894-8FB2-3C758F046810", 9}},
    {"ICoreWebView2WebResourceRequestedEventHandler", {"AB00B74C-15F1-4646-80E8-E76341D25D71", 4}},
};

// What the runtime documents: each method's slot.
const std::map<std::string, long> kDocumentedSlots = {
    {"IUnknown::QueryInterface", 0},
    {"IUnknown::AddRef", 1},
    {"IUnknown::Release", 2},
    {"ICoreWebView2Environment::CreateCoreWebView2Controller", 3},
    {"ICoreWebView2Environment::CreateWebResourceResponse", 4},
    {"ICoreWebView2Environment::get_BrowserVersionString", 5},
    {"ICoreWebView2Environment::add_NewBrowserVersionAvailable", 6},
    {"ICoreWebView2Environment::remove_NewBrowserVersionAvailable", 7},
    {"ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments", 3},
    {"ICoreWebView2EnvironmentOptions::put_AdditionalBrowserArguments", 4},
    {"ICoreWebView2EnvironmentOptions::get_Language", 5},
    {"ICoreWebView2EnvironmentOptions::put_Language", 6},
    {"ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion", 7},
    {"ICoreWebView2EnvironmentOptions::put_TargetCompatibleBrowserVersion", 8},
    {"ICoreWebView2EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount", 9},
    {"ICoreWebView2EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount", 10},
    {"ICoreWebView2EnvironmentOptions4::GetCustomSchemeRegistrations", 3},
    {"ICoreWebView2EnvironmentOptions4::SetCustomSchemeRegistrations", 4},
    {"ICoreWebView2CustomSchemeRegistration::get_SchemeName", 3},
    {"ICoreWebView2CustomSchemeRegistration::get_TreatAsSecure", 4},
    {"ICoreWebView2CustomSchemeRegistration::put_TreatAsSecure", 5},
    {"ICoreWebView2CustomSchemeRegistration::GetAllowedOrigins", 6},
    {"ICoreWebView2CustomSchemeRegistration::SetAllowedOrigins", 7},
    {"ICoreWebView2CustomSchemeRegistration::get_HasAuthorityComponent", 8},
    {"ICoreWebView2CustomSchemeRegistration::put_HasAuthorityComponent", 9},
    {"ICoreWebView2Controller::get_IsVisible", 3},
    {"ICoreWebView2Controller::put_IsVisible", 4},
    {"ICoreWebView2Controller::get_Bounds", 5},
    {"ICoreWebView2Controller::put_Bounds", 6},
    {"ICoreWebView2Controller::get_ZoomFactor", 7},
    {"ICoreWebView2Controller::put_ZoomFactor", 8},
    {"ICoreWebView2Controller::add_ZoomFactorChanged", 9},
    {"ICoreWebView2Controller::remove_ZoomFactorChanged", 10},
    {"ICoreWebView2Controller::SetBoundsAndZoomFactor", 11},
    {"ICoreWebView2Controller::MoveFocus", 12},
    {"ICoreWebView2Controller::add_MoveFocusRequested", 13},
    {"ICoreWebView2Controller::remove_MoveFocusRequested", 14},
    {"ICoreWebView2Controller::add_GotFocus", 15},
    {"ICoreWebView2Controller::remove_GotFocus", 16},
    {"ICoreWebView2Controller::add_LostFocus", 17},
    {"ICoreWebView2Controller::remove_LostFocus", 18},
    {"ICoreWebView2Controller::add_AcceleratorKeyPressed", 19},
    {"ICoreWebView2Controller::remove_AcceleratorKeyPressed", 20},
    {"ICoreWebView2Controller::get_ParentWindow", 21},
    {"ICoreWebView2Controller::put_ParentWindow", 22},
    {"ICoreWebView2Controller::NotifyParentWindowPositionChanged", 23},
    {"ICoreWebView2Controller::Close", 24},
    {"ICoreWebView2Controller::get_CoreWebView2", 25},
    {"ICoreWebView2::get_Settings", 3},
    {"ICoreWebView2::get_Source", 4},
    {"ICoreWebView2::Navigate", 5},
    {"ICoreWebView2::NavigateToString", 6},
    {"ICoreWebView2::add_NavigationStarting", 7},
    {"ICoreWebView2::remove_NavigationStarting", 8},
    {"ICoreWebView2::add_ContentLoading", 9},
    {"ICoreWebView2::remove_ContentLoading", 10},
    {"ICoreWebView2::add_SourceChanged", 11},
    {"ICoreWebView2::remove_SourceChanged", 12},
    {"ICoreWebView2::add_HistoryChanged", 13},
    {"ICoreWebView2::remove_HistoryChanged", 14},
    {"ICoreWebView2::add_NavigationCompleted", 15},
    {"ICoreWebView2::remove_NavigationCompleted", 16},
    {"ICoreWebView2::add_FrameNavigationStarting", 17},
    {"ICoreWebView2::remove_FrameNavigationStarting", 18},
    {"ICoreWebView2::add_FrameNavigationCompleted", 19},
    {"ICoreWebView2::remove_FrameNavigationCompleted", 20},
    {"ICoreWebView2::add_ScriptDialogOpening", 21},
    {"ICoreWebView2::remove_ScriptDialogOpening", 22},
    {"ICoreWebView2::add_PermissionRequested", 23},
    {"ICoreWebView2::remove_PermissionRequested", 24},
    {"ICoreWebView2::add_ProcessFailed", 25},
    {"ICoreWebView2::remove_ProcessFailed", 26},
    {"ICoreWebView2::AddScriptToExecuteOnDocumentCreated", 27},
    {"ICoreWebView2::RemoveScriptToExecuteOnDocumentCreated", 28},
    {"ICoreWebView2::ExecuteScript", 29},
    {"ICoreWebView2::CapturePreview", 30},
    {"ICoreWebView2::Reload", 31},
    {"ICoreWebView2::PostWebMessageAsJson", 32},
    {"ICoreWebView2::PostWebMessageAsString", 33},
    {"ICoreWebView2::add_WebMessageReceived", 34},
    {"ICoreWebView2::remove_WebMessageReceived", 35},
    {"ICoreWebView2::CallDevToolsProtocolMethod", 36},
    {"ICoreWebView2::get_BrowserProcessId", 37},
    {"ICoreWebView2::get_CanGoBack", 38},
    {"ICoreWebView2::get_CanGoForward", 39},
    {"ICoreWebView2::GoBack", 40},
    {"ICoreWebView2::GoForward", 41},
    {"ICoreWebView2::GetDevToolsProtocolEventReceiver", 42},
    {"ICoreWebView2::Stop", 43},
    {"ICoreWebView2::add_NewWindowRequested", 44},
    {"ICoreWebView2::remove_NewWindowRequested", 45},
    {"ICoreWebView2::add_DocumentTitleChanged", 46},
    {"ICoreWebView2::remove_DocumentTitleChanged", 47},
    {"ICoreWebView2::get_DocumentTitle", 48},
    {"ICoreWebView2::AddHostObjectToScript", 49},
    {"ICoreWebView2::RemoveHostObjectFromScript", 50},
    {"ICoreWebView2::OpenDevToolsWindow", 51},
    {"ICoreWebView2::add_ContainsFullScreenElementChanged", 52},
    {"ICoreWebView2::remove_ContainsFullScreenElementChanged", 53},
    {"ICoreWebView2::get_ContainsFullScreenElement", 54},
    {"ICoreWebView2::add_WebResourceRequested", 55},
    {"ICoreWebView2::remove_WebResourceRequested", 56},
    {"ICoreWebView2::AddWebResourceRequestedFilter", 57},
    {"ICoreWebView2::RemoveWebResourceRequestedFilter", 58},
    {"ICoreWebView2::add_WindowCloseRequested", 59},
    {"ICoreWebView2::remove_WindowCloseRequested", 60},
    {"ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds", 123},
    {"ICoreWebView2_22::RemoveWebResourceRequestedFilterWithRequestSourceKinds", 124},
    {"ICoreWebView2Settings::get_IsScriptEnabled", 3},
    {"ICoreWebView2Settings::put_IsScriptEnabled", 4},
    {"ICoreWebView2Settings::get_IsWebMessageEnabled", 5},
    {"ICoreWebView2Settings::put_IsWebMessageEnabled", 6},
    {"ICoreWebView2Settings::get_AreDefaultScriptDialogsEnabled", 7},
    {"ICoreWebView2Settings::put_AreDefaultScriptDialogsEnabled", 8},
    {"ICoreWebView2Settings::get_IsStatusBarEnabled", 9},
    {"ICoreWebView2Settings::put_IsStatusBarEnabled", 10},
    {"ICoreWebView2Settings::get_AreDevToolsEnabled", 11},
    {"ICoreWebView2Settings::put_AreDevToolsEnabled", 12},
    {"ICoreWebView2Settings::get_AreDefaultContextMenusEnabled", 13},
    {"ICoreWebView2Settings::put_AreDefaultContextMenusEnabled", 14},
    {"ICoreWebView2Settings::get_AreHostObjectsAllowed", 15},
    {"ICoreWebView2Settings::put_AreHostObjectsAllowed", 16},
    {"ICoreWebView2Settings::get_IsZoomControlEnabled", 17},
    {"ICoreWebView2Settings::put_IsZoomControlEnabled", 18},
    {"ICoreWebView2Settings::get_IsBuiltInErrorPageEnabled", 19},
    {"ICoreWebView2Settings::put_IsBuiltInErrorPageEnabled", 20},
    {"ICoreWebView2WebMessageReceivedEventArgs::get_Source", 3},
    {"ICoreWebView2WebMessageReceivedEventArgs::get_WebMessageAsJson", 4},
    {"ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString", 5},
    {"ICoreWebView2NavigationStartingEventArgs::get_Uri", 3},
    {"ICoreWebView2NavigationStartingEventArgs::get_IsUserInitiated", 4},
    {"ICoreWebView2NavigationStartingEventArgs::get_IsRedirected", 5},
    {"ICoreWebView2NavigationStartingEventArgs::get_RequestHeaders", 6},
    {"ICoreWebView2NavigationStartingEventArgs::get_Cancel", 7},
    {"ICoreWebView2NavigationStartingEventArgs::put_Cancel", 8},
    {"ICoreWebView2NavigationStartingEventArgs::get_NavigationId", 9},
    {"ICoreWebView2NewWindowRequestedEventArgs::get_Uri", 3},
    {"ICoreWebView2NewWindowRequestedEventArgs::put_NewWindow", 4},
    {"ICoreWebView2NewWindowRequestedEventArgs::get_NewWindow", 5},
    {"ICoreWebView2NewWindowRequestedEventArgs::put_Handled", 6},
    {"ICoreWebView2NewWindowRequestedEventArgs::get_Handled", 7},
    {"ICoreWebView2NewWindowRequestedEventArgs::get_IsUserInitiated", 8},
    {"ICoreWebView2NewWindowRequestedEventArgs::GetDeferral", 9},
    {"ICoreWebView2NewWindowRequestedEventArgs::get_WindowFeatures", 10},
    {"ICoreWebView2WebResourceRequestedEventArgs::get_Request", 3},
    {"ICoreWebView2WebResourceRequestedEventArgs::get_Response", 4},
    {"ICoreWebView2WebResourceRequestedEventArgs::put_Response", 5},
    {"ICoreWebView2WebResourceRequestedEventArgs::GetDeferral", 6},
    {"ICoreWebView2WebResourceRequestedEventArgs::get_ResourceContext", 7},
    {"ICoreWebView2WebResourceRequestedEventArgs2::get_RequestedSourceKind", 8},
    {"ICoreWebView2WebResourceRequest::get_Uri", 3},
    {"ICoreWebView2WebResourceRequest::put_Uri", 4},
    {"ICoreWebView2WebResourceRequest::get_Method", 5},
    {"ICoreWebView2WebResourceRequest::put_Method", 6},
    {"ICoreWebView2WebResourceRequest::get_Content", 7},
    {"ICoreWebView2WebResourceRequest::put_Content", 8},
    {"ICoreWebView2WebResourceRequest::get_Headers", 9},
    {"ICoreWebView2WebResourceResponse::get_Content", 3},
    {"ICoreWebView2WebResourceResponse::put_Content", 4},
    {"ICoreWebView2WebResourceResponse::get_Headers", 5},
    {"ICoreWebView2WebResourceResponse::get_StatusCode", 6},
    {"ICoreWebView2WebResourceResponse::put_StatusCode", 7},
    {"ICoreWebView2WebResourceResponse::get_ReasonPhrase", 8},
    {"ICoreWebView2WebResourceResponse::put_ReasonPhrase", 9},
    {"ICoreWebView2HttpResponseHeaders::AppendHeader", 3},
    {"ICoreWebView2HttpResponseHeaders::Contains", 4},
    {"ICoreWebView2HttpResponseHeaders::GetHeader", 5},
    {"ICoreWebView2HttpResponseHeaders::GetHeaders", 6},
    {"ICoreWebView2HttpResponseHeaders::GetIterator", 7},
    {"ICoreWebView2Deferral::Complete", 3},
    {"ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler::Invoke", 3},
    {"ICoreWebView2CreateCoreWebView2ControllerCompletedHandler::Invoke", 3},
    {"ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler::Invoke", 3},
    {"ICoreWebView2ExecuteScriptCompletedHandler::Invoke", 3},
    {"ICoreWebView2WebMessageReceivedEventHandler::Invoke", 3},
    {"ICoreWebView2NavigationStartingEventHandler::Invoke", 3},
    {"ICoreWebView2NewWindowRequestedEventHandler::Invoke", 3},
    {"ICoreWebView2ContentLoadingEventHandler::Invoke", 3},
    {"ICoreWebView2PermissionRequestedEventHandler::Invoke", 3},
    {"ICoreWebView2PermissionRequestedEventArgs::get_Uri", 3},
    {"ICoreWebView2PermissionRequestedEventArgs::get_PermissionKind", 4},
    {"ICoreWebView2PermissionRequestedEventArgs::get_IsUserInitiated", 5},
    {"ICoreWebView2PermissionRequestedEventArgs::get_State", 6},
    {"ICoreWebView2PermissionRequestedEventArgs::put_State", 7},
    {"ICoreWebView2PermissionRequestedEventArgs::GetDeferral", 8},
    {"ICoreWebView2WebResourceRequestedEventHandler::Invoke", 3},
};

// Measures the interfaces the tests look at. A new interface needs a row here, a row in
// kDocumentedInterfaces and its methods in both method lists, because the tests see only what is
// listed. Removing one means taking it out of the same four places.
std::vector<Declared> declared_interfaces() {
  // The order of the rows has no effect, since they are looked up by name. Each interface should
  // stand here once: the comparison of sizes in the first test depends on it.
  return {
      INTERFACE_ROW(ICoreWebView2Environment),
      INTERFACE_ROW(ICoreWebView2EnvironmentOptions),
      INTERFACE_ROW(ICoreWebView2EnvironmentOptions4),
      INTERFACE_ROW(ICoreWebView2CustomSchemeRegistration),
      INTERFACE_ROW(ICoreWebView2Controller),
      INTERFACE_ROW(ICoreWebView2),
      INTERFACE_ROW(ICoreWebView2_22),
      INTERFACE_ROW(ICoreWebView2Settings),
      INTERFACE_ROW(ICoreWebView2WebMessageReceivedEventArgs),
      INTERFACE_ROW(ICoreWebView2NavigationStartingEventArgs),
      INTERFACE_ROW(ICoreWebView2NewWindowRequestedEventArgs),
      INTERFACE_ROW(ICoreWebView2WebResourceRequestedEventArgs),
      INTERFACE_ROW(ICoreWebView2WebResourceRequestedEventArgs2),
      INTERFACE_ROW(ICoreWebView2WebResourceRequest),
      INTERFACE_ROW(ICoreWebView2WebResourceResponse),
      INTERFACE_ROW(ICoreWebView2HttpResponseHeaders),
      INTERFACE_ROW(ICoreWebView2Deferral),
      INTERFACE_ROW(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler),
      INTERFACE_ROW(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler),
      INTERFACE_ROW(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler),
      INTERFACE_ROW(ICoreWebView2ExecuteScriptCompletedHandler),
      INTERFACE_ROW(ICoreWebView2WebMessageReceivedEventHandler),
      INTERFACE_ROW(ICoreWebView2NavigationStartingEventHandler),
      INTERFACE_ROW(ICoreWebView2NewWindowRequestedEventHandler),
      INTERFACE_ROW(ICoreWebView2ContentLoadingEventHandler),
      INTERFACE_ROW(ICoreWebView2PermissionRequestedEventHandler),
      INTERFACE_ROW(ICoreWebView2PermissionRequestedEventArgs),
      INTERFACE_ROW(ICoreWebView2WebResourceRequestedEventHandler),
  };
}

// Every method the header declares (the placeholders of ICoreWebView2_22 aside).
std::vector<Method> declared_methods() {
  // List a method under the interface that introduces it, not under those that inherit it. So
  // IUnknown's three stand once, under IUnknown, and ICoreWebView2WebResourceRequestedEventArgs2
  // has a single row for what it adds. A repeated inherited method would have no entry in
  // kDocumentedSlots under the derived name and would fail.
  return {
      // mingw's IUnknown adds a template overload of QueryInterface: name the virtual one.
      Method{"IUnknown", "QueryInterface",
             slot_of(static_cast<HRESULT (STDMETHODCALLTYPE IUnknown::*)(REFIID, void**)>(&IUnknown::QueryInterface))},
      METHOD_ROW(IUnknown, AddRef),
      METHOD_ROW(IUnknown, Release),
      METHOD_ROW(ICoreWebView2Environment, CreateCoreWebView2Controller),
      METHOD_ROW(ICoreWebView2Environment, CreateWebResourceResponse),
      METHOD_ROW(ICoreWebView2Environment, get_BrowserVersionString),
      METHOD_ROW(ICoreWebView2Environment, add_NewBrowserVersionAvailable),
      METHOD_ROW(ICoreWebView2Environment, remove_NewBrowserVersionAvailable),
      METHOD_ROW(ICoreWebView2EnvironmentOptions, get_AdditionalBrowserArguments),
      METHOD_ROW(ICoreWebView2EnvironmentOptions, put_AdditionalBrowserArguments),
      METHOD_ROW(ICoreWebView2EnvironmentOptions, get_Language),
      METHOD_ROW(ICoreWebView2EnvironmentOptions, put_Language),
      METHOD_ROW(ICoreWebView2EnvironmentOptions, get_TargetCompatibleBrowserVersion),
      METHOD_ROW(ICoreWebView2EnvironmentOptions, put_TargetCompatibleBrowserVersion),
      METHOD_ROW(ICoreWebView2EnvironmentOptions, get_AllowSingleSignOnUsingOSPrimaryAccount),
      METHOD_ROW(ICoreWebView2EnvironmentOptions, put_AllowSingleSignOnUsingOSPrimaryAccount),
      METHOD_ROW(ICoreWebView2EnvironmentOptions4, GetCustomSchemeRegistrations),
      METHOD_ROW(ICoreWebView2EnvironmentOptions4, SetCustomSchemeRegistrations),
      METHOD_ROW(ICoreWebView2CustomSchemeRegistration, get_SchemeName),
      METHOD_ROW(ICoreWebView2CustomSchemeRegistration, get_TreatAsSecure),
      METHOD_ROW(ICoreWebView2CustomSchemeRegistration, put_TreatAsSecure),
      METHOD_ROW(ICoreWebView2CustomSchemeRegistration, GetAllowedOrigins),
      METHOD_ROW(ICoreWebView2CustomSchemeRegistration, SetAllowedOrigins),
      METHOD_ROW(ICoreWebView2CustomSchemeRegistration, get_HasAuthorityComponent),
      METHOD_ROW(ICoreWebView2CustomSchemeRegistration, put_HasAuthorityComponent),
      METHOD_ROW(ICoreWebView2Controller, get_IsVisible),
      METHOD_ROW(ICoreWebView2Controller, put_IsVisible),
      METHOD_ROW(ICoreWebView2Controller, get_Bounds),
      METHOD_ROW(ICoreWebView2Controller, put_Bounds),
      METHOD_ROW(ICoreWebView2Controller, get_ZoomFactor),
      METHOD_ROW(ICoreWebView2Controller, put_ZoomFactor),
      METHOD_ROW(ICoreWebView2Controller, add_ZoomFactorChanged),
      METHOD_ROW(ICoreWebView2Controller, remove_ZoomFactorChanged),
      METHOD_ROW(ICoreWebView2Controller, SetBoundsAndZoomFactor),
      METHOD_ROW(ICoreWebView2Controller, MoveFocus),
      METHOD_ROW(ICoreWebView2Controller, add_MoveFocusRequested),
      METHOD_ROW(ICoreWebView2Controller, remove_MoveFocusRequested),
      METHOD_ROW(ICoreWebView2Controller, add_GotFocus),
      METHOD_ROW(ICoreWebView2Controller, remove_GotFocus),
      METHOD_ROW(ICoreWebView2Controller, add_LostFocus),
      METHOD_ROW(ICoreWebView2Controller, remove_LostFocus),
      METHOD_ROW(ICoreWebView2Controller, add_AcceleratorKeyPressed),
      METHOD_ROW(ICoreWebView2Controller, remove_AcceleratorKeyPressed),
      METHOD_ROW(ICoreWebView2Controller, get_ParentWindow),
      METHOD_ROW(ICoreWebView2Controller, put_ParentWindow),
      METHOD_ROW(ICoreWebView2Controller, NotifyParentWindowPositionChanged),
      METHOD_ROW(ICoreWebView2Controller, Close),
      METHOD_ROW(ICoreWebView2Controller, get_CoreWebView2),
      METHOD_ROW(ICoreWebView2, get_Settings),
      METHOD_ROW(ICoreWebView2, get_Source),
      METHOD_ROW(ICoreWebView2, Navigate),
      METHOD_ROW(ICoreWebView2, NavigateToString),
      METHOD_ROW(ICoreWebView2, add_NavigationStarting),
      METHOD_ROW(ICoreWebView2, remove_NavigationStarting),
      METHOD_ROW(ICoreWebView2, add_ContentLoading),
      METHOD_ROW(ICoreWebView2, remove_ContentLoading),
      METHOD_ROW(ICoreWebView2, add_SourceChanged),
      METHOD_ROW(ICoreWebView2, remove_SourceChanged),
      METHOD_ROW(ICoreWebView2, add_HistoryChanged),
      METHOD_ROW(ICoreWebView2, remove_HistoryChanged),
      METHOD_ROW(ICoreWebView2, add_NavigationCompleted),
      METHOD_ROW(ICoreWebView2, remove_NavigationCompleted),
      METHOD_ROW(ICoreWebView2, add_FrameNavigationStarting),
      METHOD_ROW(ICoreWebView2, remove_FrameNavigationStarting),
      METHOD_ROW(ICoreWebView2, add_FrameNavigationCompleted),
      METHOD_ROW(ICoreWebView2, remove_FrameNavigationCompleted),
      METHOD_ROW(ICoreWebView2, add_ScriptDialogOpening),
      METHOD_ROW(ICoreWebView2, remove_ScriptDialogOpening),
      METHOD_ROW(ICoreWebView2, add_PermissionRequested),
      METHOD_ROW(ICoreWebView2, remove_PermissionRequested),
      METHOD_ROW(ICoreWebView2, add_ProcessFailed),
      METHOD_ROW(ICoreWebView2, remove_ProcessFailed),
      METHOD_ROW(ICoreWebView2, AddScriptToExecuteOnDocumentCreated),
      METHOD_ROW(ICoreWebView2, RemoveScriptToExecuteOnDocumentCreated),
      METHOD_ROW(ICoreWebView2, ExecuteScript),
      METHOD_ROW(ICoreWebView2, CapturePreview),
      METHOD_ROW(ICoreWebView2, Reload),
      METHOD_ROW(ICoreWebView2, PostWebMessageAsJson),
      METHOD_ROW(ICoreWebView2, PostWebMessageAsString),
      METHOD_ROW(ICoreWebView2, add_WebMessageReceived),
      METHOD_ROW(ICoreWebView2, remove_WebMessageReceived),
      METHOD_ROW(ICoreWebView2, CallDevToolsProtocolMethod),
      METHOD_ROW(ICoreWebView2, get_BrowserProcessId),
      METHOD_ROW(ICoreWebView2, get_CanGoBack),
      METHOD_ROW(ICoreWebView2, get_CanGoForward),
      METHOD_ROW(ICoreWebView2, GoBack),
      METHOD_ROW(ICoreWebView2, GoForward),
      METHOD_ROW(ICoreWebView2, GetDevToolsProtocolEventReceiver),
      METHOD_ROW(ICoreWebView2, Stop),
      METHOD_ROW(ICoreWebView2, add_NewWindowRequested),
      METHOD_ROW(ICoreWebView2, remove_NewWindowRequested),
      METHOD_ROW(ICoreWebView2, add_DocumentTitleChanged),
      METHOD_ROW(ICoreWebView2, remove_DocumentTitleChanged),
      METHOD_ROW(ICoreWebView2, get_DocumentTitle),
      METHOD_ROW(ICoreWebView2, AddHostObjectToScript),
      METHOD_ROW(ICoreWebView2, RemoveHostObjectFromScript),
      METHOD_ROW(ICoreWebView2, OpenDevToolsWindow),
      METHOD_ROW(ICoreWebView2, add_ContainsFullScreenElementChanged),
      METHOD_ROW(ICoreWebView2, remove_ContainsFullScreenElementChanged),
      METHOD_ROW(ICoreWebView2, get_ContainsFullScreenElement),
      METHOD_ROW(ICoreWebView2, add_WebResourceRequested),
      METHOD_ROW(ICoreWebView2, remove_WebResourceRequested),
      METHOD_ROW(ICoreWebView2, AddWebResourceRequestedFilter),
      METHOD_ROW(ICoreWebView2, RemoveWebResourceRequestedFilter),
      METHOD_ROW(ICoreWebView2, add_WindowCloseRequested),
      METHOD_ROW(ICoreWebView2, remove_WindowCloseRequested),
      METHOD_ROW(ICoreWebView2_22, AddWebResourceRequestedFilterWithRequestSourceKinds),
      METHOD_ROW(ICoreWebView2_22, RemoveWebResourceRequestedFilterWithRequestSourceKinds),
      METHOD_ROW(ICoreWebView2Settings, get_IsScriptEnabled),
      METHOD_ROW(ICoreWebView2Settings, put_IsScriptEnabled),
      METHOD_ROW(ICoreWebView2Settings, get_IsWebMessageEnabled),
      METHOD_ROW(ICoreWebView2Settings, put_IsWebMessageEnabled),
      METHOD_ROW(ICoreWebView2Settings, get_AreDefaultScriptDialogsEnabled),
      METHOD_ROW(ICoreWebView2Settings, put_AreDefaultScriptDialogsEnabled),
      METHOD_ROW(ICoreWebView2Settings, get_IsStatusBarEnabled),
      METHOD_ROW(ICoreWebView2Settings, put_IsStatusBarEnabled),
      METHOD_ROW(ICoreWebView2Settings, get_AreDevToolsEnabled),
      METHOD_ROW(ICoreWebView2Settings, put_AreDevToolsEnabled),
      METHOD_ROW(ICoreWebView2Settings, get_AreDefaultContextMenusEnabled),
      METHOD_ROW(ICoreWebView2Settings, put_AreDefaultContextMenusEnabled),
      METHOD_ROW(ICoreWebView2Settings, get_AreHostObjectsAllowed),
      METHOD_ROW(ICoreWebView2Settings, put_AreHostObjectsAllowed),
      METHOD_ROW(ICoreWebView2Settings, get_IsZoomControlEnabled),
      METHOD_ROW(ICoreWebView2Settings, put_IsZoomControlEnabled),
      METHOD_ROW(ICoreWebView2Settings, get_IsBuiltInErrorPageEnabled),
      METHOD_ROW(ICoreWebView2Settings, put_IsBuiltInErrorPageEnabled),
      METHOD_ROW(ICoreWebView2WebMessageReceivedEventArgs, get_Source),
      METHOD_ROW(ICoreWebView2WebMessageReceivedEventArgs, get_WebMessageAsJson),
      METHOD_ROW(ICoreWebView2WebMessageReceivedEventArgs, TryGetWebMessageAsString),
      METHOD_ROW(ICoreWebView2NavigationStartingEventArgs, get_Uri),
      METHOD_ROW(ICoreWebView2NavigationStartingEventArgs, get_IsUserInitiated),
      METHOD_ROW(ICoreWebView2NavigationStartingEventArgs, get_IsRedirected),
      METHOD_ROW(ICoreWebView2NavigationStartingEventArgs, get_RequestHeaders),
      METHOD_ROW(ICoreWebView2NavigationStartingEventArgs, get_Cancel),
      METHOD_ROW(ICoreWebView2NavigationStartingEventArgs, put_Cancel),
      METHOD_ROW(ICoreWebView2NavigationStartingEventArgs, get_NavigationId),
      METHOD_ROW(ICoreWebView2NewWindowRequestedEventArgs, get_Uri),
      METHOD_ROW(ICoreWebView2NewWindowRequestedEventArgs, put_NewWindow),
      METHOD_ROW(ICoreWebView2NewWindowRequestedEventArgs, get_NewWindow),
      METHOD_ROW(ICoreWebView2NewWindowRequestedEventArgs, put_Handled),
      METHOD_ROW(ICoreWebView2NewWindowRequestedEventArgs, get_Handled),
      METHOD_ROW(ICoreWebView2NewWindowRequestedEventArgs, get_IsUserInitiated),
      METHOD_ROW(ICoreWebView2NewWindowRequestedEventArgs, GetDeferral),
      METHOD_ROW(ICoreWebView2NewWindowRequestedEventArgs, get_WindowFeatures),
      METHOD_ROW(ICoreWebView2WebResourceRequestedEventArgs, get_Request),
      METHOD_ROW(ICoreWebView2WebResourceRequestedEventArgs, get_Response),
      METHOD_ROW(ICoreWebView2WebResourceRequestedEventArgs, put_Response),
      METHOD_ROW(ICoreWebView2WebResourceRequestedEventArgs, GetDeferral),
      METHOD_ROW(ICoreWebView2WebResourceRequestedEventArgs, get_ResourceContext),
      METHOD_ROW(ICoreWebView2WebResourceRequestedEventArgs2, get_RequestedSourceKind),
      METHOD_ROW(ICoreWebView2WebResourceRequest, get_Uri),
      METHOD_ROW(ICoreWebView2WebResourceRequest, put_Uri),
      METHOD_ROW(ICoreWebView2WebResourceRequest, get_Method),
      METHOD_ROW(ICoreWebView2WebResourceRequest, put_Method),
      METHOD_ROW(ICoreWebView2WebResourceRequest, get_Content),
      METHOD_ROW(ICoreWebView2WebResourceRequest, put_Content),
      METHOD_ROW(ICoreWebView2WebResourceRequest, get_Headers),
      METHOD_ROW(ICoreWebView2WebResourceResponse, get_Content),
      METHOD_ROW(ICoreWebView2WebResourceResponse, put_Content),
      METHOD_ROW(ICoreWebView2WebResourceResponse, get_Headers),
      METHOD_ROW(ICoreWebView2WebResourceResponse, get_StatusCode),
      METHOD_ROW(ICoreWebView2WebResourceResponse, put_StatusCode),
      METHOD_ROW(ICoreWebView2WebResourceResponse, get_ReasonPhrase),
      METHOD_ROW(ICoreWebView2WebResourceResponse, put_ReasonPhrase),
      METHOD_ROW(ICoreWebView2HttpResponseHeaders, AppendHeader),
      METHOD_ROW(ICoreWebView2HttpResponseHeaders, Contains),
      METHOD_ROW(ICoreWebView2HttpResponseHeaders, GetHeader),
      METHOD_ROW(ICoreWebView2HttpResponseHeaders, GetHeaders),
      METHOD_ROW(ICoreWebView2HttpResponseHeaders, GetIterator),
      METHOD_ROW(ICoreWebView2Deferral, Complete),
      METHOD_ROW(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, Invoke),
      METHOD_ROW(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, Invoke),
      METHOD_ROW(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, Invoke),
      METHOD_ROW(ICoreWebView2ExecuteScriptCompletedHandler, Invoke),
      METHOD_ROW(ICoreWebView2WebMessageReceivedEventHandler, Invoke),
      METHOD_ROW(ICoreWebView2NavigationStartingEventHandler, Invoke),
      METHOD_ROW(ICoreWebView2NewWindowRequestedEventHandler, Invoke),
      METHOD_ROW(ICoreWebView2ContentLoadingEventHandler, Invoke),
      METHOD_ROW(ICoreWebView2PermissionRequestedEventHandler, Invoke),
      METHOD_ROW(ICoreWebView2PermissionRequestedEventArgs, get_Uri),
      METHOD_ROW(ICoreWebView2PermissionRequestedEventArgs, get_PermissionKind),
      METHOD_ROW(ICoreWebView2PermissionRequestedEventArgs, get_IsUserInitiated),
      METHOD_ROW(ICoreWebView2PermissionRequestedEventArgs, get_State),
      METHOD_ROW(ICoreWebView2PermissionRequestedEventArgs, put_State),
      METHOD_ROW(ICoreWebView2PermissionRequestedEventArgs, GetDeferral),
      METHOD_ROW(ICoreWebView2WebResourceRequestedEventHandler, Invoke),
  };
}

// Compares each measured interface with the documented one. The identifier is what QueryInterface
// is asked for, so a wrong digit would get a refusal or a different interface from the runtime.
// The slot count shows a method too many or too few even when the methods that are listed seem to
// be in place.
TEST(WebView2Declarations, EveryInterfaceHasItsDocumentedIdentifierAndSlotCount) {
  const auto declared = declared_interfaces();
  // The loop goes from declared rows to documented ones and cannot notice a documented interface
  // that has no row. The sizes reveal that case. This is an expectation and not an assertion, so
  // that the loop still runs and names any interface at fault.
  EXPECT_EQ(declared.size(), kDocumentedInterfaces.size());
  for (const auto& row : declared) {
    // Adds the interface's name to failures in this round of the loop; the bare comparisons below
    // would show only two identifiers or two numbers.
    SCOPED_TRACE(row.owner);
    const auto documented = kDocumentedInterfaces.find(row.owner);
    // An assertion, because the next lines read through the iterator, which must not be done at
    // the end of the map. A failure leaves the whole test, so later rows are not compared in that
    // run.
    ASSERT_NE(documented, kDocumentedInterfaces.end()) << "declared but not in the documented table";
    // Both sides are text, so a failure prints the two identifiers in a form that can be searched
    // for.
    EXPECT_EQ(row.iid, documented->second.first);
    // A difference of 1 usually points to one method missing or one too many. For an interface
    // that extends another, the mistake may also lie in its base, whose slots are included; then
    // the base's own row fails as well.
    EXPECT_EQ(row.slots, documented->second.second);
  }
}

// Checks the position of each listed method. Two neighbours in the wrong order leave the slot
// count unchanged, so the test above would pass, yet calls to one would reach the other. Here both
// show up: with get_Bounds and put_Bounds exchanged, slots 6 and 5 would be measured where 5 and 6
// are documented.
TEST(WebView2Declarations, EveryMethodSitsInItsDocumentedSlot) {
  const auto declared = declared_methods();
  // Serves two checks: it rejects a name that is listed twice, and at the end it tells how many
  // different methods were found.
  std::set<std::string> seen;
  for (const auto& row : declared) {
    // Must be put together exactly as the keys of kDocumentedSlots are written. The owner is part
    // of it because names such as Invoke, get_Uri and GetDeferral occur in several interfaces, not
    // always in the same slot: GetDeferral is in slot 9, 6 or 8.
    const std::string name = std::string(row.owner) + "::" + row.method;
    SCOPED_TRACE(name);
    // The second member of insert's result is false if the name was already there. A row copied
    // and left unedited is caught this way, and it could otherwise hide that a different method
    // has no row.
    EXPECT_TRUE(seen.insert(name).second) << "listed twice";
    const auto documented = kDocumentedSlots.find(name);
    // Stops the test before the iterator is read at the end of the map. It also gives the final
    // comparison its meaning, as that line is reached only if each name seen is a documented one.
    ASSERT_NE(documented, kDocumentedSlots.end()) << "declared but not in the documented table";
    // A method that is not virtual arrives here as -1 and fails too, with the trace naming it.
    EXPECT_EQ(row.slot, documented->second);
  }
  // By now the names seen are a subset of the documented ones, and they are counted without
  // repeats. Equal sizes therefore mean equal sets; a smaller number on the left means that a
  // documented method has no row in declared_methods.
  EXPECT_EQ(seen.size(), kDocumentedSlots.size()) << "a documented method is not declared";
}

// With the counts above, this makes the method lists complete: every slot between IUnknown's and
// the interface's last one holds exactly one declared method (the placeholders of _22 apart).
TEST(WebView2Declarations, DeclaredMethodsFillEverySlotOnce) {
  // Groups the measured slots by interface. The inner set drops repeats and keeps its numbers in
  // ascending order, and the checks below need both. IUnknown gets a group as well, but the second
  // loop goes through the declared interfaces only and does not visit it.
  std::map<std::string, std::set<long>> slots_by_interface;
  for (const auto& row : declared_methods()) {
    // The first method of an interface creates its empty set through operator[]. The insertion
    // reports false if another method of the same interface already took the slot. Equal slots in
    // different interfaces are normal and do not meet here: most of the interfaces have something
    // in slot 3.
    const bool added = slots_by_interface[row.owner].insert(row.slot).second;
    // An expectation, so that all clashes are reported in one run. A clash also leaves the set one
    // short, and the size check below then fails for that interface.
    EXPECT_TRUE(added) << row.owner << "::" << row.method << " shares slot " << row.slot;
  }
  for (const auto& row : declared_interfaces()) {
    SCOPED_TRACE(row.owner);
    // The first slot whose method is listed under this interface. It is 3 for an interface
    // directly on IUnknown, and 8 where the extended interface already fills slots 0 to 7. For
    // ICoreWebView2_22 the listed methods begin at 123. A new interface that extends anything but
    // IUnknown needs its own case here, or its inherited slots would be expected among its
    // methods.
    const long base = std::string(row.owner) == "ICoreWebView2_22" ? 123
                      : std::string(row.owner) == "ICoreWebView2WebResourceRequestedEventArgs2" ? 8
                                                                                                     : 3;
    // An interface without any listed method gets an empty set from operator[] here, and fails the
    // size check below if it should have methods.
    const auto& slots = slots_by_interface[row.owner];
    // The number of different slots must equal the number of slots from base to the end.
    // ICoreWebView2Controller has 26 slots, so 26 - 3 = 23 methods; ICoreWebView2_22 has 125 - 123
    // = 2; ICoreWebView2EnvironmentOptions4 has 5 - 3 = 2. The cast makes both sides signed. A
    // failure ends the test, since walking a set of the wrong size would only add noise.
    ASSERT_EQ(static_cast<long>(slots.size()), row.slots - base);
    // The right size alone does not rule out a gap: slots 3, 4 and 6 are three slots, as are 3, 4
    // and 5. Counting along from base does.
    long expected = base;
    // The set yields ascending numbers, so the first mismatch marks the gap: with 3, 4 and 6 the
    // third step expects 5 and finds 6. The increment inside the macro is sound because EXPECT_EQ
    // evaluates its arguments once.
    for (long slot : slots) EXPECT_EQ(slot, expected++);
  }
}

// These types cross the border to the runtime as plain numbers, in parameters and through
// pointers. The compiler cannot notice a wrong number or width there, as the header is the only
// declaration it sees, so both are pinned here. Widths are checked while compiling, values when
// the test runs.
TEST(WebView2Declarations, EnumerationsHaveTheRuntimesWidthsAndValues) {
  // A token is written by the runtime through a pointer when a handler is added and passed back to
  // remove it. A smaller type would let that write run past the variable.
  static_assert(sizeof(EventRegistrationToken) == 8);
  // Enumerations returned through a pointer have the same need: the callee writes four bytes
  // whatever the header says. An underlying type changed to a narrower one stops the build here.
  static_assert(sizeof(WebResourceContext) == 4 && sizeof(WebResourceRequestSourceKinds) == 4);
  // For these two only the width is checked; their values are not compared in this test.
  static_assert(sizeof(MoveFocusReason) == 4 && sizeof(CapturePreviewImageFormat) == 4);
  // Each number is written out instead of being derived from its position, so that an enumerator
  // inserted or moved in the header shows up as a mismatch from that point on. With font and
  // script exchanged, for example, 6 would be found where 5 is expected.
  const std::pair<WebResourceContext, int> contexts[] = {
      {WebResourceContext::all, 0},         {WebResourceContext::document, 1},
      {WebResourceContext::stylesheet, 2},  {WebResourceContext::image, 3},
      {WebResourceContext::media, 4},       {WebResourceContext::font, 5},
      {WebResourceContext::script, 6},      {WebResourceContext::xml_http_request, 7},
      {WebResourceContext::fetch, 8},       {WebResourceContext::text_track, 9},
      {WebResourceContext::event_source, 10}, {WebResourceContext::websocket, 11},
      {WebResourceContext::manifest, 12},   {WebResourceContext::signed_exchange, 13},
      {WebResourceContext::ping, 14},       {WebResourceContext::csp_violation_report, 15},
      {WebResourceContext::other, 16},
  };
  // No trace is added here. A failure shows the value found and the value expected, and the latter
  // identifies the row because no number occurs twice.
  for (const auto& [context, value] : contexts) EXPECT_EQ(static_cast<int>(context), value);
  // These are flags, so the values are single bits and go 1, 2, 4 rather than 1, 2, 3. Document
  // and service worker together are 0x1 | 0x4 = 0x5; a value of 3 for the service worker would
  // instead mean the first two combined.
  EXPECT_EQ(static_cast<std::uint32_t>(WebResourceRequestSourceKinds::document), 0x1u);
  EXPECT_EQ(static_cast<std::uint32_t>(WebResourceRequestSourceKinds::shared_worker), 0x2u);
  EXPECT_EQ(static_cast<std::uint32_t>(WebResourceRequestSourceKinds::service_worker), 0x4u);
  // All bits are set, not just the three above, whose union would be 0x7. The comparisons are made
  // as unsigned 32-bit numbers because this value does not fit into a signed int.
  EXPECT_EQ(static_cast<std::uint32_t>(WebResourceRequestSourceKinds::all), 0xFFFFFFFFu);
  // The kind is read through a pointer by get_PermissionKind and the state by get_State, so four
  // bytes are written into each.
  static_assert(sizeof(PermissionKind) == 4 && sizeof(PermissionState) == 4);
  // The kind is how a handler tells one request from another. Were two of them exchanged, a
  // decision meant for the clipboard, 6, could be applied to automatic downloads, 7, with nothing
  // else looking wrong.
  const std::pair<PermissionKind, int> kinds[] = {
      {PermissionKind::unknown, 0},        {PermissionKind::microphone, 1},
      {PermissionKind::camera, 2},         {PermissionKind::geolocation, 3},
      {PermissionKind::notifications, 4},  {PermissionKind::other_sensors, 5},
      {PermissionKind::clipboard_read, 6}, {PermissionKind::multiple_automatic_downloads, 7},
      {PermissionKind::file_read_write, 8}, {PermissionKind::autoplay, 9},
  };
  // As with the contexts, the expected number is unique in its table and is enough to find the row
  // that failed.
  for (const auto& [kind, value] : kinds) EXPECT_EQ(static_cast<int>(kind), value);
  // Zero leaves the decision to the runtime, so a state that is merely zero-initialised neither
  // grants nor refuses.
  EXPECT_EQ(static_cast<int>(PermissionState::runtime_default), 0);
  // Allow and deny are neighbours, and exchanging them would turn each refusal into a grant. That
  // is why the three states are checked one by one and not by their width alone.
  EXPECT_EQ(static_cast<int>(PermissionState::allow), 1);
  EXPECT_EQ(static_cast<int>(PermissionState::deny), 2);
}

}  // namespace
