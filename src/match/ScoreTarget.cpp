#include "match/ScoreTarget.h"

#include "match/GameLevel.h"
#include "match/MatchSupport.h"

ScoreTarget::ScoreTarget(int a) : amount(a) {
  playOn = true;
  icon = "hud_star.png";
}

std::string ScoreTarget::getDescription() const {
  const std::string n = std::to_string(amount);
  if (matchIsChinese()) return "搜集" + n + "得分!";
  return "collect " + n + " scores!";
}

float ScoreTarget::getProgress() const {
  // An amount of 0 or less (a broken level entry) asks for nothing: a quotient
  // by it would be NaN and neither win nor lose the level.
  if (amount <= 0) return 1.0f;
  return static_cast<float>(GameLevel::getInstance()->getScore()) / static_cast<float>(amount);
}

std::string ScoreTarget::getProgressText() const {
  const float p = getProgress();
  int percent;
  if (p > 1.0f)
    percent = 100;
  else if (p < 0.0f)
    percent = 0;
  else
    percent = static_cast<int>(p * 100.0f);
  return std::to_string(percent) + "%";
}
