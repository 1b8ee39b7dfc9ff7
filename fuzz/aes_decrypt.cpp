// Working copies of the content files are read back through aesDecrypt.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/Security.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::setLogLevel(engine::LogLevel::Silent);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  // As hexadecimal text.
  const std::string plain = Security::aesDecrypt(input);
  if (!plain.empty() && Security::aesDecrypt(Security::aesEncrypt(plain)) != plain) std::abort();

  // As raw cipher bytes.
  char* out = nullptr;
  int outLength = 0;
  if (Security::aesDecrypt(input.data(), static_cast<int>(input.size()), out, outLength)) {
    std::unique_ptr<char[]> owned(out);
    if (outLength < 0 || static_cast<size_t>(outLength) >= input.size()) std::abort();
  } else if (out != nullptr || outLength != 0) {
    std::abort();
  }

  // Any text survives the round trip.
  if (Security::aesDecrypt(Security::aesEncrypt(input)) != input) std::abort();
  return 0;
}
