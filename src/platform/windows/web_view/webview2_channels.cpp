/*
 * Looks up the version folders that installed runtimes are registered under and turns folder names
 * into comparable numbers. The environment and the fixed registry keys enter through two small
 * functions whose results are passed to registered_runtimes, so the search itself depends on its
 * arguments and the registry alone. A lookup that fails at any step counts as no registration, not
 * as an error. Nothing here checks that a folder exists on disk or that its version is new enough.
 */
#include "platform/windows/web_view/webview2_channels.h"

#include <ranges>

namespace tesselyn::platform::windows {
namespace {

constexpr const wchar_t* kClientStateKey = L"Software\\Microsoft\\EdgeUpdate\\ClientState";

// The text value "EBWebView" of `place`'s key for `channel`; nothing when absent or not text.
std::optional<std::wstring> registered_folder(const RegistryPlace& place, const ReleaseChannel& channel) {
  HKEY key = nullptr;
  const std::wstring path = place.key + L"\\" + channel.client_id;
  if (RegOpenKeyExW(place.root, path.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
    return std::nullopt;
  std::optional<std::wstring> found;
  DWORD size = 0;
  // Asks for the size alone, in bytes and with room for the terminator; the type flag makes a
  // value that is not text fail here.
  if (RegGetValueW(key, nullptr, L"EBWebView", RRF_RT_REG_SZ, nullptr, nullptr, &size) == ERROR_SUCCESS && size) {
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(key, nullptr, L"EBWebView", RRF_RT_REG_SZ, nullptr, text.data(), &size) == ERROR_SUCCESS) {
      // The second call sets size to the bytes it wrote, terminator included, so "86" comes back
      // as 6 bytes, or 3 characters, and the loop below drops the trailing null.
      text.resize(size / sizeof(wchar_t));
      while (!text.empty() && text.back() == L'\0') text.pop_back();
      found = std::move(text);
    }
  }
  RegCloseKey(key);
  return found;
}

}  // namespace

ChannelOrder channel_order_from_environment() {
  wchar_t value[8];
  const DWORD length = GetEnvironmentVariableW(L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", value, 8);
  // A value that fits returns its length without the terminator, an unset one returns 0, and one
  // too long returns the size it needs, so length 1 means exactly one character.
  return length == 1 && value[0] == L'1' ? ChannelOrder::canary_first : ChannelOrder::stable_first;
}

std::vector<RegistryPlace> runtime_registry_places() {
  return {{HKEY_CURRENT_USER, kClientStateKey, "this user"}, {HKEY_LOCAL_MACHINE, kClientStateKey, "this computer"}};
}

std::vector<RegisteredRuntime> registered_runtimes(const std::vector<RegistryPlace>& places, ChannelOrder order) {
  std::vector<RegisteredRuntime> found;
  auto visit = [&](const ReleaseChannel& channel) {
    for (const auto& place : places)
      if (auto folder = registered_folder(place, channel); folder && !folder->empty())
        found.push_back({channel.name, place.name, std::move(*folder)});
  };
  if (order == ChannelOrder::stable_first)
    for (const auto& channel : kReleaseChannels) visit(channel);
  else
    for (const auto& channel : kReleaseChannels | std::views::reverse) visit(channel);
  return found;
}

std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text) {
  RuntimeVersion version{};
  std::size_t part = 0, digits = 0;
  for (wchar_t c : text) {
    if (c == L'.') {
      // In "1.2.3.4.5" the fourth dot raises part to 4, which is refused before version[4] could
      // be written.
      if (digits == 0 || ++part == version.size()) return std::nullopt;  // an empty part, or a fifth
      digits = 0;
    } else if (c >= L'0' && c <= L'9') {
      // Nine digits reach at most 999999999, so the multiplication below cannot overflow a 32-bit
      // unsigned. Leading zeros count as digits too.
      if (++digits > 9) return std::nullopt;  // more than any part holds
      version[part] = version[part] * 10 + static_cast<unsigned>(c - L'0');
    } else {
      return std::nullopt;
    }
  }
  // Catches empty text and a trailing dot, as in "86.0.", which the loop accepts.
  if (digits == 0) return std::nullopt;
  return version;
}

std::optional<RuntimeVersion> folder_version(std::wstring_view folder) {
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.remove_suffix(1);
  const auto slash = folder.find_last_of(L"\\/");
  return parse_runtime_version(slash == std::wstring_view::npos ? folder : folder.substr(slash + 1));
}

}  // namespace tesselyn::platform::windows
