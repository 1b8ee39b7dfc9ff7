/*
 * Holds the grid of cells and fills, drops, matches and advances the jellies in them. After init,
 * a level is set up by generateCells, then addJellys, then placeShields: jellies need to know the
 * blocks, and shields need the jellies. During play pushJellys closes gaps, addJellys with
 * `generated` refills from the top, and updateCells runs time and reports whether anything is
 * still going on. Without looks, idle cells are skipped by means of a bit mask, and their pieces
 * catch up later from a shared log of frame times.
 */
#include "match/MatchBoard.h"

#include <algorithm>
#include <limits>

#include "core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "match/CellObject.h"
#include "match/JellyObject.h"
#include "match/JellyPool.h"
#include "match/LevelTarget.h"

// Only the cells are deleted here; the jellies in them belong to JellyPool.
MatchBoard::~MatchBoard() {
  for (auto& col : _cells)
    for (CellObject* c : col) delete c;
}

void MatchBoard::init(engine::Vec2 visibleOrigin, engine::Size visibleSize, bool looks) {
  _visibleOrigin = visibleOrigin;
  // The cast drops any fraction, so cells measure whole units and the grid may end slightly short
  // of the right margin.
  _cellSize = static_cast<int>((visibleSize.width - 2.0f * OFFSET_X) / W);
  _cells.assign(W, std::vector<CellObject*>(H, nullptr));
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) {
      _cells[x][y] = new CellObject(x, y, looks);
      _cells[x][y]->setWakeWord(&_awake);
      // x * H + y is also the cell's bit number in `_awake` and `_idleEmpty`, so all three have to
      // keep this order.
      _flat[x * H + y] = _cells[x][y];
    }
  // Every cell starts awake, so the first updateCells visits each one and finds out which are
  // idle.
  _awake = ~uint64_t{0};
  _skipIdle = !looks;
  // Pieces keep a pointer to this vector and an index into it, not to its elements, so it may
  // reallocate when it grows past 4096.
  if (_skipIdle) _frames.reserve(4096);
  if (!looks) return;
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) {
      auto tile = engine::Sprite::createWithSpriteFrameName("tile.png");
      tile->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
      tile->setPosition(gridToStage(static_cast<float>(x), static_cast<float>(y)));
      const engine::Size cs = tile->getContentSize();
      const float side = 0.98f * static_cast<float>(_cellSize);
      if (cs.width > 0) tile->setScaleX(side / cs.width);
      if (cs.height > 0) tile->setScaleY(side / cs.height);
      _tiles.push_back(tile);
    }
}

engine::Vec2 MatchBoard::gridToStage(float x, float y) const {
  const float s = static_cast<float>(_cellSize);
  return engine::Vec2{static_cast<float>(OFFSET_X) + (x + 0.5f) * s + _visibleOrigin.x,
                      static_cast<float>(OFFSET_Y) + (static_cast<float>(H) - y - 0.5f) * s + _visibleOrigin.y};
}

CellObject* MatchBoard::getCell(int x, int y) const {
  if (x < 0 || y < 0 || x >= W || y >= H || _cells.empty()) return nullptr;
  return _cells[x][y];
}

CellObject* MatchBoard::cellAt(engine::Vec2 p) const {
  const float s = static_cast<float>(_cellSize);
  if (s <= 0) return nullptr;
  const float fx = (p.x - OFFSET_X - _visibleOrigin.x) / s;
  const float fy = (p.y - OFFSET_Y - _visibleOrigin.y) / s;
  // Far off the board (or not a number): no cell, and no out-of-range cast.
  if (!(fx > -2.0f && fx < W + 1.0f && fy > -2.0f && fy < H + 1.0f)) return nullptr;
  const int col = static_cast<int>(fx);
  // Turns the upward stage axis into rows from the top: fy = 0.3 gives row 7, fy = 7.9 gives row
  // 0.
  const int row = 7 - static_cast<int>(fy);
  if (col < 0 || row < 0 || col >= W || row >= H) return nullptr;
  return _cells[col][row];
}

// The layout runs column by column with two characters a cell, this one first and the jelly's
// second. With 8 rows, column 1, row 2 has its cell code at 2 * (8 + 2) = 20 and its jelly code at
// 21. Past the end of the text the code is 0.
int MatchBoard::cellCode(const std::string& layout, int x, int y) {
  const size_t i = static_cast<size_t>(2 * (x * H + y));
  return i < layout.size() ? layout[i] - '0' : 0;
}

int MatchBoard::jellyCode(const std::string& layout, int x, int y) {
  const size_t i = static_cast<size_t>(2 * (x * H + y) + 1);
  return i < layout.size() ? layout[i] - '0' : 0;
}

