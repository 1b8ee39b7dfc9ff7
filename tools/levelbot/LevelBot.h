#pragma once
// The level bot: plays a level headless on the real match engine, many times,
// with a greedy policy that looks one move ahead at what the level's goal
// needs, and sums up how the plays went. Header-only so that both the bot
// program and the content tests use the same code.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/app/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "match/CellObject.h"
#include "match/GameLevel.h"
#include "match/JellyObject.h"
#include "match/Level.h"
#include "match/LevelTarget.h"
#include "match/MatchDriver.h"
#include "match/MatchSupport.h"

namespace levelbot {

struct PlayResult {
    bool won = false;
    int stars = 0;
    int moves = 0;
    int score = 0;
    double limitUsed = 1.0;  // share of the moves or seconds spent when the goal was met
};

struct LevelReport {
    int plays = 0;
    int wins = 0;
    double meanStars = 0;   // over all plays, losses counting 0
    double meanMoves = 0;   // chains released per play
    double meanLimitUsed = 0;  // share of the limit spent, losses counting 1
    double meanWinScore = 0;   // final score of the won plays
    int minWinScore = 0;
    double winRate() const { return plays ? double(wins) / plays : 0.0; }
};

using Cell = std::pair<int, int>;

// Sets up the engine state a headless match needs; call once per process.
inline void initMatch(const std::string& resDir) {
    engine::Director* d = engine::Director::getInstance();
    d->setFrameSize(1228, 2048);
    d->setDesignResolutionSize(1228, 2048);
    // The shipped sheet, so the match's sprites find their frames.
    engine::FileUtils::getInstance()->addSearchPath(resDir + "/2x", true);
    engine::FileUtils::getInstance()->addSearchPath(resDir);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res.plist");
    GameLevel::getInstance()->init();
}

class Bot {
public:
    // On timed levels the bot waits `thinkSeconds` of match time before each
    // chain, about what a person takes to find and draw one; without it the
    // bot would spend only the animations' time and timed levels would read
    // far easier than they play.
    explicit Bot(uint32_t seed, float thinkSeconds = 1.2f) : _rng(seed), _think(thinkSeconds) {}

