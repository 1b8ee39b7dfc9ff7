// The game program. The frame loop and the options arrive with the engine's
// platform layer; until then the program only reports its build settings.
#include <cstdio>

#include "app/BuildSettings.h"

int main(int argc, char** argv) {
  std::printf("Gummy Race (version code %d, channel %s)\n", BuildSettings::versionCode(),
              BuildSettings::channel().c_str());
  return 0;
}
