// One row of a TableView, reused for other rows as it scrolls out of sight.
#pragma once
#include <sys/types.h>

#include "engine/scene/Node.h"

namespace engine {
class TableViewCell : public Node {
 public:
  static RefPtr<TableViewCell> create();
  TableViewCell() = default;
  ssize_t getIdx() const { return _idx; }
  void setIdx(ssize_t i) { _idx = i; }
  // Called when the cell goes back to the free list.
  virtual void reset() { _idx = -1; }

 private:
  ssize_t _idx = -1;
};
}  // namespace engine
