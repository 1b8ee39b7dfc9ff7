// Input scripts are files a user hands to --script; reading one and playing
// it out must never crash, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::InputScript script;
  std::string error;
  if (!script.parse(std::string(reinterpret_cast<const char*>(data), size), error)) return 0;
  const double end = script.getEndTime();
  size_t taken = script.takeDue(end / 2).size();
  taken += script.takeDue(end).size();
  return taken != script.getCommands().size() || !script.isFinished() ? 1 : 0;
}
