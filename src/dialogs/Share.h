// Sharing the game through the social SDK's share board: the localized text
// and title, the share picture and the share page's address with the publish
// channel. A share that succeeds shows a toast, as does a link put on the
// clipboard instead (or one that could not be); a target chosen counts for the
// share task and runs `onShared`.
#pragma once
#include <functional>

namespace Share {
void open(std::function<void()> onShared);
}  // namespace Share
