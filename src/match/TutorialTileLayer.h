// The dark overlay of the tutorial: four frame pieces around the board and one
// tile per cell; the cells of the current pattern are left open.
#pragma once
#include <vector>

#include "engine/scene/Node.h"

class TutorialTile;

class TutorialTileLayer : public engine::Node {
 public:
  static constexpr int GRID = 8;
  static engine::RefPtr<TutorialTileLayer> create();
  TutorialTileLayer();

  // Cells as (column, row) of the board.
  void setPattern(const std::vector<engine::Vec2>& cells);
  TutorialTile* getTile(int x, int y) const;

 private:
  engine::Color4B _colour{0, 0, 0, 192};
  engine::RefPtr<engine::Node> _frame[4];
  std::vector<std::vector<engine::RefPtr<TutorialTile>>> _tiles;
};
