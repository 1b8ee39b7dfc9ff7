// A vertical (or horizontal) list on a ScrollView that builds only the cells in
// sight. The data source gives the count, each cell's size and the cell for an
// index (usually a dequeueCell() reused one); the delegate hears taps. In the
// vertical direction cell 0 is at the top and the list starts scrolled to it.
#pragma once
#include <sys/types.h>

#include <deque>
#include <vector>

#include "engine/scene/ScrollView.h"
#include "engine/scene/TableViewCell.h"

namespace engine {
class TableView;

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) { return cellSizeForTable(table); }
  virtual Size cellSizeForTable(TableView* table) { return Size(0, 0); }
  virtual RefPtr<TableViewCell> tableCellAtIndex(TableView* table, ssize_t idx) = 0;
  virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
  virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
  virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
  virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

class TableView : public ScrollView {
 public:
  enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };
  static RefPtr<TableView> create(TableViewDataSource* dataSource, const Size& viewSize);
  TableView();

  void setDataSource(TableViewDataSource* s) { _dataSource = s; }
  TableViewDataSource* getDataSource() const { return _dataSource; }
  void setDelegate(TableViewDelegate* d);
  TableViewDelegate* getDelegate() const { return _tableDelegate; }
  void setVerticalFillOrder(VerticalFillOrder o);
  VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

  // Asks the data source again for everything and scrolls back to the first cell.
  void reloadData();
  // A free cell to refill, or null; the table keeps cells that scrolled away.
  RefPtr<TableViewCell> dequeueCell();
  // The cell shown for idx, or null when it is not in sight.
  TableViewCell* cellAtIndex(ssize_t idx) const;
  void updateCellAtIndex(ssize_t idx);
  // Offset of cell idx's lower-left corner inside the container.
  Vec2 offsetFromIndex(ssize_t idx) const;
  // The cell index at a point of the container, or -1.
  ssize_t indexFromOffset(const Vec2& containerPoint) const;
  size_t getUsedCellCount() const { return _used.size(); }
  size_t getFreeCellCount() const { return _free.size(); }

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;

 protected:
  void onScroll() override;
  void computePositions();
  void layoutVisibleCells();
  void recycle(size_t usedIndex);
  void placeCell(TableViewCell* cell, ssize_t idx);
  bool isVertical() const { return _direction != Direction::HORIZONTAL; }

  TableViewDataSource* _dataSource = nullptr;
  TableViewDelegate* _tableDelegate = nullptr;
  VerticalFillOrder _fillOrder = VerticalFillOrder::TOP_DOWN;
  std::vector<float> _positions;  // prefix sums of cell extents, count + 1
  std::vector<RefPtr<TableViewCell>> _used;
  std::deque<RefPtr<TableViewCell>> _free;
  TableViewCell* _touchedCell = nullptr;
  bool _inLayout = false;
};
}  // namespace engine
