/*
 * Identifies accounts by the text form of their SIDs: a process token or a file's owner gives the
 * SID, and two users are the same when the texts match. A SID that cannot be read ends in nothing,
 * false or null, so an unknown user does not count as ours. The same text also names the one
 * account in the private descriptor.
 */
#include "platform/windows/processes/user_sid.h"

#include <aclapi.h>
#include <sddl.h>

#include <memory>

#include "platform/windows/system/handle.h"

namespace tesselyn::platform::windows {
namespace {

std::optional<std::wstring> sid_text(PSID sid) {
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return std::nullopt;
  // The system allocated the text, so it is copied before LocalFree releases it.
  std::wstring out(text);
  LocalFree(text);
  return out;
}

// A SID of the token of `process`: its user (TokenUser) or the owner it gives the objects it
// creates (TokenOwner). Both answers begin with the SID.
std::optional<std::wstring> token_sid(HANDLE process, TOKEN_INFORMATION_CLASS which) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return std::nullopt;
  Handle token(raw);
  DWORD size = 0;
  // Called without a buffer just to learn the size, which varies because the SID itself is stored
  // behind the structure.
  GetTokenInformation(token.get(), which, nullptr, 0, &size);
  if (size == 0) return std::nullopt;
  auto buffer = std::make_unique<unsigned char[]>(size);
  if (!GetTokenInformation(token.get(), which, buffer.get(), size, &size)) return std::nullopt;
  // The pointer leads into the buffer, so the SID becomes text before the buffer goes.
  return sid_text(*reinterpret_cast<PSID*>(buffer.get()));
}

}  // namespace

std::optional<std::wstring> user_of(HANDLE process) { return token_sid(process, TokenUser); }

std::optional<std::wstring> own_user() { return user_of(GetCurrentProcess()); }

bool runs_as_us(DWORD pid) {
  // Limited query access is enough to open the token; a process that is gone or refuses it counts
  // as not ours.
  Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return false;
  const auto theirs = user_of(process.get());
  const auto ours = own_user();
  return theirs && ours && *theirs == *ours;
}

bool owned_by_us(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return false;
  // The owner points into the descriptor and must be read before that is freed.
  const auto theirs = owner ? sid_text(owner) : std::nullopt;
  LocalFree(descriptor);
  // The test of theirs comes first because two empty optionals compare equal: without it, two
  // failed reads would pass as a match.
  return theirs && (theirs == own_user() || theirs == token_sid(GetCurrentProcess(), TokenOwner));
}

PSECURITY_DESCRIPTOR this_user_only() {
  // For a user S-1-5-21-7 the text below becomes D:P(A;;GA;;;S-1-5-21-7), a single entry that
  // allows full access; whoever is not listed gets none.
  const auto sid = own_user();
  if (!sid) return nullptr;
  // Protected (P): nothing inherited from the folder above.
  const std::wstring text = L"D:P(A;;GA;;;" + *sid + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return nullptr;
  return descriptor;
}

}  // namespace tesselyn::platform::windows
