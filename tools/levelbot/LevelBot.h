#pragma once
// The level bot: plays a level headless on the real match engine, many times,
// with a greedy policy that looks one move ahead at what the level's goal
// needs, and sums up how the plays went. Header-only so that both the bot
// program and the content tests use the same code.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "match/CellObject.h"
#include "match/GameLevel.h"
#include "match/JellyObject.h"
#include "match/Level.h"
#include "match/LevelTarget.h"
#include "match/MatchDriver.h"
#include "match/MatchSupport.h"
#include "services/Analytics.h"
#include "tools/levelbot/BotRandom.h"

namespace levelbot {

struct PlayResult {
  bool won = false;
  int stars = 0;
  int moves = 0;
  int score = 0;
  double limitUsed = 1.0;  // share of the moves or seconds spent when the goal was met
  long steps = 0;          // match steps the play took (frames, or steps from event to event)
};

struct LevelReport {
  int plays = 0;
  int wins = 0;
  double meanStars = 0;      // over all plays, losses counting 0
  double meanMoves = 0;      // chains released per play
  double meanLimitUsed = 0;  // share of the limit spent, losses counting 1
  double meanWinScore = 0;   // final score of the won plays
  int minWinScore = 0;
  long steps = 0;  // match steps of all plays
  double winRate() const { return plays ? double(wins) / plays : 0.0; }
};

using Cell = std::pair<int, int>;

// Sets up the engine state a headless match needs; call once per process.
// The match is made without looks: it plays by the game's rules with no
// picture (none is decoded), node, text, sound or animation. The bot's plays
// are no player's: nothing of them is reported to the game server, and the
// record they change is kept in memory, never in the player's saved game.
inline void initMatch(const std::string& resDir) {
  engine::UserDefault::keepInMemory();
  engine::Director* d = engine::Director::getInstance();
  d->setFrameSize(1228, 2048);
  d->setDesignResolutionSize(1228, 2048);
  engine::FileUtils::getInstance()->addSearchPath(resDir);
  Singleton<Analytics>::getInstance()->setSending(false);
  GameLevel* gl = GameLevel::getInstance();
  gl->setLooksShown(false);
  gl->init();
}

// What the bot reads of the board for one choice, copied once into flat
// arrays: the colour of each jelly that can be chained now (0 for none), and
// for each colour the set of those cells as the bits x * 8 + y of a 64-bit
// word; the mud, the blocks with hit points and the topmost avatar of each
// column.
struct BoardSnapshot {
  static constexpr int W = GameLevel::FIELD_W;
  static constexpr int H = GameLevel::FIELD_H;
  static_assert(W * H == 64, "one bit per cell");
  uint8_t colour[W][H] = {};
  uint64_t ofColour[8] = {};
  uint8_t mark[W][H] = {};
  bool hitBlock[W][H] = {};
  int firstAvatar[W] = {};  // H when the column holds none

  void take(const GameLevel& gl) {
    for (uint64_t& m : ofColour) m = 0;
    for (int x = 0; x < W; ++x) {
      firstAvatar[x] = H;
      for (int y = 0; y < H; ++y) {
        const CellObject* c = gl.getCell(x, y);
        const uint8_t t = gl._isValidForMatch(c) ? uint8_t(c->jelly->getType()) : 0;
        colour[x][y] = t;
        if (t) ofColour[t & 7] |= bit(x, y);
        mark[x][y] = uint8_t(std::min(1, std::max(0, c->mark)));
        hitBlock[x][y] = c->block && c->hp > 0;
        if (c->jelly && int(c->jelly->getType()) == 6 && firstAvatar[x] == H) firstAvatar[x] = y;
      }
    }
  }
  static uint64_t bit(int x, int y) { return uint64_t{1} << (x * H + y); }
};

// The number of set bits, inline (without a popcount instruction in the
// target, the builtin is a library call).
inline int bitCount(uint64_t v) {
  v -= (v >> 1) & 0x5555555555555555ull;
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0full;
  return int((v * 0x0101010101010101ull) >> 56);
}

// The cell one step in each of the nine directions d (dx = d % 3 - 1,
// dy = d / 3 - 1) from every cell, -1 off the board, and the set of each
// cell's eight neighbours.
struct BoardSteps {
  int8_t to[64][9];
  uint64_t around[64];
  BoardSteps() {
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y) {
        const int i = x * 8 + y;
        around[i] = 0;
        for (int d = 0; d < 9; ++d) {
          const int nx = x + d % 3 - 1, ny = y + d / 3 - 1;
          const bool on = nx >= 0 && ny >= 0 && nx < 8 && ny < 8;
          to[i][d] = on ? int8_t(nx * 8 + ny) : int8_t(-1);
          if (on && d != 4) around[i] |= uint64_t{1} << (nx * 8 + ny);
        }
      }
  }
  static const BoardSteps& get() {
    static const BoardSteps steps;
    return steps;
  }
};

