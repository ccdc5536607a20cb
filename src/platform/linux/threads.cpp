/*
 * Runs a body on a new thread with a requested stack size while the caller waits, and tells the
 * calling thread its own name and whether it is the process's first.
 */
#include "platform/backend/threads.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>

namespace tesselyn::platform {

namespace {

struct ThreadJob {
  const std::string* name;
  const std::function<void()>* body;
};

void* run_job(void* data) {
  auto* job = static_cast<ThreadJob*>(data);
  // Linux takes at most 15 bytes here; with a longer name the call fails, the inherited name stays
  // and the body still runs.
  pthread_setname_np(pthread_self(), job->name->c_str());
  (*job->body)();
  return nullptr;
}

// Threads inherit the process's name unless they are given their own.
std::string process_name() {
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

bool run_on_thread_with_stack(std::size_t stack_bytes, const std::string& name, const std::function<void()>& body) {
  ThreadJob job{&name, &body};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  const int started = pthread_create(&thread, &attr, run_job, &job);
  pthread_attr_destroy(&attr);
  if (started != 0) return false;
  // The job points at this call's locals and parameters, so the thread must end before they go.
  pthread_join(thread, nullptr);
  return true;
}

std::optional<std::string> own_thread_name() {
  char name[32] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || name[0] == '\0' || name == process_name())
    return std::nullopt;
  return std::string(name);
}

// On Linux the first thread's id equals the process id.
bool is_first_thread() { return syscall(SYS_gettid) == getpid(); }

}  // namespace tesselyn::platform
