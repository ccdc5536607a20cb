#include "platform/linux/desktop_entry.h"

#include "base/utf8_lossy.h"

namespace tesselyn {

std::optional<std::string> desktop_exec_argument(std::string_view path) {
  std::string out = "\"";
  for (char c : utf8_lossy(path)) {
    switch (c) {
      // Escaped once for the quoting rule, and that backslash once more for the string rule.
      case '"': case '`': case '$': out += "\\\\"; out += c; break;
      case '\\': out += "\\\\\\\\"; break;
      case '%': out += "%%"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
        out += c;
    }
  }
  return out + "\"";
}

std::optional<std::string> desktop_entry_exec(std::string_view entry) {
  while (!entry.empty()) {
    std::size_t end = entry.find('\n');
    std::string_view line = entry.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("Exec=")) return std::string(line.substr(5));
    if (end == std::string_view::npos) break;
    entry.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::string desktop_exec_program(std::string_view exec) {
  // The string rule first: \s \n \t \r \\ stand for one character each.
  std::string value;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] != '\\' || i + 1 == exec.size()) {
      value += exec[i];
      continue;
    }
    switch (exec[++i]) {
      case 's': value += ' '; break;
      case 'n': value += '\n'; break;
      case 't': value += '\t'; break;
      case 'r': value += '\r'; break;
      case '\\': value += '\\'; break;
      default: value += '\\'; value += exec[i];
    }
  }
  // Then the quoting rule, for the first argument only.
  std::string arg;
  std::size_t i = 0;
  if (!value.empty() && value[0] == '"') {
    for (i = 1; i < value.size() && value[i] != '"'; ++i) {
      if (value[i] == '\\' && i + 1 < value.size() && std::string_view("\"`$\\").find(value[i + 1]) != std::string_view::npos)
        ++i;
      arg += value[i];
    }
  } else {
    arg = value.substr(0, value.find(' '));
  }
  // Last the field codes: "%%" is a literal percent sign.
  std::string program;
  for (std::size_t k = 0; k < arg.size(); ++k) {
    program += arg[k];
    if (arg[k] == '%' && k + 1 < arg.size() && arg[k + 1] == '%') ++k;
  }
  return program;
}

}  // namespace tesselyn
