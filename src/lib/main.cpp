#include <unistd.h>

#include <cstdio>

#include "lib/panic.h"
#include "lib/run.h"

int main(int argc, char** argv) {
  try {
    tesselyn::run(argc, argv);
  } catch (const tesselyn::PanicUnwind&) {
    // Already reported by the panic hook; a panic that reaches the top ends the process.
    std::fflush(nullptr);
    _exit(101);
  }
}
