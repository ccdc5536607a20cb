// The runtime's completion and event handlers made from functions: the call reaches the function
// with its arguments, an exception stays inside, and the object answers only for its interface.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/windows/com/com_callback.h"
#include "platform/windows/web_view/webview2.h"

namespace tesselyn::platform::windows {
namespace {

using namespace webview2;
using Handler = ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;

TEST(ComCallback, CallsTheFunctionWithInvokesArgumentsAndKeepsExceptionsInside) {
  HRESULT seen = S_OK;
  // A made-up address, only compared and never dereferenced.
  ICoreWebView2Environment* given = reinterpret_cast<ICoreWebView2Environment*>(0x1234);
  ICoreWebView2Environment* got = nullptr;
  auto handler = make_callback<Handler>([&](HRESULT result, ICoreWebView2Environment* environment) {
    seen = result;
    got = environment;
    // S_FALSE rather than S_OK, so the check below shows that the function's own result is passed
    // on.
    return S_FALSE;
  });
  EXPECT_EQ(handler->Invoke(E_ACCESSDENIED, given), S_FALSE);
  EXPECT_EQ(seen, E_ACCESSDENIED);
  EXPECT_EQ(got, given);

  auto throwing = make_callback<Handler>([](HRESULT, ICoreWebView2Environment*) -> HRESULT {
    throw std::runtime_error("a fault in the handler");
  });
  // The exception must become an HRESULT, since it may not cross a COM call.
  EXPECT_EQ(throwing->Invoke(S_OK, nullptr), E_UNEXPECTED);
}

TEST(ComCallback, AnswersForItsInterfaceOnlyAndLivesWhileReferenced) {
  bool alive = true;
  struct Flag {
    bool* alive;
    ~Flag() { *alive = false; }
  };
  // Flag's destructor clears alive, which makes the release of the function's captures visible.
  // After the reset below, the copy held by the handler is the last owner.
  std::shared_ptr<Flag> flag(new Flag{&alive});
  auto handler = make_callback<Handler>([flag](HRESULT, ICoreWebView2Environment*) { return S_OK; });
  flag.reset();

  void* out = nullptr;
  EXPECT_EQ(handler->QueryInterface(Handler::iid, &out), S_OK);
  EXPECT_EQ(out, static_cast<void*>(handler.get()));
  // A successful QueryInterface adds a reference; unless each is released here, the final Release
  // would not be the last one.
  static_cast<IUnknown*>(out)->Release();
  EXPECT_EQ(handler->QueryInterface(IID_IUnknown, &out), S_OK);
  static_cast<IUnknown*>(out)->Release();
  EXPECT_EQ(handler->QueryInterface(ICoreWebView2NavigationStartingEventHandler::iid, &out), E_NOINTERFACE);
  // out still held the pointer from the previous query, so null here shows that a refusal clears
  // it.
  EXPECT_EQ(out, nullptr);

  Handler* runtime = handler.get();
  runtime->AddRef();  // the runtime keeps one
  // Drops the test's own reference, leaving the one taken by AddRef.
  handler.reset();
  EXPECT_TRUE(alive) << "still referenced";
  runtime->Release();
  EXPECT_FALSE(alive) << "the last reference's release frees the function";
}

}  // namespace
}  // namespace tesselyn::platform::windows
