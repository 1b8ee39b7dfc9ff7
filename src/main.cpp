// The game program: reads the options, applies the ones that configure
// services, and runs the frame loop (windowed or headless).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bridge/BuildSettings.h"
#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/app/GameEntry.h"
#include "engine/app/InputScript.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GLRenderBackend.h"

// Returns 0 after printing the help, 2 for a refused option value, and otherwise the status of the
// run. The values are checked before the Application is built, so a refusal ends the program with
// no game to shut down.
int main(int argc, char** argv) {
  engine::CommandLineOptions options;
  std::string error;
  // argv[0] may be missing or null, so the help text needs a name to fall back on.
  const std::string program = argc > 0 && argv[0] ? argv[0] : "gummyrace";
  switch (engine::parseCommandLine(argc, argv, options, error)) {
    case engine::CommandLineResult::HELP:
      std::fputs(engine::commandLineHelp(program).c_str(), stdout);
      return 0;
    case engine::CommandLineResult::ERROR:
      std::fprintf(stderr, "gummyrace: %s\nTry '%s --help' for the list of options.\n", error.c_str(), program.c_str());
      return 2;
    case engine::CommandLineResult::OK:
      break;
  }
  if (!options.scriptFile.empty()) {  // a bad script is a bad value: say so before anything starts
    // A trial load only: this object is dropped at the end of the block, while the path stays in
    // the options passed to the application.
    engine::InputScript script;
    if (!script.loadFile(options.scriptFile, error)) {
      std::fprintf(stderr, "gummyrace: %s\n", error.c_str());
      return 2;
    }
  }

  if (!options.serverUrl.empty()) {
    std::string problem;
    // An empty result means the address was refused, with the reason in problem.
    if (BuildSettings::acceptedServerUrl(options.serverUrl, problem).empty()) {
      std::fprintf(stderr, "gummyrace: --server '%s': %s\n", options.serverUrl.c_str(), problem.c_str());
      return 2;
    }
    BuildSettings::setServerUrl(options.serverUrl);
  }
  if (!options.lang.empty()) engine::Device::setLanguageOverride(options.lang);
  if (!options.dataDir.empty()) {
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    // The directory has to exist before it is made the writable path. Without the option the
    // default path stays in use.
    if (!fu->createDirectory(options.dataDir)) {
      std::fprintf(stderr, "gummyrace: --data-dir '%s' cannot be created\n", options.dataDir.c_str());
      return 2;
    }
    fu->setWritablePath(options.dataDir);
  }

  GR_LOG("Gummy Race (version code %d, channel %s)", BuildSettings::versionCode(), BuildSettings::channel().c_str());
  engine::Application app(options);
  // Passes a factory, so the backend is created when the application asks for it and not here.
  app.setRenderBackendFactory([] { return engine::gl::createRenderBackend(); });
  engine::gameConfigure(app);
  // The status is kept in a variable because the store still has to be closed before main returns.
  const int status = engine::runOnPlatform(app);
  // The store is checkpointed and closed: its file alone holds the record.
  engine::UserDefault::destroyInstance();
  return status;
}
