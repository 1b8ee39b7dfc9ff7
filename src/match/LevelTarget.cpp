/*
 * Formats progress for display, capped: 7 of 5 reads "5/5".
 */
#include "match/LevelTarget.h"

#include <algorithm>

std::string LevelTarget::countText(int count, int total) {
  const int c = std::max(0, std::min(count, total));
  return std::to_string(c) + "/" + std::to_string(total);
}
