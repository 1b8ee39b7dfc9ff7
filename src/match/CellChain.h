#pragma once
// The chain being drawn: the chained cells in order and one link sprite per
// pair of neighbours; it also computes which bonus jellies its release would
// fire and in which direction (the preview).
#include <cstddef>
#include <vector>

#include "core/BonusType.h"
#include "core/JellyType.h"

namespace engine {
class Sprite;
}
class CellObject;

class CellChain {
 public:
  void onRollOver(CellObject* cell);
  void reset();
  void clearChain();
  void updateBonusChain();
  JellyType _getJellyType() const;

  const std::vector<CellObject*>& getCells() const { return _cells; }
  const std::vector<engine::Sprite*>& getLinks() const { return _links; }
  size_t size() const { return _cells.size(); }
  bool empty() const { return _cells.empty(); }

 private:
  std::vector<CellObject*> _cells;
  std::vector<engine::Sprite*> _links;
  std::vector<CellObject*> _work;  // preview work list, kept to avoid allocating per step
};