class Bot {
 public:
  // On timed levels the bot waits `thinkSeconds` of match time before each
  // chain, about what a person takes to find and draw one; without it the
  // bot would spend only the animations' time and timed levels would read
  // far easier than they play. Stepping by events gives the same plays as
  // stepping frames up to when within a frame each thing happens.
  explicit Bot(uint32_t seed, float thinkSeconds = 1.2f, MatchDriver::Stepping stepping = MatchDriver::Stepping::Events)
      : _rng(seed), _think(thinkSeconds), _stepping(stepping) {}

  // Plays one match of `level` (already parsed) to its end.
  PlayResult play(Level& level, int index, uint32_t seed, float maxSeconds = 900.0f) {
    GameLevel* gl = GameLevel::getInstance();
    GameLevel::seedRandom(seed);
    gl->start(&level, index);
    MatchDriver driver;
    driver.setStepping(_stepping);
    const float end = maxSeconds;
    PlayResult r;
    bool thought = false;
    double metAt = -1;  // moves or seconds spent when the goal was first met
    auto noteGoal = [&]() {
      if (metAt >= 0 || !gl->getTarget() || gl->getTarget()->getProgress() < LevelTarget::COMPLETE) return;
      metAt = gl->isTimeMode() ? gl->getLimit() - gl->getRemaining() : double(gl->getMovesMade());
    };
    while (driver.elapsed() < end && !gl->hasWon() && !gl->hasLost()) {
      noteGoal();
      if (!gl->isTouchAllowed()) {
        driver.advance(end - driver.elapsed());
        continue;
      }
      if (gl->isTimeMode() && _think > 0.0f && !thought) {
        const float until = driver.elapsed() + _think;
        while (driver.elapsed() < until && !gl->hasWon() && !gl->hasLost()) driver.advance(until - driver.elapsed());
        thought = true;
        continue;
      }
      const auto chain = choose(level);
      if (chain.empty()) {
        driver.advance(end - driver.elapsed());
        continue;
      }
      thought = false;
      driver.drag(chain);
      driver.advance(end - driver.elapsed());
    }
    r.won = gl->hasWon();
    r.stars = r.won ? gl->getStarAmount() : 0;
    r.moves = gl->getMovesMade();
    r.score = gl->getScore();
    r.steps = driver.steps();
    noteGoal();
    // A score goal plays on after it is met (up to three stars), so what
    // the level asks is measured where the goal was first met.
    if (r.won && metAt >= 0 && gl->getLimit() > 0) r.limitUsed = std::clamp(metAt / gl->getLimit(), 0.0, 1.0);
    gl->finish();
    return r;
  }

  // `each`, when given, receives every play's result.
  LevelReport run(const std::string& levelText, int index, int plays, uint32_t firstSeed,
                  std::vector<PlayResult>* each = nullptr) {
    Level level;
    LevelReport rep;
    if (!level.initWithString(levelText)) return rep;
    for (int i = 0; i < plays; ++i) {
      const PlayResult r = play(level, index, firstSeed + uint32_t(i) * 7919u);
      if (each) each->push_back(r);
      ++rep.plays;
      rep.wins += r.won ? 1 : 0;
      rep.meanStars += r.stars;
      rep.meanMoves += r.moves;
      rep.meanLimitUsed += r.limitUsed;
      rep.steps += r.steps;
      if (r.won) {
        rep.minWinScore = rep.wins == 1 ? r.score : std::min(rep.minWinScore, r.score);
        rep.meanWinScore += r.score;
      }
    }
    if (rep.wins) rep.meanWinScore /= rep.wins;
    if (rep.plays) {
      rep.meanStars /= rep.plays;
      rep.meanMoves /= rep.plays;
      rep.meanLimitUsed /= rep.plays;
    }
    return rep;
  }