void MatchBoard::reset(engine::Node* tileLayer) {
  // This has to come before the log is cleared: a piece with idle frames still to add reads them
  // from `_frames` by index.
  forEachCell([](CellObject* c) { c->reset(); });
  _frames.clear();  // every jelly has left the board
  tileLayer->removeAllChildren();
}

// Code 8 falls to the default here, because a shield belongs to a jelly and there is none yet;
// placeShields handles it later.
void MatchBoard::generateCells(const std::string& layout) {
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) {
      CellObject* c = _cells[x][y];
      switch (cellCode(layout, x, y)) {
        case 1:
          c->setBlock(0, false, false);
          break;
        case 2:
          c->setBlock(1, false, false);
          break;
        case 3:
          c->setBlock(2, false, false);
          break;
        case 4:
          c->setBlock(0, true, false);
          break;
        case 5:
          c->setMark(1);
          break;
        case 6:
          c->setMark(2);
          break;
        case 7:
          c->setBlock(0, false, true);
          break;
        default:
          break;
      }
      // Applied after the switch, so jelly code 6 makes the cell a block whatever its cell code
      // asked for.
      if (jellyCode(layout, x, y) == 6) c->setBlock(0, true, false);
    }
}

void MatchBoard::generateTiles(const std::string& layout, engine::Node* tileLayer) {
  if (_tiles.empty()) return;
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y)
      if (cellCode(layout, x, y) != 7) tileLayer->addChild(_tiles[x * H + y]);
}

void MatchBoard::placeShields(const std::string& layout) {
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y)
      if (cellCode(layout, x, y) == 8 && _cells[x][y]->jelly) _cells[x][y]->jelly->setIsShielded(true);
}

// A refill (`generated`) fills each column from the top and stops at the first jelly or block. The
// first fill walks the whole column: cells above any obstacle get a jelly falling in from row -2,
// while cells below one get a jelly in place, and only where the layout names a type. With a block
// in row 3, rows 0-2 are filled from above and rows 4-7 by the layout alone.
int MatchBoard::addJellys(const std::string& layout, bool generated, float shieldRate, LevelTarget* target) {
  int added = 0;
  for (int x = 0; x < W; ++x) {
    bool covered = false;
    for (int y = 0; y < H; ++y) {
      CellObject* c = _cells[x][y];
      if (c->jelly || c->isBlock()) {
        if (generated) break;
        covered = true;
        continue;
      }
      const int code = generated ? 0 : jellyCode(layout, x, y);
      int entryRow = -2;
      if (covered) {
        if (code == 0) continue;
        entryRow = y;
      }
      JellyType type =
          generated ? (target ? target->getExactJellyType(x, static_cast<float>(y)) : JELLY_NONE) : JellyType(code);
      JellyObject* j = JellyPool::getInstance()->getObject(
          c, gridToStage(static_cast<float>(x), static_cast<float>(entryRow)), type, shieldRate);
      // The pool has nothing to give, so the cell stays empty and the count leaves it out.
      if (!j) continue;
      if (entryRow != y) j->moveTo(gridToStage(static_cast<float>(x), static_cast<float>(y)), false);
      c->setJellyObject(j);
      ++added;
    }
  }
  return added;
}

int MatchBoard::pushJellys() {
  int moved = 0;
  for (int x = 0; x < W; ++x) {
    // Going from the bottom up lets a hole move upwards within one pass: when row 7 takes the
    // jelly of row 6, row 6 is next in turn and takes that of row 5.
    for (int y = H - 1; y >= 0; --y) {
      CellObject* c = _flat[x * H + y];
      if (c->isBlock() || c->jelly) continue;
      for (int yy = y - 1; yy >= 0; --yy) {
        CellObject* above = _flat[x * H + yy];
        // A block or a cell still clearing holds back everything above it.
        if (above->isBlock() || above->clearTimer > 0.0f) break;
        if (!above->jelly || above->jelly->isMoving()) continue;
        JellyObject* j = above->jelly;
        j->moveTo(c->getPosInStage(), false);
        above->setJellyObject(nullptr);
        c->setJellyObject(j);
        ++moved;
        break;
      }
    }
  }
  // Second pass, for gaps under a block that nothing can reach from straight above. They take a
  // jelly from the row above in a neighbouring column, sliding linearly. `covered` ends at the
  // first jelly below the block, since gaps under that one are filled by the straight fall.
  for (int x = 0; x < W; ++x) {
    bool covered = false;
    for (int y = 0; y < H; ++y) {
      CellObject* c = _flat[x * H + y];
      if (c->isBlock()) {
        covered = true;
        continue;
      }
      if (c->jelly) {
        covered = false;
        continue;
      }
      if (!covered) continue;
      const double r = Random::lrandUniform();
      // The side tried first is random, so that slides do not favour one direction; the other side
      // is tried if the first has nothing to give. A jelly under a net stays where it is.
      const int order[2] = {r > 0.5 ? x + 1 : x - 1, r > 0.5 ? x - 1 : x + 1};
      for (int sx : order) {
        CellObject* src = getCell(sx, y - 1);
        if (!src || !src->jelly || src->netColor != JELLY_NONE || src->jelly->isMoving() || src->clearTimer > 0.0f ||
            src->isBlock())
          continue;
        JellyObject* j = src->jelly;
        j->moveTo(c->getPosInStage(), true);
        src->setJellyObject(nullptr);
        c->setJellyObject(j);
        ++moved;
        break;
      }
    }
  }
  return moved;
}

