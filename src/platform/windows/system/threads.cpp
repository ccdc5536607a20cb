#include "platform/backend/threads.h"

#include <windows.h>

#include "platform/windows/system/handle.h"
#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform {
namespace {

// Static initialisation runs on the process's first thread, before main.
const DWORD first_thread = GetCurrentThreadId();

// Thread descriptions came with Windows 10 1607 and the tool chain's headers do not declare them:
// looked up at run time, as documented, so that an older system only goes without names.
using SetDescription = HRESULT(WINAPI*)(HANDLE thread, PCWSTR description);
using GetDescription = HRESULT(WINAPI*)(HANDLE thread, PWSTR* description);

template <class Function>
Function kernel_function(const char* name) {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return kernel ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel, name))) : nullptr;
}

struct ThreadJob {
  const std::string* name;
  const std::function<void()>* body;
};

DWORD WINAPI run_job(void* data) {
  auto* job = static_cast<ThreadJob*>(data);
  static const auto set_description = kernel_function<SetDescription>("SetThreadDescription");
  const auto name = windows::to_wide(*job->name);
  if (set_description && name) set_description(GetCurrentThread(), name->c_str());
  (*job->body)();
  return 0;
}

}  // namespace

bool run_on_thread_with_stack(std::size_t stack_bytes, const std::string& name, const std::function<void()>& body) {
  ThreadJob job{&name, &body};
  // The size reserves the stack rather than committing it, as a thread's default stack does.
  windows::Handle thread(CreateThread(nullptr, stack_bytes, run_job, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!thread) return false;
  WaitForSingleObject(thread.get(), INFINITE);
  return true;
}

std::optional<std::string> own_thread_name() {
  static const auto get_description = kernel_function<GetDescription>("GetThreadDescription");
  wchar_t* name = nullptr;
  if (!get_description || FAILED(get_description(GetCurrentThread(), &name)) || !name) return std::nullopt;
  std::string text = windows::to_utf8(name);
  LocalFree(name);
  if (text.empty()) return std::nullopt;
  return text;
}

bool is_first_thread() { return GetCurrentThreadId() == first_thread; }

}  // namespace tesselyn::platform
