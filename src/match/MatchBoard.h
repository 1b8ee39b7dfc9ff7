#pragma once
// The 8 x 8 board: its cells and their floor tiles, where each cell sits on
// screen, the codes of the level's layout, the first filling, the refill from
// the top, the falls and diagonal slides, and the searches over the board (a
// possible chain, the cells a bonus reaches, the cell under a touch).
#include <cstdint>
#include <string>
#include <vector>

#include "core/BonusType.h"
#include "core/JellyType.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
}
class CellObject;
class LevelTarget;

class MatchBoard {
 public:
  static constexpr int W = 8;
  static constexpr int H = 8;
  static constexpr int OFFSET_X = 9;
  static constexpr int OFFSET_Y = 300;
  // The smallest chain a release clears (and a possible chain is looked for).
  static constexpr int MIN_CHAIN = 3;

  MatchBoard() = default;
  ~MatchBoard();
  MatchBoard(const MatchBoard&) = delete;
  MatchBoard& operator=(const MatchBoard&) = delete;

  // Makes the 64 cells and their tiles, sized to the visible area's width;
  // without looks the cells have no sprites and there are no tiles.
  void init(engine::Vec2 visibleOrigin, engine::Size visibleSize, bool looks = true);
  bool isMade() const { return !_cells.empty(); }

  int getCellSize() const { return _cellSize; }
  engine::Vec2 gridToStage(float x, float y) const;
  CellObject* getCell(int x, int y) const;
  // The cell under a point of the stage; null off the board.
  CellObject* cellAt(engine::Vec2 point) const;

  // The two digits of a cell in a layout: its cell code and its jelly code.
  static int cellCode(const std::string& layout, int x, int y);
  static int jellyCode(const std::string& layout, int x, int y);

  // Every cell back to empty and the tiles off their layer.
  void reset(engine::Node* tileLayer);
  // The level's blocks, nets and marks; its tiles; the shields it places.
  void generateCells(const std::string& layout);
  void generateTiles(const std::string& layout, engine::Node* tileLayer);
  void placeShields(const std::string& layout);
  // Fills empty cells. Before the board is generated the layout's jellies go
  // in place (below a block only those the layout names); afterwards each
  // column is refilled from the top, down to its first block or jelly, with
  // the colours the target asks for, falling in from above the board.
  int addJellys(const std::string& layout, bool generated, float shieldRate, LevelTarget* target);
  // Jellies fall straight into the empty cells below them, then slide
  // diagonally into empty cells under a block.
  int pushJellys();

  // A jelly that can be chained now: a colour, not moving, not clearing or changing.
  bool isValidForMatch(const CellObject* cell) const;
  // The cells of one colour connected to (x, y) in eight directions, up to
  // `limit` of them (-1: all); written to `out`, which holds W x H.
  int matchZoneCount(int x, int y, int limit, CellObject** out) const;
  std::vector<CellObject*> matchZone(int x, int y, int limit) const;
  bool hasPossibleChain() const;
  // The row or column a bonus fires; BONUS_NONE takes the jelly's preview.
  void fillBonusGroup(CellObject* cell, BonusType type, std::vector<CellObject*>& out) const;
  void resetPreviewBonuses();

  // Every cell takes a new random colour, each after its own delay.
  void shuffleColours();
  bool swapCells(CellObject* a, CellObject* b);
  bool changeJellyTypeAtCell(CellObject* cell, float delay, JellyType type);

  // One frame of every cell. `anyEmpty`: a cell that is neither block nor
  // holds a jelly. Returns true when something still moves, clears or changes.
  // Without looks an idle cell (CellObject::isIdle) is not visited: its jelly
  // is handed the frame times to add when next read (passIdleFrames).
  bool updateCells(float dt, bool& anyEmpty);
  // Nothing on the board moves, clears, changes, cracks or is held.
  bool isStill() const;
  // Seconds until the next countdown of a cell or move of a jelly ends;
  // `clear`: until the next cell clears.
  float timeToNextEvent(float& clear) const;

  template <class Fn>
  void forEachCell(Fn fn) const {
    for (const auto& col : _cells)
      for (CellObject* c : col) fn(c);
  }

 private:
  int _cellSize = 0;
  engine::Vec2 _visibleOrigin{0, 0};
  std::vector<std::vector<CellObject*>> _cells;
  CellObject* _flat[W * H] = {};  // the same cells, index x * H + y
  // One bit (x * H + y) per cell that may not be idle; the cells set theirs
  // when set going, updateCells clears it when a cell has come to rest.
  uint64_t _awake = ~uint64_t{0};
  bool _skipIdle = false;
  // The cells among the idle ones that are empty (no jelly, no block), noted
  // when each came to rest.
  uint64_t _idleEmpty = 0;
  // Every frame time of the level so far, for the idle jellies.
  std::vector<float> _frames;
  std::vector<engine::RefPtr<engine::Node>> _tiles;  // one per cell, made once
};
