/*
 * Turns the login item on and off and reads its state, with real registry keys in place of the two
 * registries a login item can live in. A Sandbox redirects key opening, so each test builds one
 * before it calls enable_login_item, disable_login_item or login_item_state. Those calls go
 * through the redirected opener, while read_value and write_value reach the registry directly, so
 * a test can plant and inspect values independently of the code it checks. The results are
 * compared as text, so a mismatch prints the failure's own reason.
 */
#include "platform/backend/start_at_login.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "platform/backend/environment.h"
#include "platform/backend/folders.h"
#include "platform/windows/system/login_item_keys.h"

namespace tesselyn {
namespace {

constexpr const wchar_t* kRun = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kApproved = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// Two keys of this test under HKCU in place of the registries of all users and of this user.
// Writing to that of all users is refused, as it is to a user without administrator rights,
// unless `all_users_writable`.
class Sandbox {
 public:
  // Both root keys are created before the opener is replaced, because the opener hands out keys
  // below them. The opener captures this, so the object has to stay in place for as long as it is
  // installed.
  explicit Sandbox(bool all_users_writable) {
    unsigned char bytes[6];
    platform::fill_random(bytes, sizeof bytes);
    root_ = L"Software\\TesselynTest-";
    // Each byte is appended as a decimal number: 7 and 200 add "7200" to the name.
    for (const unsigned char b : bytes) root_ += std::to_wstring(b);
    RegCreateKeyExW(HKEY_CURRENT_USER, (root_ + L"\\everyone").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &everyone_, nullptr);
    RegCreateKeyExW(HKEY_CURRENT_USER, (root_ + L"\\mine").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &mine_,
                    nullptr);
    writable_ = all_users_writable;
    previous_ = platform::windows::replace_login_key_opener(
        [this](platform::windows::Hive hive, const wchar_t* path, REGSAM access, platform::windows::KeyMissing missing, HKEY* key) -> LSTATUS {
          const bool everyone = hive == platform::windows::Hive::all_users;
          const bool create = missing == platform::windows::KeyMissing::create;
          // Opening for reading passes for the key of all users, so its items still count in the
          // state. Asking to create the key is refused even with read access only, as is any
          // access that includes setting values or creating subkeys.
          if (everyone && !writable_ && (create || (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY))))
            return ERROR_ACCESS_DENIED;
          const HKEY root = everyone ? everyone_ : mine_;
          if (create) return RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, key, nullptr);
          // A key that is not there gives the system's own error here, which is what a fresh
          // sandbox returns for every read.
          return RegOpenKeyExW(root, path, 0, access, key);
        });
  }
  // The opener goes back first, since the replaced one uses the two handles closed next. The tree
  // is deleted last and takes both subkeys with it.
  ~Sandbox() {
    platform::windows::replace_login_key_opener(previous_);
    RegCloseKey(everyone_);
    RegCloseKey(mine_);
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
  }

  HKEY everyone() const { return everyone_; }
  HKEY mine() const { return mine_; }
  // Relative to HKEY_CURRENT_USER, as read_value expects, whereas write_value takes one of the
  // root handles and a key below it.
  std::wstring path(const wchar_t* which, const wchar_t* key) const { return root_ + L"\\" + which + L"\\" + key; }

 private:
  std::wstring root_;
  HKEY everyone_ = nullptr, mine_ = nullptr;
  bool writable_ = false;
  platform::windows::LoginKeyOpener previous_;
};

struct Value {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  bool present = false;
};

// Asks twice: first for the size, then for the bytes. A missing key or value returns early with
// present still false. RRF_NOEXPAND keeps variables in an expandable text as they were written.
Value read_value(const std::wstring& key) {
  Value value;
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Tesselyn", RRF_RT_ANY | RRF_NOEXPAND, &value.type, nullptr,
                   &size) != ERROR_SUCCESS)
    return value;
  value.bytes.resize(size);
  value.present = RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Tesselyn", RRF_RT_ANY | RRF_NOEXPAND, &value.type,
                               value.bytes.data(), &size) == ERROR_SUCCESS;
  return value;
}

