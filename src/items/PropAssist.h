// Lets the player pick the board cells a cell prop acts on (hammer, magnet,
// magic key, swap). While a pick is open the match is held paused and its
// touches go to selectCell instead of drawing chains.
#pragma once
#include <functional>
#include <string>
#include <vector>

class CellObject;

class PropAssist {
 public:
  void init();
  void startSelectingCell(const std::string& propName, int count, std::function<void()> onEnd);
  // cell is the match's cell under the touch.
  void selectCell(CellObject* cell);
  void endSelectingCell();

  bool isSelecting() const { return _selecting; }
  const std::string& getPropName() const { return _propName; }
  int getCellsNeeded() const { return _cellsNeeded; }
  const std::vector<CellObject*>& getPickedCells() const { return _pickedCells; }

 private:
  std::string _propName;
  bool _selecting = false;
  int _cellsNeeded = 0;
  std::vector<CellObject*> _pickedCells;
  std::function<void()> _onEnd;
};
