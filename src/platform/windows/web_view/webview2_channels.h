// Where the web view runtime's installer registers each release channel's runtime: a version
// folder per channel, per user and for the whole machine. The program reads these itself to
// start an installed runtime without the loader library.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesselyn::platform::windows {

struct ReleaseChannel {
  const char* name;
  const wchar_t* client_id;  // the runtime's installer's name for the channel
};

// Most stable first.
inline constexpr ReleaseChannel kReleaseChannels[] = {
    {"stable", L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"},
    {"beta", L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}"},
    {"dev", L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}"},
    {"canary", L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}"},
};

enum class ChannelOrder { stable_first, canary_first };

// WEBVIEW2_RELEASE_CHANNEL_PREFERENCE=1 asks for the least stable channel first, as it does of
// the runtime's own loader.
ChannelOrder channel_order_from_environment();

// A key holding one subkey per channel (named by its client ID) whose text value "EBWebView" is
// the runtime's version folder.
struct RegistryPlace {
  HKEY root;
  std::wstring key;
  const char* name;  // who it belongs to, for messages
};

// This user's registrations first, then the machine's; both read in the 32-bit view of the
// registry, where the runtime's installer writes (WOW6432Node on 64-bit Windows).
std::vector<RegistryPlace> runtime_registry_places();

struct RegisteredRuntime {
  const char* channel;
  const char* place;
  std::wstring folder;
};

// Every registration under `places`, in the order to try them: channel by channel in `order`, and
// within a channel, place by place. Values that are not text are skipped.
std::vector<RegisteredRuntime> registered_runtimes(const std::vector<RegistryPlace>& places, ChannelOrder order);

// A runtime version: four numbers, compared in order.
using RuntimeVersion = std::array<unsigned, 4>;

// The oldest runtime the program can start.
inline constexpr RuntimeVersion kOldestRuntime{86, 0, 616, 0};

// Dotted decimal numbers, one to four of them (missing ones are 0); nothing for anything else.
std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text);

// The version a runtime folder is named after: its last component.
std::optional<RuntimeVersion> folder_version(std::wstring_view folder);

}  // namespace tesselyn::platform::windows
