/*
 * Runs one board square by countdowns that update advances. prepareToClear, prepareToChangeType
 * and setTempBlock only arm timers; the effects follow when these run out. A clear removes the
 * jelly, or just its shield or net, thins the mud and can crack blocks in the four neighbouring
 * cells through their own timers. Jellies come from JellyPool and go back to it, while removed
 * jellies, mud and shown blocks are reported to TaskAssist and the level target. Code that arms a
 * timer also calls wake, so the board knows the cell may not be idle.
 */
#include "match/CellObject.h"

#include <algorithm>
#include <limits>

#include "core/Random.h"
#include "core/Singleton.h"
#include "engine/scene/ParticleBurst.h"
#include "engine/scene/Sprite.h"
#include "items/TaskAssist.h"
#include "match/BonusSweepPool.h"
#include "match/ExplosionAnimationPool.h"
#include "match/GameLevel.h"
#include "match/JellyObject.h"
#include "match/JellyPool.h"
#include "match/Level.h"
#include "match/LevelTarget.h"
#include "match/MatchSupport.h"
#include "match/ScoreTextPool.h"

namespace {
int g_cellsCreated = 0;
}  // namespace

int CellObject::createdCount() { return g_cellsCreated; }

// Cell (2, 3) owns bit 2 * 8 + 3 = 19. A cell outside the 8 by 8 range gets an empty mask, which
// also keeps the shift within 64 bits.
CellObject::CellObject(int cx, int cy, bool looks)
    : x(cx), y(cy), _looks(looks), _wakeBit(cx >= 0 && cy >= 0 && cx < 8 && cy < 8 ? uint64_t{1} << (cx * 8 + cy) : 0) {
  ++g_cellsCreated;
  GameLevel::assertNotPlaying("CellObject");
  if (_looks) {
    blockSprite = engine::Sprite::createWithSpriteFrameName("cell_block1.png");
    blockSprite->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    markSprite = engine::Sprite::createWithSpriteFrameName("cell_dirt.png");
    markSprite->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
  }
  reset();
}

CellObject::~CellObject() = default;

void CellObject::reset() {
  wake();
  block = false;
  tempBlock = false;
  mark = 0;
  hp = 0;
  netColor = JELLY_NONE;
  clearStamp = 0;
  pendingScore = 0;
  nextType = JELLY_NONE;
  clearTimer = -1.0f;
  crackTimer = -1.0f;
  tempBlockTimer = -1.0f;
  lastHitMove = -1.0f;
  changeTimer = -1.0f;
  spreadOnClear = false;
  _blockShown = false;
  if (_looks) {
    detachNode(blockSprite.get());
    detachNode(markSprite.get());
  }
  if (jelly) {
    JellyObject* j = jelly;
    // The pointer is dropped first, so the cell does not point at the jelly while it is being
    // returned.
    jelly = nullptr;
    JellyPool::getInstance()->returnObject(j);
  }
}

engine::Vec2 CellObject::getPosInStage() const {
  return GameLevel::getInstance()->gridToStage(static_cast<float>(x), static_cast<float>(y));
}

// Answers from the flag and not from the sprite, so a match without looks gets the same result.
bool CellObject::hasBlockSprite() const { return _blockShown; }

// Only links the two. A former jelly is not given back to the pool here, so that has to happen
// before.
void CellObject::setJellyObject(JellyObject* j) {
  wake();
  jelly = j;
  if (j) j->setCell(this);
}

void CellObject::setTempBlock(bool on, float seconds) {
  wake();
  tempBlock = on;
  tempBlockTimer = seconds;
}

void CellObject::setBlock(int newHp, bool net, bool hidden) {
  GameLevel* gl = GameLevel::getInstance();
  wake();
  // Nets and stones both have hp 0; netColor tells them apart.
  hp = net ? 0 : newHp;
  block = true;
  if (net) {
    const Level* level = gl->getLevel();
    bool anyColour = !level;
    for (int t = 1; t <= 5 && !anyColour; ++t)
      anyColour = t < static_cast<int>(level->colors.size()) && level->colors[t];
    if (!anyColour) level = nullptr;  // no colour to draw from: take any rather than loop forever
    int color = 0;
    // A colour the level does not use is drawn again: with only 2 and 4 in use, 1, 3 and 5 are
    // thrown back.
    do {
      color = static_cast<int>(Random::lrand() % 5 + 1);
    } while (level && !(color < static_cast<int>(level->colors.size()) && level->colors[color]));
    netColor = JellyType(color);
    if (jelly) {
      // A jelly already here is replaced by the netted one.
      JellyObject* old = jelly;
      jelly = nullptr;
      JellyPool::getInstance()->returnObject(old);
    }
    JellyPool::getInstance()->getObject(this, getPosInStage(), netColor, 0.0f);
    if (jelly) {
      jelly->setMoving(false);
      jelly->setNet(true);
    }
  } else {
    netColor = JELLY_NONE;
    if (jelly) jelly->setNet(false);
  }
  // _blockShown also decides whether _removeBlock reports a removal, so hidden blocks and nets
  // break without being counted.
  if (!hidden && !net) {
    _blockShown = true;
    if (_looks) {
      const char* frame = hp == 0 ? "cell_stone.png" : (hp == 1 ? "cell_block1.png" : "cell_block2.png");
      blockSprite->setSpriteFrame(frame);
      blockSprite->setPosition(getPosInStage());
      if (!blockSprite->getParent()) gl->getLayer(MatchLayer::Piece)->addChild(blockSprite.get());
    }
  }
}

