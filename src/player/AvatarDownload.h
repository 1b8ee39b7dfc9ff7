// Fetches a picture by address (the player's avatar) and hands it over as a
// texture. Plain GET through the engine's queued HTTP client, no signature.
#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace engine {
class Texture2D;
}

namespace AvatarDownload {
// `done` runs on the main thread with the decoded picture; nothing is called
// when the download fails, is empty or does not decode.
void downloadImage(const std::string& url,
                   std::function<void(engine::RefPtr<engine::Texture2D>)> done);
}  // namespace AvatarDownload
