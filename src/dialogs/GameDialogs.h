// The game's concrete dialogs, registered under their ids.
#pragma once

class DialogManager;

namespace GameDialogs {
// Ids 1-3, 13, 15, 16 and 20 belong to dialogs not built yet; show() of them answers null.
void registerAll(DialogManager& manager);
}  // namespace GameDialogs
