// Every answer class's reader, fed arbitrary bytes as the body of an answer:
// the first byte picks the class, the rest is the body.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/AdConfigResponse.h"
#include "net/ApkVersionResponse.h"
#include "net/DownloadPlayerDataResponse.h"
#include "net/PreWxPayResponse.h"
#include "net/PwdLoginResponse.h"
#include "net/ResVersionResponse.h"
#include "net/SSOLoginResponse.h"
#include "net/UploadPlayerDataResponse.h"

namespace {
// Each call builds its own answer object, so nothing read from one body carries over to the next.
// isSuccess() is asked whatever deserialize made of the text.
template <class Answer>
void read(const std::string& body) {
  Answer answer;
  answer.deserialize(body);
  (void)answer.isSuccess();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The remainder maps each byte value to a reader: a first byte of 10 gives 10 % 8 = 2, the
  // player data download.
  switch (data[0] % 8) {
    case 0:
      read<SSOLoginResponse>(body);
      break;
    case 1:
      read<PwdLoginResponse>(body);
      break;
    case 2: {
      DownloadPlayerDataResponse answer;
      answer.deserialize(body);
      // This case skips read<> because it also exercises the getter that takes an argument: values
      // 0 to 6 are asked for whatever the body held.
      for (int c = 0; c <= 6; ++c) answer.getActiveCar(static_cast<JellyType>(c));
      break;
    }
    case 3:
      read<UploadPlayerDataResponse>(body);
      break;
    case 4:
      read<AdConfigResponse>(body);
      break;
    case 5:
      read<ResVersionResponse>(body);
      break;
    case 6:
      read<PreWxPayResponse>(body);
      break;
    default:
      read<ApkVersionResponse>(body);
      break;
  }
  return 0;
}
