/*
 * Finds the user a process runs as, in the form of a SID string read from its token, and uses it
 * to compare another process with this one and to build an access list for this user. Failures
 * come back as an empty optional, false or null.
 */
#include "platform/windows/user_sid.h"

#include <sddl.h>

#include <memory>

#include "platform/windows/handle.h"

namespace tesselyn::windows {

std::optional<std::wstring> user_of(HANDLE process) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return std::nullopt;
  Handle token(raw);
  DWORD size = 0;
  // Called without a buffer just to learn the size needed; its failure is expected.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return std::nullopt;
  auto buffer = std::make_unique<unsigned char[]>(size);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.get(), size, &size)) return std::nullopt;
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) return std::nullopt;
  std::wstring sid(text);
  LocalFree(text);
  return sid;
}

std::optional<std::wstring> own_user() { return user_of(GetCurrentProcess()); }

bool runs_as_us(DWORD pid) {
  Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return false;
  const auto theirs = user_of(process.get());
  const auto ours = own_user();
  // Both must be known: two empty optionals would compare equal.
  return theirs && ours && *theirs == *ours;
}

// The caller releases the result with LocalFree and must check for null.
PSECURITY_DESCRIPTOR this_user_only() {
  const auto sid = own_user();
  if (!sid) return nullptr;
  // Protected (P): nothing inherited from the folder above.
  const std::wstring text = L"D:P(A;;GA;;;" + *sid + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return nullptr;
  return descriptor;
}

}  // namespace tesselyn::windows
