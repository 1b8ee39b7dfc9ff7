#pragma once
// One square of the board: what it holds (a jelly, a block with hit points, a
// net, mud, a hole) and its countdowns (clear, crack, temporary block, colour
// change). Cells are made once and reset between levels; the block and mud
// sprites they show are made with the cell and reused (a cell of a match
// without looks has none, and keeps only whether its block would show).
#include <cstdint>

#include "core/JellyType.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Sprite;
}
class JellyObject;

class CellObject {
 public:
  static constexpr int BASE_SCORE = 100;

  CellObject(int x, int y, bool looks = true);
  ~CellObject();
  CellObject(const CellObject&) = delete;
  CellObject& operator=(const CellObject&) = delete;

  void reset();
  void update(float dt);
  // Nothing of it changes with time but its jelly's idle time: no countdown
  // runs and its jelly (if any) stands still with nothing to show.
  bool isIdle() const;
  // The board keeps a word with one bit per cell (x * 8 + y) for the cells
  // that may not be idle; a cell sets its bit whenever it or its jelly is
  // set going. Without a word (a cell on its own) nothing is kept.
  void setWakeWord(uint64_t* word) { _wakeWord = word; }
  void wake() {
    if (_wakeWord) *_wakeWord |= _wakeBit;
  }
  // Seconds until the next of its countdowns (or its jelly's move) ends;
  // infinity when none runs. `clear`: until its clear, infinity when none is pending.
  float timeToNextEvent(float& clear) const;

  void setJellyObject(JellyObject* jelly);
  JellyObject* getJellyObject() const { return jelly; }

  bool isBlock() const { return block || tempBlock; }
  void setTempBlock(bool on, float seconds);
  void setBlock(int hp, bool net, bool hidden);
  void setMark(int layers);

  void prepareToClear(float delay, bool spread);
  void prepareToChangeType(float seconds, JellyType type);
  void changeJellyType(JellyType type);
  void tryPlayScoreAnimation();

  void _clearCell(bool spread);
  void _removeBlock();
  void _emitBlockCrashParticle();

  engine::Vec2 getPosInStage() const;
  bool hasBlockSprite() const;

  // Fields, in record order.
  const int x;
  const int y;
  bool block = false;
  bool tempBlock = false;
  int mark = 0;
  int hp = 0;
  JellyType netColor = JELLY_NONE;
  JellyObject* jelly = nullptr;
  engine::RefPtr<engine::Sprite> blockSprite;
  engine::RefPtr<engine::Sprite> markSprite;
  float clearTimer = -1.0f;
  uint32_t clearStamp = 0;
  bool spreadOnClear = false;
  int pendingScore = 0;
  float crackTimer = -1.0f;
  float tempBlockTimer = -1.0f;
  float lastHitMove = -1.0f;
  float changeTimer = -1.0f;
  JellyType nextType = JELLY_NONE;

  // Objects of this kind made so far (debug check that play makes none).
  static int createdCount();

 private:
  bool _looks;
  uint64_t* _wakeWord = nullptr;
  uint64_t _wakeBit = 0;
  // The block is on the board as a picture (its sprite is shown, or would be).
  bool _blockShown = false;
};
