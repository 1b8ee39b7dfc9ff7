// The cached account password is read back from the settings store, where
// anything may have been left: a sealed value that does not authenticate
// opens to "", and whatever is sealed opens to itself.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "player/CredentialCipher.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::setLogLevel(engine::LogLevel::Silent);
  char dir[] = "/tmp/gr_fuzz_password_XXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  engine::FileUtils::getInstance()->setWritablePath(dir);
  if (CredentialCipher::seal("x").empty()) std::abort();  // makes the key
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string stored(reinterpret_cast<const char*>(data), size);
  const std::string opened = CredentialCipher::open(stored);
  if (!CredentialCipher::isSealed(stored) && opened != stored) std::abort();
  const std::string sealed = CredentialCipher::seal(stored);
  if (!stored.empty() && !CredentialCipher::isSealed(sealed)) std::abort();
  if (CredentialCipher::open(sealed) != stored) std::abort();
  return 0;
}
