/*
 * Builds one command line from a program and its arguments, and splits such a line back into them.
 * Both directions treat the program apart from the arguments: backslashes have no special meaning
 * in it, while in an argument they matter before a quote. A separate helper turns wide arguments
 * into UTF-8 with an argv over them.
 */
#include "platform/windows/processes/command_line.h"

#include "platform/windows/system/wide_text.h"

namespace tesselyn::platform::windows {
namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::wstring quote_argument(std::wstring_view argument) {
  // An empty argument must be quoted too, or it would vanish between the blanks.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos)
    return std::wstring(argument);
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there each must be doubled, and the quote escaped.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // Before the closing quote they would escape it.
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::wstring command_line(std::wstring_view program, const std::vector<std::wstring>& arguments) {
  std::wstring line = L"\"" + std::wstring(program) + L"\"";
  for (const auto& argument : arguments) {
    line.push_back(L' ');
    line += quote_argument(argument);
  }
  return line;
}

std::vector<std::wstring> split_command_line(std::wstring_view line) {
  std::vector<std::wstring> arguments;
  std::size_t at = 0;

  // The program name knows no escapes: quotes only group.
  std::wstring program;
  bool quoted = false;
  while (at < line.size() && (quoted || !is_blank(line[at]))) {
    if (line[at] == L'"')
      quoted = !quoted;
    else
      program.push_back(line[at]);
    ++at;
  }
  arguments.push_back(std::move(program));

  for (;;) {
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at >= line.size()) break;
    std::wstring argument;
    quoted = false;
    while (at < line.size() && (quoted || !is_blank(line[at]))) {
      std::size_t backslashes = 0;
      while (at < line.size() && line[at] == L'\\') {
        ++backslashes;
        ++at;
      }
      if (at < line.size() && line[at] == L'"') {
        // Each pair gives one backslash, and an odd one left over makes the quote literal: three
        // before a quote give one backslash and a quote, two give one backslash and a grouping
        // quote.
        argument.append(backslashes / 2, L'\\');
        if (backslashes % 2 == 1) {
          argument.push_back(L'"');
        } else if (quoted && at + 1 < line.size() && line[at + 1] == L'"') {
          argument.push_back(L'"');  // "" inside quotes is one quote
          ++at;
        } else {
          quoted = !quoted;
        }
        ++at;
      } else {
        argument.append(backslashes, L'\\');
        // The blank test is repeated because the backslashes may have run up to the blank that
        // ends the argument.
        if (at < line.size() && (quoted || !is_blank(line[at]))) argument.push_back(line[at++]);
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

Utf8Arguments utf8_arguments(int argc, const wchar_t* const* argv) {
  Utf8Arguments arguments;
  for (int i = 0; i < argc; ++i) arguments.texts.push_back(to_utf8(argv[i]));
  // Pointers are taken only once all texts are in place, since a growing vector moves its strings.
  for (auto& text : arguments.texts) arguments.argv.push_back(text.data());
  arguments.argv.push_back(nullptr);
  return arguments;
}

}  // namespace tesselyn::platform::windows
