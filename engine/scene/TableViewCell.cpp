/*
 * Creates a cell that has no row yet, index -1.
 */
#include "engine/scene/TableViewCell.h"

namespace engine {
RefPtr<TableViewCell> TableViewCell::create() { return makeRef<TableViewCell>(); }
}  // namespace engine
