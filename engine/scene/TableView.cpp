/*
 * Keeps cells only for the rows that overlap the view. computePositions() turns the data source's
 * sizes into prefix sums, and layoutVisibleCells() searches them with the scroll offset, moves
 * cells that left the range from _used to _free and asks the data source for the ones lacking.
 * onScroll() repeats that layout as the offset changes. The touch handlers follow one cell from
 * highlight to tap, drag or cancel.
 */
#include "engine/scene/TableView.h"

#include <algorithm>

namespace engine {
RefPtr<TableView> TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
  auto t = makeRef<TableView>();
  t->setViewSize(viewSize);
  t->setContainer(Node::create().get());
  // The direction must be set before computePositions(), which sums heights or widths by it. No
  // cell is built yet; reloadData() or a later scroll does that.
  t->setDirection(Direction::VERTICAL);
  t->setDataSource(dataSource);
  t->computePositions();
  return t;
}

TableView::TableView() = default;

void TableView::setDelegate(TableViewDelegate* d) {
  _tableDelegate = d;
  ScrollView::setDelegate(d);
}

void TableView::setVerticalFillOrder(VerticalFillOrder o) {
  if (o == _fillOrder) return;
  _fillOrder = o;
  // With no cells in use there is nothing to move; the next layout picks up the new order.
  if (!_used.empty()) reloadData();
}

void TableView::computePositions() {
  _positions.assign(1, 0.f);
  const ssize_t n = _dataSource ? std::max<ssize_t>(0, _dataSource->numberOfCellsInTableView(this)) : 0;
  for (ssize_t i = 0; i < n; ++i) {
    Size s = _dataSource->tableCellSizeForIndex(this, i);
    // Sizes 40, 60 and 40 give 0, 40, 100, 140. Negative sizes count as zero so that the sums
    // never decrease, which the binary searches rely on.
    _positions.push_back(_positions.back() + std::max(0.f, isVertical() ? s.height : s.width));
  }
  const float total = _positions.back();
  if (_container)
    _container->setContentSize(isVertical() ? Size(_viewSize.width, std::max(total, _viewSize.height))
                                            : Size(std::max(total, _viewSize.width), _viewSize.height));
}

Vec2 TableView::offsetFromIndex(ssize_t idx) const {
  if (idx < 0 || size_t(idx) + 1 >= _positions.size()) return Vec2();
  if (!isVertical()) return Vec2(_positions[idx], 0);
  if (_fillOrder == VerticalFillOrder::BOTTOM_UP) return Vec2(0, _positions[idx]);
  // Sums run down from the top while y runs up, so the cell's lower edge is the next sum: with
  // sizes 40, 60, 40 and a container 140 high, cell 0 sits at y = 100.
  return Vec2(0, _container->getContentSize().height - _positions[idx + 1]);
}

ssize_t TableView::indexFromOffset(const Vec2& p) const {
  if (_positions.size() < 2) return -1;
  float d;
  if (!isVertical())
    d = p.x;
  else if (_fillOrder == VerticalFillOrder::BOTTOM_UP)
    d = p.y;
  else
    d = _container->getContentSize().height - p.y;
  if (d < 0 || d >= _positions.back()) return -1;
  // Finds the last cell starting at or before d. For sums 0, 40, 100, 140, d = 40 gives cell 1, so
  // a shared edge belongs to the later cell and zero-sized cells are passed over.
  auto it = std::upper_bound(_positions.begin(), _positions.end(), d);
  return ssize_t(it - _positions.begin()) - 1;
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
  for (auto& c : _used)
    if (c->getIdx() == idx) return c.get();
  return nullptr;
}

RefPtr<TableViewCell> TableView::dequeueCell() {
  if (_free.empty()) return {};
  RefPtr<TableViewCell> c = _free.front();
  _free.pop_front();
  return c;
}

void TableView::recycle(size_t i) {
  // This reference keeps the cell alive once it is erased from _used.
  RefPtr<TableViewCell> cell = _used[i];
  _used.erase(_used.begin() + long(i));
  if (cell.get() == _touchedCell) _touchedCell = nullptr;
  // The delegate hears of it before reset() so that it can still read the cell's index.
  if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, cell.get());
  if (cell->getParent()) cell->removeFromParentAndCleanup(true);
  cell->reset();
  _free.push_back(cell);
}

void TableView::placeCell(TableViewCell* cell, ssize_t idx) {
  cell->setIdx(idx);
  cell->setAnchorPoint(Vec2(0, 0));
  cell->setPosition(offsetFromIndex(idx));
  if (cell->getParent() != _container.get()) {
    if (cell->getParent()) cell->removeFromParentAndCleanup(false);
    _container->addChild(cell);
  }
}

