/*
 * Drives GameLevel without a player: time goes in through _frame, touches go in through _send, and
 * progress is read back from the level's own queries. advance picks the length of one step, while
 * settle, waitForTouch and playToEnd repeat it until their condition holds or their time is used
 * up. playToEnd joins both sides by waiting for touches, taking a path from findChain and dragging
 * along it. The level is the shared GameLevel instance; elapsed time and the step count belong to
 * the driver.
 */
#include "match/MatchDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/Director.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "match/CellObject.h"
#include "match/GameLevel.h"
#include "match/JellyObject.h"

MatchDriver::MatchDriver(float frameTime, bool throughDirector)
    : _frameTime(frameTime), _throughDirector(throughDirector) {
  // _send clears this vector and adds one touch each time; clearing keeps the capacity, so touches
  // do not allocate.
  _touch.reserve(4);
}

int MatchDriver::provideStandInFrames(float side) {
  std::vector<std::string> names = {"tile.png",
                                    "cell_stone.png",
                                    "cell_block1.png",
                                    "cell_block2.png",
                                    "cell_dirt.png",
                                    "cell_dirt2.png",
                                    "cell_block_particle.png",
                                    "jelly_placeholder.png",
                                    "avatar.png",
                                    "bonus_marker.png",
                                    "bonus_select.png",
                                    "bonus_sweep.png",
                                    "bonus_indicator.png",
                                    "hud_progress_bar.png",
                                    "hud_score_bar_scale.png",
                                    "hud_progress_bar_scale.png",
                                    "hud_star.png",
                                    "hud_star_blank.png",
                                    "hud_target_base.png",
                                    "hud_btn_pause.png",
                                    "net.png",
                                    "shield.png"};
  char name[40];
  for (int t = 1; t <= 5; ++t) {
    std::snprintf(name, sizeof name, "select_circle_%d.png", t);
    names.emplace_back(name);
    for (int i = 0; i < 5; ++i) {
      std::snprintf(name, sizeof name, "chain_jelly%d_%d.png", t, i);
      names.emplace_back(name);
    }
  }
  for (int i = 1; i <= 4; ++i) {
    std::snprintf(name, sizeof name, "explosion%d.png", i);
    names.emplace_back(name);
  }
  engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
  static engine::RefPtr<engine::Texture2D> texture;
  const int px = static_cast<int>(side);
  // One texture, kept across calls, backs every frame added here. Four bytes of 255 per pixel make
  // it opaque white.
  if (!texture) {
    texture = engine::Texture2D::create();
    std::vector<unsigned char> pixels(static_cast<size_t>(px) * static_cast<size_t>(px) * 4, 255);
    texture->initWithRGBA(px, px, pixels.data());
  }
  int added = 0;
  for (const std::string& n : names) {
    if (cache->getSpriteFrameByName(n)) continue;
    auto frame = engine::SpriteFrame::createWithTexture(texture.get(), engine::Rect(0, 0, side, side));
    cache->addSpriteFrame(frame.get(), n);
    ++added;
  }
  return added;
}

void MatchDriver::_frame(float dt) {
  if (_throughDirector)
    engine::Director::getInstance()->mainLoop(dt);
  else
    GameLevel::getInstance()->frame(dt);
  // Both routes add the same dt here, so elapsed() measures match time, not the time the CPU took.
  _elapsed += dt;
  ++_steps;
}

void MatchDriver::step(int frames) {
  for (int i = 0; i < frames; ++i) _frame(_frameTime);
}

float MatchDriver::advance(float maxSeconds) {
  // Fixed frames ignore maxSeconds, so a caller's time limit can be overrun by part of a frame.
  if (_stepping == Stepping::Frames) {
    _frame(_frameTime);
    return _frameTime;
  }
  // A hair past the event, so that every countdown due then has run out
  // (some end below zero, others at it).
  constexpr float PAST = 1e-5f;
  // With an event 0.2 s away the step is 0.20001 s; if maxSeconds is 0.1, the next line cuts it to
  // 0.1 and the event stays pending.
  float dt = GameLevel::getInstance()->timeToNextEvent(_frameTime) + PAST;
  if (!(dt <= maxSeconds)) dt = maxSeconds;  // also when nothing is pending
  // A zero or negative limit still gives a small positive step, so the level is never handed a dt
  // of zero or less.
  if (!(dt > 0.0f)) dt = PAST;
  _frame(dt);
  return dt;
}

bool MatchDriver::settle(float maxSeconds) {
  GameLevel* gl = GameLevel::getInstance();
  const float end = _elapsed + maxSeconds;
  // One step is taken before the first check, so even a level already at rest moves on once.
  advance(end - _elapsed);
  while (_elapsed < end) {
    if (gl->isSettled()) return true;
    advance(end - _elapsed);
  }
  return gl->isSettled();
}