  // The chain to draw now: among the walks from every cell, the one whose
  // value for the level's goal is highest.
  std::vector<Cell> choose(const Level& level) {
    _board.take(*GameLevel::getInstance());
    Walk best, path;
    double bestValue = -1;
    for (int x = 0; x < GameLevel::FIELD_W; ++x)
      for (int y = 0; y < GameLevel::FIELD_H; ++y) {
        if (!_board.colour[x][y]) continue;
        for (int attempt = 0; attempt < 2; ++attempt) {
          walk(x, y, attempt == 1, path);
          if (path.size < GameLevel::MIN_MATCH_SIZE) continue;
          const double v = value(level, path) + _rng.uniform(0, 0.5);
          if (v > bestValue) {
            bestValue = v;
            best = path;
          }
        }
      }
    return std::vector<Cell>(best.cells, best.cells + best.size);
  }

 private:
  struct Walk {
    Cell cells[GameLevel::FIELD_W * GameLevel::FIELD_H];
    int size = 0;
  };

  BotRandom _rng;
  float _think;
  MatchDriver::Stepping _stepping;
  BoardSnapshot _board;

  // A walk through same-coloured neighbours from (x, y), each step to an
  // unused neighbour; the shuffled walk tries the neighbours in random order.
  void walk(int x, int y, bool shuffled, Walk& path) {
    const BoardSteps& steps = BoardSteps::get();
    int at = x * 8 + y;
    // Cells of the walk's colour not yet on it.
    uint64_t open = _board.ofColour[_board.colour[x][y] & 7] & ~(uint64_t{1} << at);
    path.size = 0;
    path.cells[path.size++] = {x, y};
    int order[9] = {0, 1, 2, 3, 5, 6, 7, 8, 4};
    for (;;) {
      if (shuffled) _rng.shuffle8(order);
      const uint64_t next = steps.around[at] & open;
      if (!next) break;
      int best = -1;
      if (!(next & (next - 1))) {
        best = __builtin_ctzll(next);  // one way on
      } else {
        // Prefer the neighbour with the fewest onward options, so the walk
        // does not strand cells it could have collected; the first in the
        // order among equals.
        int bestFree = 99;
        for (int j = 0; j < 8; ++j) {
          const int n = steps.to[at][order[j]];
          if (n < 0 || !((next >> n) & 1)) continue;
          const int free = bitCount(steps.around[n] & open);
          if (free < bestFree) {
            bestFree = free;
            best = n;
          }
        }
      }
      at = best;
      open &= ~(uint64_t{1} << at);
      path.cells[path.size++] = {at / 8, at % 8};
    }
  }

  // Length counts for every goal (long chains spawn bonuses); each goal adds
  // what it needs: its colour, mud under the chain, blocks beside it,
  // cells under an avatar.
  double value(const Level& level, const Walk& path) const {
    double v = double(path.size);
    if (path.size >= GameLevel::MIN_SPAWN_BONUS_SIZE) v += 2;
    const int type = _board.colour[path.cells[0].first][path.cells[0].second];
    switch (level.targetType) {
      case 3:  // colour
        if (type == level.targetColor + 1) v += 3.0 * path.size;
        break;
      case 1:  // mud
        for (int i = 0; i < path.size; ++i) v += 4.0 * _board.mark[path.cells[i].first][path.cells[i].second];
        break;
      case 0: {  // blocks: every block beside the chain cracks
        bool hit[GameLevel::FIELD_W][GameLevel::FIELD_H] = {};
        for (int i = 0; i < path.size; ++i) {
          const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
          for (int k = 0; k < 4; ++k) {
            const int nx = path.cells[i].first + dx[k], ny = path.cells[i].second + dy[k];
            if (nx < 0 || ny < 0 || nx >= GameLevel::FIELD_W || ny >= GameLevel::FIELD_H) continue;
            if (_board.hitBlock[nx][ny] && !hit[nx][ny]) {
              hit[nx][ny] = true;
              v += 4.0;
            }
          }
        }
        break;
      }
      case 2:  // avatars: clear what lies under them
        for (int i = 0; i < path.size; ++i) {
          const int px = path.cells[i].first, py = path.cells[i].second;
          if (_board.firstAvatar[px] < py) v += 5.0 + 0.5 * py;
        }
        break;
      default:
        break;
    }
    return v;
  }
};

}  // namespace levelbot