void CellObject::setMark(int layers) {
  // Also keeps setMark(0) on a cell without mud from being reported as a removal.
  if (layers == mark) return;
  mark = layers;
  if (mark < 1) {
    if (_looks) detachNode(markSprite.get());
    Singleton<TaskAssist>::getInstance()->notifyDirtCleared();
    if (LevelTarget* t = GameLevel::getInstance()->getTarget()) t->onMarkRemoved(this);
  } else if (_looks) {
    markSprite->setSpriteFrame(mark == 1 ? "cell_dirt.png" : "cell_dirt2.png");
    markSprite->setPosition(getPosInStage());
    if (!markSprite->getParent()) GameLevel::getInstance()->getLayer(MatchLayer::Mud)->addChild(markSprite.get());
  }
}

void CellObject::prepareToClear(float delay, bool spread) {
  wake();
  // A wish to spread sticks until the clear runs, and the earliest clear wins: with 0.3 s left, a
  // delay of 0.5 changes nothing else, while 0.1 shortens it. The delay must be above 0, as a
  // timer at 0 counts as stopped.
  spreadOnClear = spreadOnClear || spread;
  if (clearTimer > 0.0f && clearTimer <= delay) return;
  clearTimer = delay;
}

void CellObject::prepareToChangeType(float seconds, JellyType type) {
  if (!jelly || jelly->getType() != type) {
    wake();
    changeTimer = seconds;
    nextType = type;
  }
}

void CellObject::changeJellyType(JellyType type) {
  if (!jelly || jelly->getType() == type) return;
  // Read before the old jelly goes back to the pool; the new one takes these over, so that only
  // the type changes.
  const bool shielded = jelly->isShielded();
  const BonusType bonus = jelly->getBonusType();
  const bool net = jelly->hasNet();
  JellyObject* old = jelly;
  jelly = nullptr;
  JellyPool::getInstance()->returnObject(old);
  JellyObject* fresh = JellyPool::getInstance()->getObject(this, getPosInStage(), type, 0.0f);
  if (!fresh) return;
  fresh->playJellyIdleAnimation();
  fresh->setIsShielded(shielded);
  fresh->setBonusType(bonus);
  fresh->setNet(net);
}

void CellObject::tryPlayScoreAnimation() {
  if (pendingScore > 0) {
    ScoreTextPool::getInstance()->getObject(getPosInStage(), pendingScore);
    pendingScore = 0;
  }
}

float CellObject::timeToNextEvent(float& clear) const {
  float t = std::numeric_limits<float>::infinity();
  clear = clearTimer > 0.0f ? clearTimer : t;
  // Goes by the flag, because a temporary block is still on when its timer stands at 0; the other
  // countdowns run only while positive.
  if (tempBlock) t = std::max(0.0f, tempBlockTimer);
  t = std::min(t, clear);
  if (crackTimer > 0.0f) t = std::min(t, crackTimer);
  if (changeTimer > 0.0f) t = std::min(t, changeTimer);
  if (jelly) t = std::min(t, jelly->timeToNextEvent());
  return t;
}

bool CellObject::isIdle() const {
  return !tempBlock && !(clearTimer > 0.0f) && !(crackTimer > 0.0f) && !(changeTimer > 0.0f) &&
         (!jelly || jelly->isIdle());
}

void CellObject::update(float dt) {
  if (tempBlock) {
    tempBlockTimer -= dt;
    if (tempBlockTimer < 0.0f) setTempBlock(false, -1.0f);
  }
  if (clearTimer > 0.0f) {
    clearTimer -= dt;
    // Runs before the jelly's own update below, so a jelly removed in this frame is not updated
    // any more.
    if (clearTimer <= 0.0f) _clearCell(spreadOnClear);
  }
  if (crackTimer > 0.0f) {
    crackTimer -= dt;
    if (crackTimer <= 0.0f) {
      crackTimer = -1.0f;
      // Tested again, since the block may have gone while the crack was pending.
      if (block && hp > 0) _removeBlock();
    }
  }
  if (jelly) jelly->update(dt);
  if (changeTimer > 0.0f) {
    changeTimer -= dt;
    if (changeTimer <= 0.0f) {
      changeTimer = -1.0f;
      if (jelly) changeJellyType(nextType);
    }
  }
}

