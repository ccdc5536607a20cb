// Where the login item lives: the Run list and its StartupApproved companion, in the registry
// of all users (tried first) and of this user. Tests open keys of their own in their place.
#pragma once

#include <windows.h>

#include <functional>

namespace tesselyn::platform::windows {

enum class Hive { all_users, this_user };

// Whether a key that is not there yet is made.
enum class KeyMissing { fail, create };

// Opens (or creates, as `missing` says) the key at `path` of `hive` for `access`; answers the
// system's status, as RegCreateKeyExW does. A user without administrator rights is refused
// writing keys of all users here.
using LoginKeyOpener =
    std::function<LSTATUS(Hive hive, const wchar_t* path, REGSAM access, KeyMissing missing, HKEY* key)>;

// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
LoginKeyOpener system_login_key_opener();

// Puts `opener` in place and answers the one it replaced.
LoginKeyOpener replace_login_key_opener(LoginKeyOpener opener);

}  // namespace tesselyn::platform::windows