// The common gate for matching, swapping and changing type: a jelly counts only while it stands
// still and its cell is neither clearing nor changing. A null cell is allowed and gives false.
bool MatchBoard::isValidForMatch(const CellObject* cell) const {
  if (!cell || !cell->jelly) return false;
  return isPlayableJellyType(cell->jelly->getType()) && !cell->jelly->isMoving() && !(cell->clearTimer > 0.0f) &&
         !(cell->changeTimer > 0.0f);
}

// Breadth-first search for connected jellies of one type, diagonals included, with the start cell
// first in `out`. A negative limit collects the whole group, so `out` then needs room for W * H
// cells; a positive one stops the search as soon as that many are found.
int MatchBoard::matchZoneCount(int x, int y, int limit, CellObject** out) const {
  CellObject* start = getCell(x, y);
  if (!start || !isValidForMatch(start)) return 0;
  const JellyType type = start->jelly->getType();
  bool queued[W * H] = {};
  CellObject* queue[W * H];
  int head = 0, tail = 0, found = 0;
  queue[tail++] = start;
  queued[x * H + y] = true;
  while (head < tail) {
    CellObject* c = queue[head++];
    out[found++] = c;
    if (limit >= 0 && found >= limit) break;
    for (int j = 0; j < 9; ++j) {
      // j runs over the 3 x 3 block around the cell: j = 5 gives the step (+1, 0), and j = 4 is
      // the cell itself, already queued.
      const int nx = c->x + (j % 3) - 1;
      const int ny = c->y + (j / 3) - 1;
      CellObject* n = getCell(nx, ny);
      if (!n || queued[nx * H + ny] || !isValidForMatch(n) || n->jelly->getType() != type) continue;
      // Marked on entering the queue, not on leaving it, so a cell with several matching
      // neighbours enters once and the queue never outgrows W * H.
      queued[nx * H + ny] = true;
      queue[tail++] = n;
    }
  }
  return found;
}

std::vector<CellObject*> MatchBoard::matchZone(int x, int y, int limit) const {
  CellObject* buf[W * H];
  const int n = matchZoneCount(x, y, limit, buf);
  return std::vector<CellObject*>(buf, buf + n);
}

bool MatchBoard::hasPossibleChain() const {
  CellObject* buf[W * H];
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y)
      if (matchZoneCount(x, y, MIN_CHAIN, buf) == MIN_CHAIN) return true;
  return false;
}

// BONUS_NONE means the bonus previewed on the cell's jelly. Types other than row and column leave
// `out` empty. The group holds whole lines, including blocks and cells without a jelly, so callers
// have to check each cell.
void MatchBoard::fillBonusGroup(CellObject* cell, BonusType type, std::vector<CellObject*>& out) const {
  out.clear();
  BonusType t = type;
  if (t == BONUS_NONE) t = cell->jelly ? cell->jelly->getComboSelectBonusType() : BONUS_NONE;
  if (t == BONUS_ROW) {
    for (int x = 0; x < W; ++x) out.push_back(_cells[x][cell->y]);
  } else if (t == BONUS_COLUMN) {
    for (int y = 0; y < H; ++y) out.push_back(_cells[cell->x][y]);
  }
}

void MatchBoard::resetPreviewBonuses() {
  forEachCell([](CellObject* c) {
    if (c->jelly) c->jelly->setComboSelectBonusType(BONUS_NONE);
  });
}

void MatchBoard::shuffleColours() {
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) {
      // A delay is drawn for every cell, even one that cannot change, so a shuffle takes the same
      // number of delay draws whatever is on the board.
      const float delay = static_cast<float>(Random::lrandUniform());
      changeJellyTypeAtCell(_cells[x][y], delay, JELLY_NONE);
    }
}