void CellObject::_clearCell(bool spread) {
  wake();
  GameLevel* gl = GameLevel::getInstance();
  bool cleared = false;
  bool absorbed = false;
  if (jelly) {
    const engine::Vec2 pos = getPosInStage();
    // A netted, avatar or shielded jelly survives the clear. Only the last branch removes one and
    // sets cleared.
    if (static_cast<int>(netColor) != 0) {
      ExplosionAnimationPool::getInstance()->getObject(pos);
    } else if (jelly->getType() == JELLY_AVATAR) {
      if (jelly->isShielded()) ExplosionAnimationPool::getInstance()->getObject(pos);
    } else if (jelly->isShielded()) {
      ExplosionAnimationPool::getInstance()->getObject(pos);
    } else {
      tryPlayScoreAnimation();
      if (jelly->getAwardBonusType() != BONUS_NONE)
        BonusSweepPool::getInstance()->getObject(jelly->getAwardBonusType(), jelly->getBodyPosition());
      ExplosionAnimationPool::getInstance()->getObject(pos);
      // The stamp tells TaskAssist which jellies belong to the same batch.
      Singleton<TaskAssist>::getInstance()->notifyJellyCleared(jelly->getType(), 1, static_cast<int>(clearStamp));
      // The target is told while the cell still holds the jelly, before the pool takes it back.
      if (LevelTarget* t = gl->getTarget()) t->onJellyRemoved(jelly);
      JellyObject* j = jelly;
      jelly = nullptr;
      JellyPool::getInstance()->returnObject(j);
      cleared = true;
    }
  }
  // A shield uses up the whole hit: block, net and mud stay as they are for the next one.
  if (jelly && jelly->isShielded()) {
    jelly->setIsShielded(false);
    absorbed = true;
  }
  if (cleared && mark > 0) setMark(mark - 1);
  spreadOnClear = false;

  if (block && hp > 0) {
    if (!absorbed) _removeBlock();
    // A cell that had a breakable block stops here and does not crack its neighbours.
    return;
  }
  if (!absorbed && block && static_cast<int>(netColor) != 0) _removeBlock();

  if (!spread) return;
  const int dx[4] = {1, -1, 0, 0};
  const int dy[4] = {0, 0, 1, -1};
  for (int i = 0; i < 4; ++i) {
    CellObject* n = gl->getCell(x + dx[i], y + dy[i]);
    // Stones and nets have hp 0, so a neighbour's clear does not crack them.
    if (!n || !n->block || n->hp <= 0) continue;
    n->wake();
    n->crackTimer = 0.01f;
    // The neighbour stays blocked for the longer of the two running times, or for 1.1 times the
    // kill delay when neither is running.
    float t = n->tempBlockTimer > tempBlockTimer ? n->tempBlockTimer : tempBlockTimer;
    if (!(t > 0.0f)) t = GameLevel::JELLY_KILL_DELAY * 1.1f;
    n->setTempBlock(true, t);
  }
}

void CellObject::_removeBlock() {
  GameLevel* gl = GameLevel::getInstance();
  const bool hadNet = static_cast<int>(netColor) != 0;
  if (!hadNet) {
    if (!(block && hp > 0)) return;
    // A block loses at most one hit point per move, however many clears reach it, so hp 2 takes
    // two moves. Nets skip this check.
    if (lastHitMove == static_cast<float>(gl->getMovesMade())) return;
  }
  const bool hadSprite = hasBlockSprite();
  lastHitMove = static_cast<float>(gl->getMovesMade());
  // A net starts at hp 0 and drops to -1, so it always goes in one hit through the branch below.
  --hp;
  if (hadNet) {
    netColor = JELLY_NONE;
    // Keeps the cell blocked for a moment after block itself turns false.
    setTempBlock(true, 0.15f);
  }
  if (hp <= 0) {
    if (hadNet) {
      if (jelly) jelly->setNet(false);
    } else {
      _emitBlockCrashParticle();
      _blockShown = false;
      if (_looks) detachNode(blockSprite.get());
    }
    block = false;
  }
  // Reached when a block drops from 2 to 1: it stays, with the weaker picture.
  if (hp == 1) {
    _emitBlockCrashParticle();
    if (_looks) blockSprite->setSpriteFrame("cell_block1.png");
  }
  // True only when a shown block has just broken, not when it merely lost a hit point.
  if (hadSprite && !hasBlockSprite()) {
    Singleton<TaskAssist>::getInstance()->notifyCrystalCleared();
    if (LevelTarget* t = gl->getTarget()) t->onBlockRemoved();
  }
}

void CellObject::_emitBlockCrashParticle() {
  // Without looks there is no blockSprite to take the position from.
  if (!_looks) return;
  matchPlaySound(MatchSound::CRACK);
  GameLevel::getInstance()->emitCrackBurst(blockSprite->getPosition());
}
