// Lets the player pick the board cells a cell prop acts on (hammer, magnet,
// magic key, swap). While a pick is open the match is held paused and its
// touches go to selectCell instead of drawing chains.
#pragma once
#include <functional>
#include <string>
#include <vector>

class PropAssist {
 public:
  void init();
  void startSelectingCell(const std::string& propName, int count, std::function<void()> onEnd);
  // cell is the match's CellObject under the touch.
  void selectCell(void* cell);
  void endSelectingCell();

  bool isSelecting() const { return _selecting; }
  const std::string& getPropName() const { return _propName; }
  int getCellsNeeded() const { return _cellsNeeded; }
  const std::vector<void*>& getPickedCells() const { return _pickedCells; }

 private:
  std::string _propName;
  bool _selecting = false;
  int _cellsNeeded = 0;
  std::vector<void*> _pickedCells;
  std::function<void()> _onEnd;
};
