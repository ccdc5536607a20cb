#include <cstdio>
#include <cstdlib>

#include "app/panic.h"
#include "app/run.h"

int main(int argc, char** argv) {
  try {
    tesselyn::run(argc, argv);
  } catch (const tesselyn::PanicUnwind&) {
    // Already reported by the panic hook; a panic that reaches the top ends the process.
    std::fflush(nullptr);
    std::_Exit(101);
  }
}
