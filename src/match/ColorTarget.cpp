#include "match/ColorTarget.h"

#include "core/Util.h"
#include "match/CellObject.h"
#include "match/JellyObject.h"
#include "match/MatchSupport.h"
#include "match/TargetingAniPool.h"

namespace {
std::string colourWord(JellyType t) { return Util::jellyTypeToStr(t, true); }
}  // namespace

ColorTarget::ColorTarget(int a, JellyType c) : amount(a), color(c) { icon = JellyObject::getJellySpriteFrameName(c); }

std::string ColorTarget::getDescription() const {
  const std::string n = std::to_string(amount);
  if (matchIsChinese()) return "消除" + n + "个" + colourWord(color) + "色汽车!";
  return "remove " + n + " " + colourWord(color) + " cars!";
}

float ColorTarget::getProgress() const {
  // An amount of 0 or less (a broken level entry) asks for nothing: a quotient
  // by it would be NaN and neither win nor lose the level.
  if (amount <= 0) return 1.0f;
  return static_cast<float>(collected) / static_cast<float>(amount);
}

std::string ColorTarget::getProgressText() const { return countText(collected, amount); }

void ColorTarget::onJellyRemoved(JellyObject* jelly) {
  if (!jelly || jelly->getType() != color) return;
  engine::Vec2 from = jelly->getCell() ? jelly->getCell()->getPosInStage() : jelly->getBodyPosition();
  TargetingAniPool::getInstance()->getObject(
      from, icon, [this] { ++collected; }, 0.4f);
}
