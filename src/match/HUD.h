#pragma once
// The head-up display of a match: score with a three-star bar, moves or time
// left, level number, the goal with its bar and icon, the pause button, the
// prop buttons, the cell-pick overlay and three slide-in texts. Its per-frame
// update also decides when the match enters award mode.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
class Sprite;
class Label;
class ProgressTimer;
}  // namespace engine
class HudPropButton;
class ShrinkButton;

class HUD {
 public:
  struct CheerUp {
    std::string text;
    float fontSize;
  };
  // One in-match prop as the catalogue describes it.
  struct PropEntry {
    std::string name;
    std::string icon;
    int cellsToPick = 0;
  };
  // Where the prop row comes from. Left empty, the HUD uses the prop
  // catalogue, the player's stock and the cell picking of the items; tests
  // and tools may put their own in.
  struct PropHooks {
    std::function<std::vector<PropEntry>(bool timedLevel)> inMatchProps;
    // Applies a prop that needs no cell; true when it took effect.
    std::function<bool(const std::string& name)> useProp;
    // Starts a cell pick; the end action runs when the pick ends.
    std::function<void(const std::string& name, int cells, std::function<void()> onEnd)> startSelectingCell;
    std::function<void()> endSelectingCell;
    // Units the player owns (a button at 0 opens the purchase dialog instead).
    std::function<int(const std::string& name)> propCount;
    std::function<void(const std::string& name)> takeUnit;
  };

  // The cell-pick hint and the prop's description (fractions of the visible area).
  static constexpr float HINT_FONT_SIZE = 80.0f;
  static constexpr float HINT_GAP = 0.03f;    // between the moves counter and the hint
  static constexpr float HINT_RIGHT = 0.97f;  // right margin of both
  static constexpr float DESC_FONT_SIZE = 40.0f;
  static constexpr float DESC_HEIGHT = 0.05f;  // two lines at most

  static HUD* getInstance();
  static constexpr const char* PAUSE_CALLBACK = "hud_btn_pause_callback";
  HUD();
  ~HUD();

  void init();
  void reset();
  void hide() { reset(); }
  void show();
  void update(float dt, bool force);
  void updateBar();
  void resetLevelId();
  void showTargetUI();
  void playTargetCollectedAni();
  void showShuffleHint();
  void hideShuffleHint();
  void showVictoryText();
  void hideVictoryText();
  void showCheerUp();
  void hideCheerUp();
  // Shows a prop's picture and description (when iconFrame is not empty) and
  // pops the pick hint in.
  void setPropHint(const std::string& iconFrame, const std::string& description, const std::string& text);
  void setTouchEnabled(bool on) { _touchEnabled = on; }
  bool getTouchEnabled() const { return _touchEnabled; }
  void setPropHooks(PropHooks hooks) { _propHooks = std::move(hooks); }

  // The score bar as a fraction 0..1 for a score, and the stars it lights.
  static float barFraction(int score, int s1, int s2, int s3, const float marks[3], int* stars);

