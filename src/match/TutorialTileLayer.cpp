/*
 * Darkens the window around and over the board, and opens chosen cells by detaching their tiles.
 * The constructor takes the cell size and positions from GameLevel, so the level's geometry must
 * be ready before the overlay is created. _tiles keeps owning detached tiles, which lets
 * setPattern put them back.
 */
#include "match/TutorialTileLayer.h"

#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/scene/LayerColor.h"
#include "match/GameLevel.h"
#include "match/TutorialTile.h"

using namespace engine;

RefPtr<TutorialTileLayer> TutorialTileLayer::create() { return RefPtr<TutorialTileLayer>(new TutorialTileLayer()); }

TutorialTileLayer::TutorialTileLayer() {
  auto* level = GameLevel::getInstance();
  const float s = level->getCellSize();
  const float h = s / 2;
  // gridToStage gives cell centres, so half a cell leads to the board's outer corner: with s = 80
  // and a first centre at (100, 700), topLeft is (60, 740).
  Vec2 topLeft = level->gridToStage(0, 0) + Vec2(-h, h);
  Vec2 bottomRight = level->gridToStage(GRID - 1, GRID - 1) + Vec2(h, -h);
  Size win = Director::getInstance()->getWinSize();

  auto piece = [this](float x0, float y0, float x1, float y1) {
    RefPtr<LayerColor> layer = LayerColor::create(_colour, x1 - x0, y1 - y0);
    layer->setAnchorPoint(Vec2(0, 0));
    layer->setPosition(x0, y0);
    addChild(layer.get());
    return RefPtr<Node>(layer.get());
  };
  // The side pieces span just the board's height because the top and bottom ones take the full
  // width; overlapping translucent pieces would show darker.
  _frame[0] = piece(0, bottomRight.y, topLeft.x, topLeft.y);
  _frame[1] = piece(bottomRight.x, bottomRight.y, win.width, topLeft.y);
  _frame[2] = piece(0, topLeft.y, win.width, win.height);
  _frame[3] = piece(0, 0, win.width, bottomRight.y);

  _tiles.resize(GRID);
  for (int x = 0; x < GRID; ++x) {
    for (int y = 0; y < GRID; ++y) {
      Vec2 centre = level->gridToStage(x, y);
      RefPtr<TutorialTile> tile = TutorialTile::create(_colour, centre.x - h, centre.y - h, s, s);
      addChild(tile.get());
      _tiles[x].push_back(tile);
    }
  }
}

TutorialTile* TutorialTileLayer::getTile(int x, int y) const {
  if (x < 0 || y < 0 || x >= GRID || y >= GRID) return nullptr;
  return _tiles[x][y].get();
}

void TutorialTileLayer::setPattern(const std::vector<Vec2>& cells) {
  // All tiles go back before any is removed, so the previous pattern closes and an empty list
  // covers the whole board.
  for (auto& column : _tiles)
    for (auto& tile : column)
      if (!tile->getParent()) addChild(tile.get());
  for (const Vec2& cell : cells) {
    TutorialTile* tile = getTile(static_cast<int>(cell.x), static_cast<int>(cell.y));
    // A cell outside the grid gives no tile, and one listed twice is already detached; both are
    // skipped.
    if (tile && tile->getParent()) tile->removeFromParent();
  }
}