// The key need not exist beforehand, as RegSetKeyValueW creates it. A failed ASSERT leaves only
// this helper, so the calling test runs on.
void write_value(HKEY root, const wchar_t* key, DWORD type, const std::vector<BYTE>& bytes) {
  ASSERT_EQ(RegSetKeyValueW(root, key, L"Tesselyn", type, bytes.data(), static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
}

// Drops the terminating NUL: 8 bytes are 4 wide characters, giving a text of 3. The value must
// hold at least the terminator, or the subtraction wraps around.
std::wstring text_of(const Value& value) {
  return std::wstring(reinterpret_cast<const wchar_t*>(value.bytes.data()), value.bytes.size() / sizeof(wchar_t) - 1);
}

// The state as one text, so that a failure to read it shows its reason.
std::string state() {
  const auto read = login_item_state();
  if (!read.ok()) return "unreadable: " + read.error();
  return *read ? "on" : "off";
}

// Done, or the failure's reason.
std::string outcome(const Done& done) { return done.ok() ? "done" : "failed: " + done.error(); }

TEST(StartAtLogin, ThisUserWhenAllUsersIsRefused) {
  Sandbox sandbox(false);
  EXPECT_EQ(state(), "off");
  ASSERT_EQ(outcome(enable_login_item()), "done");

  EXPECT_FALSE(read_value(sandbox.path(L"everyone", kRun)).present);
  const auto run = read_value(sandbox.path(L"mine", kRun));
  ASSERT_TRUE(run.present);
  EXPECT_EQ(run.type, static_cast<DWORD>(REG_SZ));
  // The path is in quotes so that one with spaces stays a single argument.
  EXPECT_EQ(text_of(run), L"\"" + platform::program_file()->native() + L"\" --hidden");
  const auto approved = read_value(sandbox.path(L"mine", kApproved));
  ASSERT_TRUE(approved.present);
  EXPECT_EQ(approved.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(approved.bytes, std::vector<BYTE>({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(state(), "on");

  ASSERT_EQ(outcome(disable_login_item()), "done");
  EXPECT_FALSE(read_value(sandbox.path(L"mine", kRun)).present);
  EXPECT_FALSE(read_value(sandbox.path(L"mine", kApproved)).present);
  EXPECT_EQ(state(), "off");
  EXPECT_EQ(outcome(disable_login_item()), "done");  // nothing to remove is no failure
}

TEST(StartAtLogin, AnItemOfAllUsersThatCannotBeRemovedIsAFailure) {
  Sandbox sandbox(false);
  // The text "x" with its quotes in UTF-16, low byte first, and a terminator.
  const std::vector<BYTE> command = {'"', 0, 'x', 0, '"', 0, 0, 0};
  // Written through the handle and not the opener, so the sandbox's refusal does not apply.
  write_value(sandbox.everyone(), kRun, REG_SZ, command);
  EXPECT_EQ(state(), "on");
  const auto disabled = disable_login_item();
  ASSERT_FALSE(disabled.ok());
  EXPECT_FALSE(disabled.error().empty());
  // The refused removal left the value in place, so the item still counts as on.
  EXPECT_EQ(state(), "on");
}

TEST(StartAtLogin, AllUsersWhenPermitted) {
  Sandbox sandbox(true);
  ASSERT_EQ(outcome(enable_login_item()), "done");
  EXPECT_TRUE(read_value(sandbox.path(L"everyone", kRun)).present);
  EXPECT_TRUE(read_value(sandbox.path(L"everyone", kApproved)).present);
  // One registry is enough: once the item is written for all users, none is added for this user.
  EXPECT_FALSE(read_value(sandbox.path(L"mine", kRun)).present);
  EXPECT_EQ(state(), "on");
  ASSERT_EQ(outcome(disable_login_item()), "done");
  EXPECT_FALSE(read_value(sandbox.path(L"everyone", kRun)).present);
  EXPECT_EQ(state(), "off");
}

TEST(StartAtLogin, ValuesOfTheWrongTypeOrSwitchedOff) {
  const std::vector<BYTE> command = {'"', 0, 'x', 0, '"', 0, 0, 0};
  struct Case {
    const char* name;
    DWORD run_type;
    std::vector<BYTE> run;
    DWORD approved_type;  // REG_NONE: no approval value
    std::vector<BYTE> approved;
    bool state;
  };
  const std::vector<Case> cases = {
      {"command, no approval", REG_SZ, command, REG_NONE, {}, true},
      {"expandable command", REG_EXPAND_SZ, command, REG_NONE, {}, true},
      {"a number is no command", REG_DWORD, {1, 0, 0, 0}, REG_NONE, {}, false},
      {"binary is no command", REG_BINARY, {1, 2, 3}, REG_NONE, {}, false},
      {"empty text is no command", REG_SZ, {0, 0}, REG_NONE, {}, false},
      {"switched off in the system's settings", REG_SZ, command, REG_BINARY, {3, 0, 0, 0, 9, 9, 9, 9, 0, 0, 0, 0}, false},
      {"approved", REG_SZ, command, REG_BINARY, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"approval of the wrong type says nothing", REG_SZ, command, REG_SZ, {'3', 0, 0, 0}, true},
      {"empty approval says nothing", REG_SZ, command, REG_BINARY, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new sandbox for each case, so that the values written by the last one cannot affect this
    // one.
    Sandbox sandbox(false);
    write_value(sandbox.mine(), kRun, c.run_type, c.run);
    if (c.approved_type != REG_NONE) write_value(sandbox.mine(), kApproved, c.approved_type, c.approved);
    EXPECT_EQ(state(), c.state ? "on" : "off");
    // Turning it on puts a command and an approval in place of whatever was there.
    ASSERT_EQ(outcome(enable_login_item()), "done");
    EXPECT_EQ(state(), "on");
    // The type shows that a number, binary or expandable value was replaced and not kept.
    EXPECT_EQ(read_value(sandbox.path(L"mine", kRun)).type, static_cast<DWORD>(REG_SZ));
  }
}

}  // namespace
}  // namespace tesselyn
