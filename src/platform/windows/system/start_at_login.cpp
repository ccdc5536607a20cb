#include "platform/backend/start_at_login.h"

#include <windows.h>

#include <array>
#include <mutex>

#include "platform/backend/folders.h"
#include "platform/windows/system/login_item_keys.h"
#include "platform/windows/system/system_path.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn {
namespace {

using platform::windows::Hive;
using platform::windows::KeyMissing;
using platform::windows::LoginKeyOpener;

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kApprovedKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
constexpr const wchar_t* kValueName = L"Tesselyn";

std::mutex opener_lock;

LoginKeyOpener& current_opener() {
  static LoginKeyOpener opener = platform::windows::system_login_key_opener();
  return opener;
}

LSTATUS open_key(Hive hive, const wchar_t* path, REGSAM access, KeyMissing missing, HKEY* key) {
  LoginKeyOpener opener;
  {
    std::lock_guard lock(opener_lock);
    opener = current_opener();
  }
  return opener(hive, path, access, missing, key);
}

// An entry of StartupApproved: its first byte is even while the item may start (2 when we
// write it), odd once the user switched it off in the system's settings.
constexpr std::array<BYTE, 12> kApproved = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct Key {
  HKEY handle = nullptr;
  ~Key() {
    if (handle) RegCloseKey(handle);
  }
};

LSTATUS open_key(Hive hive, const wchar_t* path, REGSAM access, KeyMissing missing, Key& key) {
  return open_key(hive, path, access, missing, &key.handle);
}

Failure failure(LSTATUS status) { return {platform::windows::error_text(static_cast<unsigned long>(status))}; }

// Writes the item under `root`: the Run value, then its approval.
LSTATUS write_item(Hive root, const std::wstring& command) {
  Key run;
  LSTATUS status = open_key(root, kRunKey, KEY_SET_VALUE, KeyMissing::create, run);
  if (status != ERROR_SUCCESS) return status;
  status = RegSetValueExW(run.handle, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                          static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  if (status != ERROR_SUCCESS) return status;
  Key approved;
  status = open_key(root, kApprovedKey, KEY_SET_VALUE, KeyMissing::create, approved);
  if (status != ERROR_SUCCESS) return status;
  return RegSetValueExW(approved.handle, kValueName, 0, REG_BINARY, kApproved.data(),
                        static_cast<DWORD>(kApproved.size()));
}

// Removes both values under `root`; a value or key that is not there is no failure.
LSTATUS remove_item(Hive root) {
  for (const wchar_t* path : {kRunKey, kApprovedKey}) {
    Key key;
    LSTATUS status = open_key(root, path, KEY_SET_VALUE, KeyMissing::fail, key);
    if (status == ERROR_FILE_NOT_FOUND) continue;
    if (status == ERROR_SUCCESS) status = RegDeleteValueW(key.handle, kValueName);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return status;
  }
  return ERROR_SUCCESS;
}

enum class Found { absent, on, off };

// What `root` holds. A Run value that is not text is not a command the system would run; an
// approval that is not binary, or too short, says nothing either way.
Result<Found> read_item(Hive root) {
  Key run;
  LSTATUS status = open_key(root, kRunKey, KEY_QUERY_VALUE, KeyMissing::fail, run);
  if (status == ERROR_FILE_NOT_FOUND) return Found::absent;
  if (status != ERROR_SUCCESS) return failure(status);
  DWORD type = 0;
  DWORD size = 0;
  status = RegQueryValueExW(run.handle, kValueName, nullptr, &type, nullptr, &size);
  if (status == ERROR_FILE_NOT_FOUND) return Found::absent;
  if (status != ERROR_SUCCESS) return failure(status);
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size < 2 * sizeof(wchar_t)) return Found::absent;

  Key approved;
  status = open_key(root, kApprovedKey, KEY_QUERY_VALUE, KeyMissing::fail, approved);
  if (status == ERROR_FILE_NOT_FOUND) return Found::on;
  if (status != ERROR_SUCCESS) return failure(status);
  std::array<BYTE, 64> bytes{};
  size = static_cast<DWORD>(bytes.size());
  status = RegQueryValueExW(approved.handle, kValueName, nullptr, &type, bytes.data(), &size);
  if (status == ERROR_FILE_NOT_FOUND || status == ERROR_MORE_DATA) return Found::on;
  if (status != ERROR_SUCCESS) return failure(status);
  if (type != REG_BINARY || size < 1) return Found::on;
  return bytes[0] % 2 == 1 ? Found::off : Found::on;
}

}  // namespace

Done enable_login_item() {
  const auto program = platform::program_file();
  if (!program) return Failure{"the program's own path cannot be read"};
  const std::wstring command = L"\"" + program->native() + L"\" --hidden";
  // For all users when we may, else for this user alone.
  if (write_item(Hive::all_users, command) == ERROR_SUCCESS) return {};
  const LSTATUS status = write_item(Hive::this_user, command);
  if (status != ERROR_SUCCESS) return failure(status);
  return {};
}

Done disable_login_item() {
  const LSTATUS mine = remove_item(Hive::this_user);
  // An item of all users that we may not remove stays on: that is a failure, not success.
  const auto everyone = read_item(Hive::all_users);
  if (everyone.ok() && *everyone != Found::absent) {
    const LSTATUS status = remove_item(Hive::all_users);
    if (status != ERROR_SUCCESS) return failure(status);
  }
  if (mine != ERROR_SUCCESS) return failure(mine);
  return {};
}

Result<bool> login_item_state() {
  bool any_read = false;
  std::string error;
  for (const Hive root : {Hive::all_users, Hive::this_user}) {
    const auto found = read_item(root);
    if (!found.ok()) {
      error = found.error();
      continue;
    }
    any_read = true;
    if (*found == Found::on) return true;
  }
  if (!any_read) return Failure{error};
  return false;
}

}  // namespace tesselyn

namespace tesselyn::platform::windows {

LoginKeyOpener system_login_key_opener() {
  return [](Hive hive, const wchar_t* path, REGSAM access, KeyMissing missing, HKEY* key) -> LSTATUS {
    const HKEY root = hive == Hive::all_users ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    if (missing == KeyMissing::create) return RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, key, nullptr);
    return RegOpenKeyExW(root, path, 0, access, key);
  };
}

LoginKeyOpener replace_login_key_opener(LoginKeyOpener opener) {
  std::lock_guard lock(opener_lock);
  std::swap(current_opener(), opener);
  return opener;
}

}  // namespace tesselyn::platform::windows
