// The first-level lesson: three guided chains, each with the board covered
// except the cells of a prescribed chain and a hand tracing it.
#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "match/TutorialTileLayer.h"

class Tutorial {
 public:
  struct Step {
    std::vector<engine::Vec2> cells;  // open cells, in the order the hand follows
    int chainLength;
    float moveDuration;  // of each hand move between two cells
  };
  static const Step& step(int number);  // 1, 2 or 3

  // The layer the lesson's overlay goes on (the game manager's tutorial
  // layer); without one the overlay stays off screen.
  void setLayer(engine::Node* layer) { _layer = layer; }
  void init();
  void show(int step);
  bool checkMatch(int chainLength);
  void finish();

  bool isActive() const { return _active; }
  int getStep() const { return _step; }
  TutorialTileLayer* getOverlay() const { return _overlay.get(); }
  engine::Sprite* getHand() const { return _hand.get(); }

 private:
  bool _active = false;
  int _step = 0;
  engine::RefPtr<engine::Sprite> _hand;
  engine::RefPtr<TutorialTileLayer> _overlay;
  engine::RefPtr<engine::Node> _layer;
};
