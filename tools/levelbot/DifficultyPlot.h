#pragma once
// Draws the level bot's figures across the levels as a PNG: win rate as bars
// coloured by the level's goal, the share of the limit spent as a line and
// the mean stars as dots, all on one 0-100 % scale.
#include <string>
#include <vector>

namespace levelbot {

struct PlotRow {
  int level = 0;
  std::string kind;  // "blocks", "mud", "avatars", "colour", "score"
  double winRate = 0;
  double meanStars = 0;
  double limitUsed = 0;
};

// Writes the plot to `path`, labels drawn with the TrueType font `fontPath`.
// Returns false (and writes nothing) when the picture cannot be made.
bool writeDifficultyPlot(const std::vector<PlotRow>& rows, const std::string& fontPath, const std::string& path);

}  // namespace levelbot
