/*
 * Draws the per-level figures into an off-screen SDL surface and saves it as a PNG, without
 * opening a window. The helpers all end in filled rectangles or text blits, and since later
 * drawing covers earlier, the order is grid, bars, spent line, star dots. One vertical mapping
 * serves all three measures, so they can be read against the same percentage labels. Fonts and
 * surface are released on one shared path, whether or not drawing succeeded.
 */
#include "tools/levelbot/DifficultyPlot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace levelbot {

namespace {

const int kWidth = 1400, kHeight = 640;
// The margins leave a plotting area of 1300 by 472 pixels: 0 % lies at y = 536 and 100 % at y =
// 64. The bottom margin holds both the level numbers and the legend.
const int kLeft = 70, kRight = 30, kTop = 64, kBottom = 104;

struct Rgb {
  Uint8 r, g, b;
};

const Rgb kBackground{250, 248, 255}, kGrid{225, 220, 235}, kInk{60, 40, 90}, kUsed{40, 30, 60}, kStars{235, 150, 0};

struct Kind {
  const char* name;
  Rgb colour;
};
// Each name is both the key matched against a row's kind and the legend text, and the array order
// is the legend order.
const Kind kKinds[] = {{"score", {255, 190, 40}},
                       {"colour", {255, 90, 140}},
                       {"blocks", {90, 170, 255}},
                       {"mud", {170, 110, 60}},
                       {"avatars", {150, 100, 255}}};

Rgb kindColour(const std::string& kind) {
  for (const auto& k : kKinds)
    if (kind == k.name) return k.colour;
  // Grey for a kind not in the table; the legend has no entry for it.
  return Rgb{160, 160, 160};
}

// x1 and y1 are exclusive. A reversed span becomes an empty rectangle, as happens to bars when the
// rows are less than 4 pixels apart.
void fill(SDL_Surface* s, int x0, int y0, int x1, int y1, Rgb c) {
  SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_FillRect(s, &r, SDL_MapRGB(s->format, c.r, c.g, c.b));
}

// A line of the given thickness, drawn as squares along its length.
void line(SDL_Surface* s, double x0, double y0, double x1, double y1, int width, Rgb c) {
  const double len = std::hypot(x1 - x0, y1 - y0);
  // Rounding the length up keeps neighbouring squares at most a pixel apart, so no gaps show; the
  // minimum of one avoids dividing by zero when both ends coincide.
  const int steps = std::max(1, int(std::ceil(len)));
  for (int i = 0; i <= steps; ++i) {
    const double t = double(i) / steps;
    const int x = int(std::lround(x0 + (x1 - x0) * t)), y = int(std::lround(y0 + (y1 - y0) * t));
    fill(s, x - width / 2, y - width / 2, x - width / 2 + width, y - width / 2 + width, c);
  }
}

void dot(SDL_Surface* s, double cx, double cy, int radius, Rgb c) {
  for (int dy = -radius; dy <= radius; ++dy) {
    // Half the chord at this height, by Pythagoras: radius 3 gives rows 1, 5, 5, 7, 5, 5 and 1
    // pixels wide.
    const int half = int(std::sqrt(double(radius * radius - dy * dy)));
    fill(s, int(cx) - half, int(cy) + dy, int(cx) + half + 1, int(cy) + dy + 1, c);
  }
}

enum class Align { Left, Centre, Right };

// Text with its vertical middle at y.
void text(SDL_Surface* s, TTF_Font* font, const std::string& str, int x, int y, Align align, Rgb c) {
  if (!font || str.empty()) return;
  SDL_Surface* t = TTF_RenderUTF8_Blended(font, str.c_str(), SDL_Color{c.r, c.g, c.b, 255});
  if (!t) return;
  SDL_Rect at{x, y - t->h / 2, t->w, t->h};
  if (align == Align::Centre) at.x -= t->w / 2;
  if (align == Align::Right) at.x -= t->w;
  SDL_BlitSurface(t, nullptr, s, &at);
  SDL_FreeSurface(t);
}

}  // namespace

