// Starts the real gummyrace-server program for a test: its own folder under
// /tmp (database, configuration, log), 127.0.0.1 and a free port, and waits
// until it listens. Client-side tests include this too:
//
//   grtest::ServerProcess server;             // GR_SERVER_BINARY unless told otherwise
//   ASSERT_TRUE(server.start()) << server.log();
//   BuildSettings::setServerUrl(server.url()); // "http://127.0.0.1:PORT"
//   ...
//   server.restart();                          // same port, same database
//
// Their target needs GR_SERVER_BINARY="$<TARGET_FILE:gummyrace-server>" and
// add_dependencies(<target> gummyrace-server).
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace grtest {

class ServerProcess {
 public:
  struct Settings {
#ifdef GR_SERVER_BINARY
    std::string binary = GR_SERVER_BINARY;
#else
    std::string binary;
#endif
    // Written to config.json in the server's folder and passed as --config
    // when not empty. Tests keep logins fast with {"passwordIterations":1000}.
    std::string configJson = R"({"passwordIterations":1000})";
    std::string contentDir;                                        // --content; the build's res/ when empty
    std::string dbPath;                                            // --db; server.db in the server's folder when empty
    std::vector<std::pair<std::string, std::string>> environment;  // set for the server only
    std::vector<std::string> extraArguments;
  };

  ServerProcess() : ServerProcess(Settings()) {}
  explicit ServerProcess(Settings settings) : _settings(std::move(settings)) {
    char tmpl[] = "/tmp/gr_server_XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    _dir = made ? std::string(made) + "/" : std::string("/tmp/");
    if (_settings.dbPath.empty()) _settings.dbPath = _dir + "server.db";
  }
  ~ServerProcess() {
    stop();
    std::error_code ec;
    if (_dir != "/tmp/") std::filesystem::remove_all(_dir, ec);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Launches the server and waits (up to 30 s) until it listens. The first
  // start takes any free port; a restart takes the same one again.
  bool start() {
    if (_pid > 0) return true;
    // The test's clients write to sockets the server may close early (an
    // oversized body is refused before it is read); a write there must fail
    // with EPIPE, not end the test process.
    ::signal(SIGPIPE, SIG_IGN);
    if (!_settings.configJson.empty()) std::ofstream(_dir + "config.json") << _settings.configJson;
    std::vector<std::string> args = {_settings.binary, "--listen", "127.0.0.1:" + std::to_string(_port), "--db",
                                     _settings.dbPath};
    if (!_settings.configJson.empty()) args.insert(args.end(), {"--config", _dir + "config.json"});
    if (!_settings.contentDir.empty()) args.insert(args.end(), {"--content", _settings.contentDir});
    args.insert(args.end(), _settings.extraArguments.begin(), _settings.extraArguments.end());
    const size_t logStart = log().size();

    // Everything the child needs is made before fork(): between fork() and
    // exec() a child of a threaded test may only make plain system calls.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const auto& o : _settings.environment) replaced = replaced || entry.rfind(o.first + "=", 0) == 0;
      if (!replaced) env.push_back(entry);
    }
    for (const auto& o : _settings.environment) env.push_back(o.first + "=" + o.second);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    const int out = ::open((_dir + "server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) return false;

    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(out);
      return false;
    }
    if (pid == 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out);
    _pid = pid;
    const std::string marker = "listening on http://127.0.0.1:";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string text = log().substr(logStart);
      const size_t at = text.find(marker);
      if (at != std::string::npos) {
        _port = std::atoi(text.c_str() + at + marker.size());
        if (_port > 0) return true;
      }
      int status = 0;
      if (::waitpid(_pid, &status, WNOHANG) == _pid) {
        _pid = -1;
        _exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop();
    return false;
  }

  // Asks the server to stop (SIGTERM) and waits for it (SIGKILL after 20 s).
  // True when it stopped by itself with status 0.
  bool stop() {
    if (_pid <= 0) return _exitStatus == 0;
    ::kill(_pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pid_t done = 0;
    while ((done = ::waitpid(_pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
      ::kill(_pid, SIGKILL);
      ::waitpid(_pid, &status, 0);
      _exitStatus = -1;
    } else {
      _exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    _pid = -1;
    return _exitStatus == 0;
  }

  bool restart() {
    stop();
    return start();
  }

  bool running() const { return _pid > 0; }
  int port() const { return _port; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(_port); }
  const std::string& dir() const { return _dir; }  // ends with '/'
  const std::string& dbPath() const { return _settings.dbPath; }
  int exitStatus() const { return _exitStatus; }
  // Everything the server printed so far, over all its starts.
  std::string log() const {
    std::ifstream in(_dir + "server.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  Settings _settings;
  std::string _dir;
  pid_t _pid = -1;
  int _port = 0;
  int _exitStatus = 0;
};

}  // namespace grtest