    // Plays one match of `level` (already parsed) to its end.
    PlayResult play(Level& level, int index, uint32_t seed, float maxSeconds = 900.0f) {
        GameLevel* gl = GameLevel::getInstance();
        GameLevel::seedRandom(seed);
        gl->start(&level, index);
        MatchDriver driver;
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
                driver.step(1);
                continue;
            }
            if (gl->isTimeMode() && _think > 0.0f && !thought) {
                const float until = driver.elapsed() + _think;
                while (driver.elapsed() < until && !gl->hasWon() && !gl->hasLost()) driver.step(1);
                thought = true;
                continue;
            }
            const auto chain = choose(level);
            if (chain.empty()) {
                driver.step(1);
                continue;
            }
            thought = false;
            driver.drag(chain);
            driver.step(1);
        }
        r.won = gl->hasWon();
        r.stars = r.won ? gl->getStarAmount() : 0;
        r.moves = gl->getMovesMade();
        r.score = gl->getScore();
        noteGoal();
        // A score goal plays on after it is met (up to three stars), so what
        // the level asks is measured where the goal was first met.
        if (r.won && metAt >= 0 && gl->getLimit() > 0) r.limitUsed = std::clamp(metAt / gl->getLimit(), 0.0, 1.0);
        gl->finish();
        return r;
    }

    LevelReport run(const std::string& levelText, int index, int plays, uint32_t firstSeed) {
        Level level;
        LevelReport rep;
        if (!level.initWithString(levelText)) return rep;
        for (int i = 0; i < plays; ++i) {
            const PlayResult r = play(level, index, firstSeed + uint32_t(i) * 7919u);
            ++rep.plays;
            rep.wins += r.won ? 1 : 0;
            rep.meanStars += r.stars;
            rep.meanMoves += r.moves;
            rep.meanLimitUsed += r.limitUsed;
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
        GameLevel* gl = GameLevel::getInstance();
        std::vector<Cell> best;
        double bestValue = -1;
        for (int x = 0; x < GameLevel::FIELD_W; ++x)
            for (int y = 0; y < GameLevel::FIELD_H; ++y) {
                if (!gl->_isValidForMatch(gl->getCell(x, y))) continue;
                for (int attempt = 0; attempt < 2; ++attempt) {
                    auto path = walk(x, y, attempt == 1);
                    if (path.size() < size_t(GameLevel::MIN_MATCH_SIZE)) continue;
                    const double v = value(level, path) + std::uniform_real_distribution<double>(0, 0.5)(_rng);
                    if (v > bestValue) {
                        bestValue = v;
                        best = std::move(path);
                    }
                }
            }
        return best;
    }

private:
    std::mt19937 _rng;
    float _think;

    // A walk through same-coloured neighbours from (x, y), each step to an
    // unused neighbour; the shuffled walk tries the neighbours in random order.
    std::vector<Cell> walk(int x, int y, bool shuffled) {
        GameLevel* gl = GameLevel::getInstance();
        const JellyType type = gl->getCell(x, y)->jelly->getType();
        bool used[GameLevel::FIELD_W][GameLevel::FIELD_H] = {};
        std::vector<Cell> path{{x, y}};
        used[x][y] = true;
        int order[9] = {0, 1, 2, 3, 5, 6, 7, 8, 4};
        for (;;) {
            if (shuffled) std::shuffle(order, order + 8, _rng);
            bool stepped = false;
            // Prefer the neighbour with the fewest onward options, so the walk
            // does not strand cells it could have collected.
            int bestN = -1, bestFree = 99;
            for (int j = 0; j < 8; ++j) {
                const int nx = x + (order[j] % 3) - 1, ny = y + (order[j] / 3) - 1;
                if (!same(nx, ny, type) || used[nx][ny]) continue;
                int free = 0;
                for (int k = 0; k < 9; ++k) {
                    const int mx = nx + (k % 3) - 1, my = ny + (k / 3) - 1;
                    if (k != 4 && same(mx, my, type) && !used[mx][my]) ++free;
                }
                if (free < bestFree) {
                    bestFree = free;
                    bestN = order[j];
                }
            }
            if (bestN >= 0) {
                x += (bestN % 3) - 1;
                y += (bestN / 3) - 1;
                used[x][y] = true;
                path.emplace_back(x, y);
                stepped = true;
            }
            if (!stepped) break;
        }
        return path;
    }

    bool same(int x, int y, JellyType type) const {
        GameLevel* gl = GameLevel::getInstance();
        if (x < 0 || y < 0 || x >= GameLevel::FIELD_W || y >= GameLevel::FIELD_H) return false;
        const CellObject* c = gl->getCell(x, y);
        return gl->_isValidForMatch(c) && c->jelly->getType() == type;
    }

    // Length counts for every goal (long chains spawn bonuses); each goal adds
    // what it needs: its colour, mud under the chain, blocks beside it,
    // cells under an avatar.
    double value(const Level& level, const std::vector<Cell>& path) const {
        GameLevel* gl = GameLevel::getInstance();
        double v = double(path.size());
        if (path.size() >= size_t(GameLevel::MIN_SPAWN_BONUS_SIZE)) v += 2;
        const JellyType type = gl->getCell(path[0].first, path[0].second)->jelly->getType();
        switch (level.targetType) {
            case 3:  // colour
                if (int(type) == level.targetColor + 1) v += 3.0 * path.size();
                break;
            case 1:  // mud
                for (const auto& p : path) v += 4.0 * std::min(1, gl->getCell(p.first, p.second)->mark);
                break;
            case 0: {  // blocks: every block beside the chain cracks
                bool hit[GameLevel::FIELD_W][GameLevel::FIELD_H] = {};
                for (const auto& p : path) {
                    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
                    for (int k = 0; k < 4; ++k) {
                        const int nx = p.first + dx[k], ny = p.second + dy[k];
                        if (nx < 0 || ny < 0 || nx >= GameLevel::FIELD_W || ny >= GameLevel::FIELD_H) continue;
                        const CellObject* n = gl->getCell(nx, ny);
                        if (n->block && n->hp > 0 && !hit[nx][ny]) {
                            hit[nx][ny] = true;
                            v += 4.0;
                        }
                    }
                }
                break;
            }
            case 2:  // avatars: clear what lies under them
                for (const auto& p : path)
                    for (int y = 0; y < p.second; ++y) {
                        const CellObject* c = gl->getCell(p.first, y);
                        if (c->jelly && int(c->jelly->getType()) == 6) {
                            v += 5.0 + 0.5 * p.second;
                            break;
                        }
                    }
                break;
            default:
                break;
        }
        return v;
    }
};

}  // namespace levelbot
