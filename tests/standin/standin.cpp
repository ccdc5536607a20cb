// A stand-in for the Tesselyn daemon, compiled so that /proc names it as its own executable.
//
//   tesselyn-standin version                 prints the version text and exits 0
//   tesselyn-standin agent [options]         serves the three native endpoints on 127.0.0.1
//
// Every option can also come from the environment, because supervision starts it with the
// single argument "agent": --port N (TESSELYN_STANDIN_PORT, 0 picks a free one), --port-file F
// (_PORT_FILE, written once listening), --daemon-version V (_VERSION), --version-text T
// (_VERSION_TEXT, what `version` prints; default V and a line feed), --token T (_TOKEN, written
// to $HOME/.tesselyn/control-token), --log-dir D (_LOG_DIR, one file per request holding its
// raw head and body), --shutdown accept|refuse|ignore (_SHUTDOWN), --hang (_HANG=1, reads
// requests and never answers), --delay-ms N (_DELAY_MS, before every answer).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

// Plays a small HTTP daemon whose behaviour is set by options. main merges the environment and the
// command line into one map, then either prints a version or hands the map to run_agent, which
// writes the token, listens, publishes its port and gives each connection a detached thread. Such
// a thread runs serve: read the request, log it, perhaps hang or wait, then answer by method and
// path. The threads share the options, which are no longer changed by then, and the request
// counter, which is atomic.
struct Options {
  std::map<std::string, std::string> values;

  // The fallback is for a missing name only: an option set to empty text comes back empty.
  std::string get(const std::string& name, const std::string& fallback = "") const {
    auto found = values.find(name);
    return found == values.end() ? fallback : found->second;
  }
};

// Drops the two dashes, raises the letters and turns dashes into underscores: --port-file becomes
// TESSELYN_STANDIN_PORT_FILE. The flag must have at least two characters, or substr throws.
std::string env_name(std::string flag) {
  std::string name = "TESSELYN_STANDIN_";
  for (char c : flag.substr(2)) name += c == '-' ? '_' : static_cast<char>(std::toupper(c));
  if (name == "TESSELYN_STANDIN_DAEMON_VERSION") return "TESSELYN_STANDIN_VERSION";
  return name;
}

// The environment is read first, so the command line overrides it. A repeated flag keeps its last
// value, which lets a test append its own --port after the --port 0 that StandinProcess passes.
Options read_options(int argc, char** argv) {
  Options options;
  for (const char* flag : {"--port", "--port-file", "--daemon-version", "--version-text", "--token", "--log-dir",
                           "--shutdown", "--hang", "--delay-ms"}) {
    if (const char* value = std::getenv(env_name(flag).c_str())) options.values[flag] = value;
  }
  // Starts at 2 because argv[1] is the command.
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--hang") {
      options.values[flag] = "1";
    } else if (i + 1 < argc) {
      options.values[flag] = argv[++i];
    }
  }
  return options;
}