bool writeDifficultyPlot(const std::vector<PlotRow>& rows, const std::string& fontPath, const std::string& path) {
  // Only an initialisation made here is undone at the end, so a caller already using SDL_ttf keeps
  // it running.
  const bool ownTtf = !TTF_WasInit();
  if (ownTtf && TTF_Init() != 0) return false;
  TTF_Font* small = TTF_OpenFont(fontPath.c_str(), 16);
  TTF_Font* large = TTF_OpenFont(fontPath.c_str(), 22);
  SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  bool ok = img != nullptr && small != nullptr && large != nullptr;  // no plot without its labels
  if (ok) {
    fill(img, 0, 0, kWidth, kHeight, kBackground);
    const int pw = kWidth - kLeft - kRight, ph = kHeight - kTop - kBottom;
    // Screen y grows downwards, hence the 1 - share: 0.5 gives 64 + 472 * 0.5 = 300. Clamping
    // keeps out-of-range shares inside the plot.
    auto yOf = [&](double share) { return kTop + ph * (1.0 - std::clamp(share, 0.0, 1.0)); };
    text(img, large, "Level bot: win rate (bars), share of the limit spent (line), mean stars (dots)", kLeft, 30,
         Align::Left, kInk);
    for (int i = 0; i <= 10; ++i) {
      const int y = int(yOf(i / 10.0));
      fill(img, kLeft, y, kWidth - kRight, y + 1, kGrid);
      text(img, small, std::to_string(i * 10) + "%", kLeft - 10, y, Align::Right, kInk);
    }
    // With no rows the divisor is 1, and the picture has just the grid, title and legend.
    const double bw = double(pw) / std::max<size_t>(1, rows.size());
    // Points are collected first and drawn after the loop, so that no later bar covers them.
    std::vector<std::pair<double, double>> used, stars;
    for (size_t i = 0; i < rows.size(); ++i) {
      const double x0 = kLeft + i * bw, cx = x0 + bw / 2;
      fill(img, int(x0 + 2), int(yOf(rows[i].winRate)), int(x0 + bw - 2), kTop + ph, kindColour(rows[i].kind));
      used.emplace_back(cx, yOf(rows[i].limitUsed));
      // Three stars fill the scale, so a mean of 1.5 sits at 50 %.
      stars.emplace_back(cx, yOf(rows[i].meanStars / 3.0));
      if (rows[i].level % 5 == 0 || rows[i].level == 1)
        text(img, small, std::to_string(rows[i].level), int(cx), kTop + ph + 16, Align::Centre, kInk);
    }
    for (size_t i = 1; i < used.size(); ++i)
      line(img, used[i - 1].first, used[i - 1].second, used[i].first, used[i].second, 3, kUsed);
    for (const auto& p : used) dot(img, p.first, p.second, 3, kUsed);
    for (const auto& p : stars) dot(img, p.first, p.second, 4, kStars);
    int x = kLeft;
    const int legendY = kHeight - 36;
    for (const auto& k : kKinds) {
      fill(img, x, legendY - 9, x + 18, legendY + 9, k.colour);
      text(img, small, k.name, x + 26, legendY, Align::Left, kInk);
      x += 120;
    }
    line(img, x, legendY, x + 30, legendY, 3, kUsed);
    text(img, small, "limit spent (losses 100%)", x + 40, legendY, Align::Left, kInk);
    x += 260;
    dot(img, x + 8, legendY, 5, kStars);
    text(img, small, "mean stars (3 = 100%)", x + 22, legendY, Align::Left, kInk);
    ok = IMG_SavePNG(img, path.c_str()) == 0;
  }
  if (img) SDL_FreeSurface(img);
  // Fonts must be closed before TTF_Quit shuts the library down.
  if (small) TTF_CloseFont(small);
  if (large) TTF_CloseFont(large);
  if (ownTtf) TTF_Quit();
  return ok;
}

}  // namespace levelbot