bool MatchBoard::swapCells(CellObject* a, CellObject* b) {
  if (a == b || !isValidForMatch(a) || !isValidForMatch(b)) return false;
  // Both jellies are read before either cell is given its new one, as the first setJellyObject
  // replaces a->jelly.
  JellyObject* ja = a->jelly;
  JellyObject* jb = b->jelly;
  ja->moveTo(b->getPosInStage(), false);
  jb->moveTo(a->getPosInStage(), false);
  a->setJellyObject(jb);
  b->setJellyObject(ja);
  return true;
}

bool MatchBoard::changeJellyTypeAtCell(CellObject* cell, float delay, JellyType type) {
  if (!isValidForMatch(cell)) return false;
  cell->prepareToChangeType(delay, type);
  return true;
}

// Returns whether a visited cell has a moving jelly or is clearing or changing, and sets
// `anyEmpty` when an open cell has no jelly. With looks every cell is run each frame; without them
// only the awake ones are.
bool MatchBoard::updateCells(float dt, bool& anyEmpty) {
  bool busy = false;
  anyEmpty = false;
  if (_cells.empty()) return false;
  if (!_skipIdle) {
    for (CellObject* c : _flat) {
      c->update(dt);
      if (!c->jelly && !c->isBlock()) anyEmpty = true;
      if (!busy && ((c->jelly && c->jelly->isMoving()) || c->clearTimer > 0.0f || c->changeTimer > 0.0f)) busy = true;
    }
    return busy;
  }
  // The cells not idle, in board order. The word is read again after every
  // update: an update may set later cells going, which then run in this
  // frame, as they would visited one by one. This frame's time goes to the
  // log after the loop, so that cells idle throughout (and those set going
  // after their turn) count it, and a cell coming to rest now, which has it
  // already, is handed the log from after it.
  const size_t next = _frames.size();
  // A cell's `_idleEmpty` bit can be out of date once it wakes. Visited cells have been checked
  // afresh, so they are masked out of the test after the loop.
  uint64_t visited = 0;
  for (int i = 0; i < W * H; ++i) {
    // Clears the bits below i, so a cell whose turn has passed waits for the next frame even if it
    // was just set going. With bits 1, 2 and 4 set and i = 3, only bit 4 is left, and i jumps to
    // 4.
    const uint64_t rest = (_awake >> i) << i;
    if (!rest) break;
    i = __builtin_ctzll(rest);
    const uint64_t bit = uint64_t{1} << i;
    CellObject* c = _flat[i];
    visited |= bit;
    c->update(dt);
    const bool empty = !c->jelly && !c->isBlock();
    if (empty) anyEmpty = true;
    if (!busy && ((c->jelly && c->jelly->isMoving()) || c->clearTimer > 0.0f || c->changeTimer > 0.0f)) busy = true;
    if (c->isIdle()) {
      _awake &= ~bit;
      _idleEmpty = empty ? (_idleEmpty | bit) : (_idleEmpty & ~bit);
      if (c->jelly) c->jelly->passIdleFrames(&_frames, next + 1);
    }
  }
  // The idle cells passed over: as they came to rest.
  if (_idleEmpty & ~visited) anyEmpty = true;
  _frames.push_back(dt);
  return busy;
}

// Gives the shortest time any cell reports, with `clear` the minimum of their second values; both
// stay infinite when nothing is pending. `left &= left - 1` drops the lowest set bit each round.
// With looks all 64 bits are walked, so the board has to have exactly 64 cells.
float MatchBoard::timeToNextEvent(float& clear) const {
  float t = std::numeric_limits<float>::infinity();
  clear = t;
  if (_cells.empty()) return t;
  // An idle cell has nothing pending.
  for (uint64_t left = _skipIdle ? _awake : ~uint64_t{0}; left; left &= left - 1) {
    float cellClear;
    t = std::min(t, _flat[__builtin_ctzll(left)]->timeToNextEvent(cellClear));
    clear = std::min(clear, cellClear);
  }
  return t;
}

// Asks for more than updateCells' busy result: cracking cells, temporary blocks and jellies
// leaving the board also count as unrest.
bool MatchBoard::isStill() const {
  for (const auto& col : _cells)
    for (CellObject* c : col) {
      if (c->clearTimer > 0.0f || c->changeTimer > 0.0f || c->crackTimer > 0.0f || c->tempBlock) return false;
      if (c->jelly && (c->jelly->isMoving() || c->jelly->isLeaving())) return false;
    }
  return true;
}
