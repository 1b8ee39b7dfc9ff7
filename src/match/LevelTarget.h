#pragma once
// The goal of a level: progress from 0 up, a description in the player's
// language, the text and icon the HUD shows, and the board events it counts.
#include <string>

#include "core/JellyType.h"

class CellObject;
class JellyObject;

class LevelTarget {
 public:
  virtual ~LevelTarget() = default;
  virtual std::string getDescription() const = 0;
  virtual float getProgress() const = 0;
  virtual std::string getProgressText() const = 0;
  virtual void onLevelGenerated() {}
  virtual void onMarkRemoved(CellObject*) {}
  virtual void onTargetPush() {}
  virtual void onJellyRemoved(JellyObject*) {}
  virtual void onBlockRemoved() {}
  virtual JellyType getExactJellyType(int column, float row) { return JELLY_NONE; }

  bool isComplete() const { return getProgress() >= COMPLETE; }
  bool isPlayOn() const { return playOn; }
  const std::string& getIcon() const { return icon; }
  void setStars(int s1, int s2, int s3) {
    star1 = s1;
    star2 = s2;
    star3 = s3;
  }

  static constexpr double COMPLETE = 0.9999999999;

  bool playOn = false;
  std::string icon;
  int star1 = 0;
  int star2 = 0;
  int star3 = 0;

 protected:
  // "c/t" with c limited to 0..t.
  static std::string countText(int count, int total);
};
