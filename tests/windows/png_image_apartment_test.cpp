// The Windows decoder of PNG pictures works on any thread: one without COM (the application
// context is built on a thread of its own), one in a single-threaded apartment (the main thread)
// and one already in the multithreaded apartment; and it leaves each thread's COM as it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>

#include <thread>

#include "platform/assets.h"
#include "platform/backend/png_image.h"

namespace {

enum class Apartment { none, single_threaded, multithreaded };

struct Outcome {
  bool decoded = false;
  int width = 0;
  // What CoInitializeEx answers for a single-threaded apartment after the decode: S_OK when the
  // decode left no COM behind, S_FALSE when the thread is still in its own single-threaded one,
  // RPC_E_CHANGED_MODE when it is still in the multithreaded one.
  HRESULT afterwards = E_FAIL;
};

Outcome decode_on_thread(Apartment apartment) {
  Outcome outcome;
  std::thread([&] {
    if (apartment == Apartment::single_threaded) CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (apartment == Apartment::multithreaded) CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const auto png = tesselyn::platform::asset_bytes(tesselyn::platform::icon_files(), "/32x32.png");
    const auto pixels = png ? tesselyn::decode_png(*png) : std::nullopt;
    outcome.decoded = pixels.has_value();
    if (pixels) outcome.width = pixels->width;
    outcome.afterwards = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(outcome.afterwards)) CoUninitialize();
    if (apartment != Apartment::none) CoUninitialize();
  }).join();
  return outcome;
}

TEST(WindowsPngImage, DecodesOnEveryKindOfThreadAndLeavesItsComAsItWas) {
  const struct {
    const char* name;
    Apartment apartment;
    HRESULT afterwards;
  } cases[] = {
      {"no COM", Apartment::none, S_OK},
      {"single-threaded apartment", Apartment::single_threaded, S_FALSE},
      {"multithreaded apartment", Apartment::multithreaded, RPC_E_CHANGED_MODE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = decode_on_thread(c.apartment);
    EXPECT_TRUE(outcome.decoded);
    EXPECT_EQ(outcome.width, 32);
    EXPECT_EQ(outcome.afterwards, c.afterwards);
  }
}

}  // namespace