void TableView::layoutVisibleCells() {
  // The flag stops a data source or delegate callback that scrolls the table from re-entering and
  // changing _used during the loops below.
  if (!_dataSource || !_container || _inLayout) return;
  _inLayout = true;
  const size_t count = _positions.size() - 1;
  ssize_t first = 0, last = -1;
  if (count > 0) {
    // The view's extent in "distance from the list's start" units.
    Vec2 o = getContentOffset();
    float lo, hi;
    if (!isVertical()) {
      lo = -o.x;
      hi = lo + _viewSize.width;
    } else if (_fillOrder == VerticalFillOrder::BOTTOM_UP) {
      lo = -o.y;
      hi = lo + _viewSize.height;
    } else {
      float H = _container->getContentSize().height;
      // With a container 1000 high, a view of 200 and offset -800, lo is 0 and hi is 200: the top
      // of the list.
      lo = H - (-o.y + _viewSize.height);
      hi = H - (-o.y);
    }
    // For sums 0, 40, 100, 140 and a view from 40 to 100, both searches give cell 1; a cell that
    // only touches an edge is left out. The clamps cover a view pulled past either end.
    first = ssize_t(std::upper_bound(_positions.begin(), _positions.end(), lo) - _positions.begin()) - 1;
    last = ssize_t(std::lower_bound(_positions.begin(), _positions.end(), hi) - _positions.begin()) - 1;
    first = std::max<ssize_t>(0, first);
    last = std::min<ssize_t>(ssize_t(count) - 1, last);
  }
  // Runs backwards because recycle() erases entry i, and before the building loop so that
  // dequeueCell() can hand out the cells just freed.
  for (size_t i = _used.size(); i-- > 0;) {
    ssize_t idx = _used[i]->getIdx();
    if (idx < first || idx > last) recycle(i);
  }
  for (ssize_t idx = first; idx <= last; ++idx) {
    if (cellAtIndex(idx)) continue;
    RefPtr<TableViewCell> cell = _dataSource->tableCellAtIndex(this, idx);
    if (!cell) continue;
    placeCell(cell.get(), idx);
    _used.push_back(cell);
  }
  _inLayout = false;
}

void TableView::reloadData() {
  _touchedCell = nullptr;
  while (!_used.empty()) recycle(_used.size() - 1);
  computePositions();
  // Start at the first cell: the top for a top-down list.
  Vec2 start = (isVertical() && _fillOrder == VerticalFillOrder::TOP_DOWN) ? getMinContainerOffset() : Vec2();
  // A running glide or animation would otherwise carry the list away from its start.
  stopMotion();
  setOffsetRaw(start);
  layoutVisibleCells();
}

// Replaces the cell without measuring again; if its size changed, reloadData() is needed to move
// the others.
void TableView::updateCellAtIndex(ssize_t idx) {
  if (!_dataSource || idx < 0 || size_t(idx) + 1 >= _positions.size()) return;
  for (size_t i = 0; i < _used.size(); ++i)
    if (_used[i]->getIdx() == idx) {
      recycle(i);
      break;
    }
  RefPtr<TableViewCell> cell = _dataSource->tableCellAtIndex(this, idx);
  if (!cell) return;
  placeCell(cell.get(), idx);
  _used.push_back(cell);
}

void TableView::onScroll() { layoutVisibleCells(); }

bool TableView::onTouchBegan(Touch* touch, Event* event) {
  if (!ScrollView::onTouchBegan(touch, event)) return false;
  _touchedCell = nullptr;
  ssize_t idx = indexFromOffset(_container->convertToNodeSpace(touch->getLocation()));
  if (idx >= 0) _touchedCell = cellAtIndex(idx);
  if (_touchedCell && _tableDelegate) _tableDelegate->tableCellHighlight(this, _touchedCell);
  return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
  ScrollView::onTouchMoved(touch, event);
  // Once the touch is a drag the cell is forgotten, so moving back onto it cannot become a tap.
  if (_touchedCell && _touchMoved) {
    if (_tableDelegate) _tableDelegate->tableCellUnhighlight(this, _touchedCell);
    _touchedCell = nullptr;
  }
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
  if (touch->getID() == _touchId && _touchedCell && !_touchMoved) {
    TableViewCell* cell = _touchedCell;
    _touchedCell = nullptr;
    ssize_t idx = indexFromOffset(_container->convertToNodeSpace(touch->getLocation()));
    // Holds the cell through the callbacks, which may reload the table. A tap counts only if the
    // finger lifts over the cell it pressed.
    RefPtr<TableViewCell> keep(cell);
    if (_tableDelegate) {
      _tableDelegate->tableCellUnhighlight(this, cell);
      if (idx == cell->getIdx()) _tableDelegate->tableCellTouched(this, cell);
    }
  }
  ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
  if (_touchedCell && _tableDelegate) _tableDelegate->tableCellUnhighlight(this, _touchedCell);
  _touchedCell = nullptr;
  ScrollView::onTouchCancelled(touch, event);
}
}  // namespace engine
