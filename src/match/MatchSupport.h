#pragma once
// Small helpers the match's files share: localized text and the language,
// the match's sounds by name, and taking a node off its parent.
#include <string>

namespace engine {
class Node;
}

// Sound names passed to matchPlaySound.
namespace MatchSound {
constexpr const char* JELLY_SELECTED = "jelly_selected";
constexpr const char* BUBBLE_BURST = "bubble_burst";
constexpr const char* BONUS_SWEEP = "bonus_sweep";
constexpr const char* BONUS_SET = "bonus_set";
constexpr const char* CRACK = "crack";
constexpr const char* TARGET_COLLECTED = "target_collected";
}  // namespace MatchSound

std::string matchText(const std::string& key);
bool matchIsChinese();
// Plays one of the MatchSound names; other names play nothing.
void matchPlaySound(const char* name);
// Takes a node off its parent without stopping its actions or timers: pieces and
// effects are detached and reattached all the time and keep their state.
void detachNode(engine::Node* node);
