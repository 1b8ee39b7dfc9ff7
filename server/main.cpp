// gummyrace-server: the development game server. Reads its options and
// configuration, opens the store, and serves until SIGINT or SIGTERM.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "Content.h"
#include "HttpFront.h"
#include "IdentityVerifier.h"
#include "Options.h"
#include "Service.h"
#include "SqliteStore.h"

using namespace grserver;

// Sets the server up in stages, each of which ends the process when it fails: status 2 for
// options, configuration or the content folder, status 1 for the database or the listening socket.
// The store, verifier and content folder go into the service, and the service goes into the front.
// All are locals, so the front is destroyed before what it was built on. The main thread stays in
// front.run() while a second thread waits for a signal and calls front.stop().
int main(int argc, char** argv) {
  const std::string program = argc > 0 && argv[0] ? argv[0] : "gummyrace-server";
  Options options;
  std::string error;
  switch (parseOptions(argc, argv, options, error)) {
    case OptionsResult::HELP:
      std::fputs(optionsHelp(program).c_str(), stdout);
      return 0;
    case OptionsResult::ERROR:
      std::fprintf(stderr, "gummyrace-server: %s\nTry '%s --help' for the list of options.\n", error.c_str(),
                   program.c_str());
      return 2;
    case OptionsResult::OK:
      break;
  }
  Config config;
  if (!loadConfig(options.configPath, config, error)) {
    std::fprintf(stderr, "gummyrace-server: %s; not starting.\n", error.c_str());
    return 2;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(options.contentDir, ec)) {
    std::fprintf(stderr, "gummyrace-server: --content '%s' is not a folder\n", options.contentDir.c_str());
    return 2;
  }
  const std::filesystem::path dbDir = std::filesystem::path(options.dbPath).parent_path();
  // A bare file name such as game.db has an empty parent path, so there is no folder to make.
  if (!dbDir.empty()) std::filesystem::create_directories(dbDir, ec);

  // SIGINT and SIGTERM are taken by one waiting thread rather than a handler,
  // so that stopping the server runs ordinary code.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads inherit the mask of the thread that starts them, so blocking comes before any are
  // started here. sigwait needs the signals blocked; otherwise their default action would end the
  // process.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the peer has closed would otherwise kill the process; now the write
  // fails with an error instead.
  signal(SIGPIPE, SIG_IGN);

  SqliteStore store;
  if (!store.open(options.dbPath, config.busyTimeoutMs, error)) {
    std::fprintf(stderr, "gummyrace-server: cannot open the database %s: %s\n", options.dbPath.c_str(), error.c_str());
    return 1;
  }
  DevIdentityVerifier verifier(config.identityKey);
  ContentFolder content(options.contentDir);
  Service service(store, verifier, content, config);
  std::mutex logMutex;
  HttpFront front(service, [&logMutex](const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  });
  const int port = front.bind(options.host, options.port);
  if (port < 0) {
    std::fprintf(stderr, "gummyrace-server: cannot listen on %s:%d\n", options.host.c_str(), options.port);
    return 1;
  }
  const bool v6 = options.host.find(':') != std::string::npos;
  std::printf("gummyrace-server: listening on http://%s%s%s:%d (database %s, content %s)\n", v6 ? "[" : "",
              options.host.c_str(), v6 ? "]" : "", port, options.dbPath.c_str(), content.dir().c_str());
  // Output to a pipe or file is buffered in blocks, so without the flush a waiting parent process
  // might not see this line.
  std::fflush(stdout);

  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    front.stop();
  });
  const bool served = front.run();
  // run() also ends when serving fails: wake the waiting thread to finish.
  kill(getpid(), SIGTERM);
  // After an ordinary stop the extra SIGTERM merely stays pending, being blocked, and the lines
  // below still run. Destroying a thread that was not joined would call std::terminate.
  stopper.join();
  std::printf("gummyrace-server: stopped\n");
  return served ? 0 : 1;
}