  engine::Vec2 getScoreLabelPosition() const;
  engine::Vec2 getTargetNodePosition() const;
  int getStarsShown() const { return _starsShown; }
  float getScoreBarTarget() const { return _scoreBarTarget; }
  float getGoalBarTarget() const { return _goalBarTarget; }
  int getShownScore() const { return _shownScore; }
  int getShownLimit() const { return _shownLimit; }
  engine::Label* getScoreLabel() const { return _scoreLabel.get(); }
  engine::Label* getGoalLabel() const { return _goalLabel.get(); }
  engine::Label* getLimitLabel() const { return _limitLabel.get(); }
  engine::Label* getHintLabel() const { return _hintLabel.get(); }
  engine::Label* getPropDescLabel() const { return _propDesc.get(); }
  engine::Label* getLevelLabel() const { return _levelLabel.get(); }
  engine::Label* getShuffleText() const { return _shuffleText.get(); }
  engine::Label* getVictoryText() const { return _victoryText.get(); }
  engine::Label* getCheerText() const { return _cheerText.get(); }
  engine::ProgressTimer* getScoreBar() const { return _scoreBar.get(); }
  engine::ProgressTimer* getGoalBar() const { return _goalBar.get(); }
  engine::Node* getRoot() const { return _root.get(); }
  engine::Node* getOverlay() const { return _overlay.get(); }
  engine::Node* getPropButtonsNode() const { return _propButtonsNode.get(); }
  const std::vector<std::unique_ptr<HudPropButton>>& getPropButtons() const { return _propButtons; }
  // Presses the i-th prop button (what a tap on it does); true when a unit
  // of the prop was used.
  bool pressPropButton(size_t index);
  engine::Label* getPropNumberLabel(size_t index) const;
  bool isPropSelected(size_t index) const;
  ShrinkButton* getPauseButton() const { return _pauseButton.get(); }
  // Opens the pause dialog from `position` ((0, 0): from the centre).
  void _onPauseBtnTaped(engine::Vec2 position);

 private:
  void _createPropBtn(const PropEntry& prop, engine::Vec2 position);
  void _updatePropsBtns();
  void _unselectAllPropBtn();
  void _slideIn(engine::Label* text, void (HUD::*hide)());
  void _slideOut(engine::Label* text);
  void _pulse(int which);
  void _advance(float dt);
  engine::Vec2 _pos(float fx, float fy) const;
  void _placeHint();
  engine::Vec2 _designPos(float fx, float fy) const;

  bool _inited = false;
  bool _touchEnabled = false;
  engine::RefPtr<engine::Node> _root;
  std::unique_ptr<ShrinkButton> _pauseButton;
  engine::RefPtr<engine::Node> _targetNode;
  engine::RefPtr<engine::Node> _propButtonsNode;
  engine::RefPtr<engine::Node> _overlayParent;
  engine::RefPtr<engine::Node> _overlay;
  engine::RefPtr<engine::Sprite> _propIcon;
  engine::RefPtr<engine::Label> _propDesc;
  engine::RefPtr<engine::Label> _hintLabel;
  engine::RefPtr<engine::ProgressTimer> _scoreBar;
  engine::RefPtr<engine::ProgressTimer> _goalBar;
  engine::RefPtr<engine::Sprite> _targetIcon;
  engine::RefPtr<engine::Label> _scoreLabel;
  engine::RefPtr<engine::Label> _goalLabel;
  engine::RefPtr<engine::Label> _levelLabel;
  engine::RefPtr<engine::Label> _limitLabel;
  engine::RefPtr<engine::Label> _shuffleText;
  engine::RefPtr<engine::Label> _victoryText;
  engine::RefPtr<engine::Label> _cheerText;
  engine::RefPtr<engine::Sprite> _starMarks[3];
  int _starsShown = 0;
  float _starMarkPos[3] = {0.3f, 0.63f, 0.99f};
  int _shownScore = 0;
  float _shownProgress = 0.0f;
  int _shownLimit = 0;
  std::vector<CheerUp> _cheerUps;
  std::vector<CheerUp> _cheerUpsChinese;
  std::vector<std::unique_ptr<HudPropButton>> _propButtons;
  std::vector<PropEntry> _propEntries;
  PropHooks _activeProps() const;
  // What the i-th button's use handler does; true when the prop took effect.
  bool _useProp(size_t index);
  void _refreshPropCounts();
  PropHooks _propHooks;
  // Pulses of the limit, score and goal lines and the two bars' rises, advanced
  // by update() so they follow the match's clock.
  float _pulseTime[3] = {-1.0f, -1.0f, -1.0f};
  float _scoreBarFrom = 0.0f, _scoreBarElapsed = -1.0f;
  float _goalBarFrom = 0.0f, _goalBarElapsed = -1.0f;
  float _scoreBarTarget = 0.0f;
  float _goalBarTarget = 0.0f;
  float _barWidth = 0.0f;
};