bool MatchDriver::waitForTouch(float maxSeconds) {
  GameLevel* gl = GameLevel::getInstance();
  const float end = _elapsed + maxSeconds;
  while (_elapsed < end) {
    if (gl->isTouchAllowed()) return true;
    // A finished match ends the wait at once instead of using up maxSeconds. Touches are asked
    // about first, so true wins if both hold.
    if (gl->isOver()) return false;
    advance(end - _elapsed);
  }
  return gl->isTouchAllowed();
}

engine::Vec2 MatchDriver::cellCentre(int x, int y) const {
  return GameLevel::getInstance()->gridToStage(static_cast<float>(x), static_cast<float>(y));
}

void MatchDriver::_send(int phase, int x, int y, int id) {
  _touch.clear();
  _touch.emplace_back(id, cellCentre(x, y));
  GameLevel* gl = GameLevel::getInstance();
  if (phase == 0)
    gl->touchesBegan(_touch);
  else if (phase == 1)
    gl->touchesMoved(_touch);
  else
    gl->touchesEnded(_touch);
}

void MatchDriver::press(int x, int y, int id) { _send(0, x, y, id); }

void MatchDriver::move(int x, int y, int id) { _send(1, x, y, id); }

void MatchDriver::release(int x, int y, int id) { _send(2, x, y, id); }

void MatchDriver::drag(const std::vector<std::pair<int, int>>& cells, int id) {
  if (cells.empty()) return;
  press(cells.front().first, cells.front().second, id);
  // Starts at 1 because the press covered the first cell. A path of one cell becomes a press and a
  // release with no move between them.
  for (size_t i = 1; i < cells.size(); ++i) move(cells[i].first, cells[i].second, id);
  release(cells.back().first, cells.back().second, id);
}

std::vector<std::pair<int, int>> MatchDriver::findChain(int maxLength) const {
  GameLevel* gl = GameLevel::getInstance();
  std::vector<std::pair<int, int>> best;
  bool seen[GameLevel::FIELD_W][GameLevel::FIELD_H] = {};
  for (int x = 0; x < GameLevel::FIELD_W; ++x)
    for (int y = 0; y < GameLevel::FIELD_H; ++y) {
      if (seen[x][y]) continue;
      // Depth-first walk through same-coloured neighbours: every step of the
      // walk is a legal chain step, backtracking aside, so follow one path.
      std::vector<std::pair<int, int>> path;
      // used belongs to one path and stops it crossing itself. seen lasts for the whole search and
      // only bars a cell from starting another walk; a later path may still pass through it.
      bool used[GameLevel::FIELD_W][GameLevel::FIELD_H] = {};
      CellObject* start = gl->getCell(x, y);
      if (!gl->_isValidForMatch(start)) continue;
      const JellyType type = start->jelly->getType();
      int cx = x, cy = y;
      path.emplace_back(cx, cy);
      used[cx][cy] = true;
      seen[cx][cy] = true;
      for (;;) {
        if (static_cast<int>(path.size()) >= maxLength) break;
        bool stepped = false;
        // j runs over the 3 x 3 block around the cell: j = 5 gives the offset (1, 0), and j = 4 is
        // the cell itself, which used rejects. The first match is taken, so lower rows are tried
        // before higher ones.
        for (int j = 0; j < 9 && !stepped; ++j) {
          const int nx = cx + (j % 3) - 1, ny = cy + (j / 3) - 1;
          CellObject* n = gl->getCell(nx, ny);
          // The null test has to come first: nx and ny can be -1 or past the edge, and used may be
          // indexed only once getCell has returned a cell.
          if (!n || used[nx][ny] || !gl->_isValidForMatch(n) || n->jelly->getType() != type) continue;
          used[nx][ny] = true;
          seen[nx][ny] = true;
          path.emplace_back(nx, ny);
          cx = nx;
          cy = ny;
          stepped = true;
        }
        if (!stepped) break;
      }
      // Strictly longer, so among paths of equal length the first found stays, which makes the
      // choice repeatable for the same board.
      if (path.size() > best.size()) best = path;
    }
  return best.size() >= static_cast<size_t>(GameLevel::MIN_MATCH_SIZE) ? best : std::vector<std::pair<int, int>>();
}

int MatchDriver::playToEnd(float maxSeconds) {
  GameLevel* gl = GameLevel::getInstance();
  const float end = _elapsed + maxSeconds;
  int moves = 0;
  while (_elapsed < end && !gl->hasWon() && !gl->hasLost()) {
    if (!gl->isTouchAllowed()) {
      advance(end - _elapsed);
      continue;
    }
    const auto chain = findChain();
    if (chain.empty()) {
      // No chain right now is not treated as the end; time moves on and the board is searched
      // again on the next pass.
      advance(end - _elapsed);
      continue;
    }
    drag(chain);
    ++moves;
    // Stepping after the release lets the level act on the chain before its state is asked for
    // again.
    advance(end - _elapsed);
  }
  return moves;
}
