// The Windows program's entry point (GUI subsystem, so no console window; -municode, so the
// arguments come as UTF-16 with every letter, which the narrow argv's code page may not hold).
#include "app/run.h"
#include "platform/windows/processes/command_line.h"

int wmain(int argc, wchar_t** argv) {
  auto arguments = tesselyn::platform::windows::utf8_arguments(argc, argv);
  tesselyn::run_program(argc, arguments.argv.data());
}