// The stream is a temporary, closed at the end of its statement, so the bytes are written out
// before a caller goes on to rename the file.
void write_whole(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct Request {
  std::string raw;
  std::string method;
  std::string path;
  std::string authorization;
};

std::string lower(std::string text) {
  // The cast keeps bytes above 127 from reaching tolower as negative numbers, which is undefined.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Reads one request: the head up to the blank line, then Content-Length bytes of body.
bool read_request(int fd, Request& request) {
  char buffer[4096];
  std::size_t head_end = std::string::npos;
  while (head_end == std::string::npos) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    request.raw.append(buffer, static_cast<std::size_t>(n));
    // Searches all that has arrived, since the blank line may be split between two reads.
    head_end = request.raw.find("\r\n\r\n");
  }
  const std::string head = request.raw.substr(0, head_end);
  std::size_t length = 0;
  std::size_t line_start = head.find("\r\n");
  const std::string first_line = head.substr(0, line_start);
  request.method = first_line.substr(0, first_line.find(' '));
  const std::size_t path_start = first_line.find(' ') + 1;
  // In "POST /api/shutdown HTTP/1.1" the first space is at 4, so the path starts at 5 and runs 13
  // characters to the space at 18.
  request.path = first_line.substr(path_start, first_line.find(' ', path_start) - path_start);
  // line_start stands on the line break before a header, hence the steps of 2. The last header has
  // no break after it, so next becomes npos and ends the loop.
  while (line_start != std::string::npos && line_start < head.size()) {
    const std::size_t next = head.find("\r\n", line_start + 2);
    const std::string line = head.substr(line_start + 2, next == std::string::npos ? std::string::npos : next - line_start - 2);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      const std::string name = lower(line.substr(0, colon));
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      if (name == "content-length") length = std::stoul(value);
      if (name == "authorization") request.authorization = value;
    }
    line_start = next;
  }
  // The 4 is the blank line's own length. Body bytes that came along with the head already count:
  // a head of 100 and a body of 20 need 124 in all.
  while (request.raw.size() < head_end + 4 + length) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    request.raw.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

void answer(int fd, int status, const std::string& reason, const std::string& body) {
  const std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nConnection: close\r\n\r\n" + body;
  std::size_t sent = 0;
  while (sent < text.size()) {
    // A write may take only part of the text, so the rest is sent from where it stopped.
    const ssize_t n = write(fd, text.data() + sent, text.size() - sent);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

std::atomic<int> request_count{0};

// Owns the connection and closes it on each path that returns. The options are a reference to
// main's, which outlive the thread.
void serve(int fd, const Options& options) {
  Request request;
  if (!read_request(fd, request)) {
    close(fd);
    return;
  }
  const std::string log_dir = options.get("--log-dir");
  if (!log_dir.empty()) {
    char name[32];
    // Padded to four digits so that sorting by name gives the order of the numbers, on which
    // StandinProcess::requests relies.
    std::snprintf(name, sizeof name, "request-%04d.http", ++request_count);
    // Logged before the hang, the delay and the answer: a client that has its answer can count on
    // the file, and a request left hanging is recorded too.
    write_whole(std::filesystem::path(log_dir) / name, request.raw);
  }
  if (options.get("--hang") == "1") {
    // Keeps the connection open, so the client sees neither an answer nor a close.
    for (;;) pause();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(options.get("--delay-ms", "0"))));

  const bool authorized = request.authorization == "Bearer " + options.get("--token", "standin-token");
  if (request.method == "GET" && request.path == "/api/status") {
    answer(fd, 200, "OK", "{\"daemonVersion\":\"" + options.get("--daemon-version", "0.0.0") + "\",\"node\":{\"id\":1}}");
  } else if (request.method == "POST" && request.path == "/api/sessions/terminate-all") {
    authorized ? answer(fd, 200, "OK", "{\"terminated\":0}") : answer(fd, 401, "Unauthorized", "{}");
  } else if (request.method == "POST" && request.path == "/api/shutdown") {
    const std::string mode = options.get("--shutdown", "accept");
    if (!authorized) {
      answer(fd, 401, "Unauthorized", "{}");
    } else if (mode == "refuse") {
      answer(fd, 403, "Forbidden", "{\"error\":\"sessions are running\"}");
    } else {
      answer(fd, 202, "Accepted", "{}");
      // With "ignore" the request is accepted just the same, but the process goes on running.
      if (mode == "accept") {
        close(fd);
        // Ends the whole process from this thread at once, without running destructors that other
        // threads might still depend on. The answer has been written by then.
        std::_Exit(0);
      }
    }
  } else {
    answer(fd, 404, "Not Found", "{}");
  }
  close(fd);
}

int run_agent(const Options& options) {
  const char* home = std::getenv("HOME");
  // Written before listening starts, so whoever can connect also finds the token. Without a HOME
  // no token file is made.
  if (home && *home) {
    write_whole(std::filesystem::path(home) / ".tesselyn" / "control-token", options.get("--token", "standin-token") + "\n");
  }
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  // Lets a new daemon take over a port whose old connections are still winding down.
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(options.get("--port", "36121"))));
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 64) != 0) {
    std::perror("tesselyn-standin: listen");
    return 1;
  }
  socklen_t size = sizeof address;
  // Port 0 asks the system for a free port; this reads back the one it chose.
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  const std::string port_file = options.get("--port-file");
  if (!port_file.empty()) {
    // Written beside and renamed, so a reader never sees half a number.
    write_whole(port_file + ".partial", std::to_string(ntohs(address.sin_port)));
    std::filesystem::rename(port_file + ".partial", port_file);
  }
  for (;;) {
    const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // One thread for each connection keeps a hanging or delayed request from holding up the
    // others. cref is needed because thread copies its arguments otherwise.
    std::thread(serve, fd, std::cref(options)).detach();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  const Options options = read_options(argc, argv);
  if (command == "version") {
    const std::string text = options.get("--version-text", options.get("--daemon-version", "0.0.0") + "\n");
    // Writes the text as given and adds no line feed, so a test controls the exact output.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (command == "agent") return run_agent(options);
  std::fprintf(stderr, "usage: tesselyn-standin agent|version [options]\n");
  return 2;
}
