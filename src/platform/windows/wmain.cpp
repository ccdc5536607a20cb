// The Windows program's entry point (GUI subsystem, so no console window; -municode, so the
// arguments come as UTF-16 with every letter, which the narrow argv's code page may not hold).
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/windows/wide_text.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(tesselyn::windows::to_utf8(argv[i]));
  std::vector<char*> pointers;
  for (auto& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  tesselyn::run_program(argc, pointers.data());
}
