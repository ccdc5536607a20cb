// The environment options the runtime reads: the application's scheme with an authority, secure,
// open to requests from its own origin only; strings and arrays handed over the way the runtime
// frees them.
#include <objbase.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/windows/web_view/webview2_options.h"

namespace tesselyn::platform::windows {
namespace {

using namespace webview2;

// Copies the text and then frees it the way a COM caller must, so the pointer is dead afterwards.
// Null becomes "(null)", which keeps it apart from an empty string; `CoTaskMemFree` accepts null.
std::wstring take(LPWSTR text) {
  std::wstring out = text ? text : L"(null)";
  CoTaskMemFree(text);
  return out;
}

TEST(EnvironmentOptions, RegisterTheApplicationsSchemeAsASecureHost) {
  // The object arrives with one reference, which belongs to the test and is given back by the last
  // `Release`.
  ICoreWebView2EnvironmentOptions* options = make_environment_options();
  ICoreWebView2EnvironmentOptions4* schemes = nullptr;
  ASSERT_EQ(options->QueryInterface(ICoreWebView2EnvironmentOptions4::iid, reinterpret_cast<void**>(&schemes)), S_OK);

  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
  ASSERT_EQ(schemes->GetCustomSchemeRegistrations(&count, &registrations), S_OK);
  ASSERT_EQ(count, 1u);
  ICoreWebView2CustomSchemeRegistration* scheme = registrations[0];
  // Frees the array alone. The registration copied out of it has a reference of its own and stays
  // usable until it is released below.
  CoTaskMemFree(registrations);

  LPWSTR name = nullptr;
  ASSERT_EQ(scheme->get_SchemeName(&name), S_OK);
  EXPECT_EQ(take(name), L"tesselyn");
  // Both start as FALSE, so a getter that wrote nothing would be caught.
  BOOL secure = FALSE, authority = FALSE;
  scheme->get_TreatAsSecure(&secure);
  scheme->get_HasAuthorityComponent(&authority);
  EXPECT_TRUE(secure);
  EXPECT_TRUE(authority) << "without an authority the page's origin would be opaque";
  UINT32 origin_count = 0;
  LPWSTR* origins = nullptr;
  ASSERT_EQ(scheme->GetAllowedOrigins(&origin_count, &origins), S_OK);
  ASSERT_EQ(origin_count, 1u);
  // The string and the array are separate allocations. The string goes first, since its pointer is
  // read from the array.
  EXPECT_EQ(take(origins[0]), L"tesselyn://localhost");
  CoTaskMemFree(origins);

  LPWSTR version = nullptr;
  options->get_TargetCompatibleBrowserVersion(&version);
  EXPECT_EQ(take(version), L"110.0.1587.40");

  // The caller's references: the registration it was given, the second interface, the object.
  EXPECT_EQ(scheme->Release(), 1u) << "the options keep theirs";
  // Both interfaces share one count, so the reference left here is the one held through `options`.
  EXPECT_EQ(schemes->Release(), 1u);
  EXPECT_EQ(options->Release(), 0u);
}

// COM tells objects apart by their `IUnknown` pointer, so asking through either interface must
// give the same one.
TEST(EnvironmentOptions, AnswerAsOneObjectAndRefuseOtherInterfaces) {
  ICoreWebView2EnvironmentOptions* options = make_environment_options();
  IUnknown* identity = nullptr;
  ICoreWebView2EnvironmentOptions4* schemes = nullptr;
  IUnknown* identity_again = nullptr;
  ASSERT_EQ(options->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  ASSERT_EQ(options->QueryInterface(ICoreWebView2EnvironmentOptions4::iid, reinterpret_cast<void**>(&schemes)), S_OK);
  ASSERT_EQ(schemes->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity_again)), S_OK);
  EXPECT_EQ(identity, identity_again);
  // Starts as a non-null value, so the check below proves that a refused query writes null instead
  // of leaving the pointer alone.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(options->QueryInterface(ICoreWebView2Environment::iid, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  identity->Release();
  identity_again->Release();
  schemes->Release();
  // One reference from creation and three from the successful queries, less the three released
  // above, leave this one; zero shows that the refused query took none.
  EXPECT_EQ(options->Release(), 0u);
}

TEST(EnvironmentOptions, KeepWhatTheRuntimeSets) {
  ICoreWebView2EnvironmentOptions* options = make_environment_options();
  options->put_Language(L"pt-BR");
  // Null is accepted and reads back as an empty string, not as a null pointer, for which `take`
  // would give "(null)".
  options->put_AdditionalBrowserArguments(nullptr);
  LPWSTR language = nullptr, arguments = nullptr;
  options->get_Language(&language);
  options->get_AdditionalBrowserArguments(&arguments);
  EXPECT_EQ(take(language), L"pt-BR");
  EXPECT_EQ(take(arguments), L"");
  // A missing place for the result is reported as an error and not written through.
  EXPECT_EQ(options->get_Language(nullptr), E_POINTER);
  options->Release();
}

}  // namespace
}  // namespace tesselyn::platform::windows
