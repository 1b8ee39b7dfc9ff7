// Screen sizes in points. Every screen is laid out against DESIGN_RESOLUTION;
// launch picks the picture folder and content scale from the other three.
#pragma once

struct ResolutionSize {
  float width;
  float height;
};

constexpr ResolutionSize DESIGN_RESOLUTION_SIZE{1228.0f, 2048.0f};
constexpr ResolutionSize SMALL_RESOLUTION_SIZE{307.0f, 512.0f};
constexpr ResolutionSize MEDIUM_RESOLUTION_SIZE{760.0f, 1267.0f};
constexpr ResolutionSize LARGE_RESOLUTION_SIZE{1228.0f, 2048.0f};
