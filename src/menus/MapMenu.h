// The map between matches: the levels sit as buttons on a turning globe under
// a sky globe; dragging rolls the globe. Over it lie the player panel (energy
// with its refill timer, gold, stars) and the task, shop, bag and settings
// buttons.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "menus/MenuObject.h"
#include "player/Player.h"
#include "ui/DialogManager.h"

namespace engine {
// The classes here are only declared, which is enough for pointers and RefPtr members; code that
// calls into them has to include their own headers.
class EventListenerTouchAllAtOnce;
class Label;
class Sprite;
class Touch;
}  // namespace engine

class JellyButton;
class LevelEntryButton;
class ShrinkButton;
class SphereShaderNode;

// Both a page and a listener: MenuManager drives it through the virtual onShow and onHide of
// MenuObject, while property changes arrive by name and integer value through onPropertyChanged.
class MapMenu : public MenuObject, public Player::PropertyListener {
 public:
  // Under a standard older than C++17, binding one of these in-class constants to a reference, as
  // std::max does, also needs a definition in a source file.
  static constexpr float W = 1228.0f;
  static constexpr float H = 2048.0f;
  static constexpr float DRAG_FACTOR = 0.001f;
  // A touch that ends this close to where it began (design points) is a tap.
  static constexpr float TAP_SLOP = 20.0f;
  static constexpr float OVERDRAG_DAMPING = 0.3f;
  static constexpr float SPRING_RATE = 10.0f;
  static constexpr float SPRING_MIN_STEP = 0.01f;
  static constexpr float EASE_RATE = 4.0f;
  static constexpr float REST_STEP = 0.001f;

  MapMenu();
  // Has to be defined where the button classes are complete, because the unique_ptr members cannot
  // delete a type that is only forward-declared.
  ~MapMenu() override;

  void onShow() override;
  void onHide() override;
  void onPropertyChanged(const std::string& name, int value) override;

  void refreshLevelBtns();
  void setMapOffset(float u, float v);
  void setMapOffsetU(float u);
  void setMapOffsetV(float v);
  // Const, so working out a level's V leaves the offsets and the buttons as they are.
  float _getLevelBtnOffsetV(int index) const;
  void _updateLevelBtnsPos();
  void _updateLevelBtnsState();
  void _updateEnergy(int value);
  void _updateGold(int value);
  void _updateStars(int value);
  void _update(float dt);
  void _onLevelTapped(int index, const engine::Vec2& where);

  // Each handler gets a batch of touches, not one, so the finger that drags has to be told from
  // the others by the stored _dragTouchId.
  void _onTouchesBegan(const std::vector<engine::Touch*>& touches);
  void _onTouchesMoved(const std::vector<engine::Touch*>& touches);
  void _onTouchesEnded(const std::vector<engine::Touch*>& touches);
  void _onTouchesCancelled(const std::vector<engine::Touch*>& touches);

  float getOffsetU() const { return _offsetU; }
  float getOffsetV() const { return _offsetV; }
  float getTargetV() const { return _targetV; }
  float getFirstLevelV() const { return _firstLevelV; }
  float getLastLevelV() const { return _lastLevelV; }
  bool isDragging() const { return _dragging; }
  bool isRolling() const { return _rolling; }
  // Hands out the owning vector by const reference: callers cannot add, remove or reseat entries,
  // but can still change the buttons behind the pointers. The menu keeps ownership.
  const std::vector<std::unique_ptr<LevelEntryButton>>& getLevelButtons() const { return _levelButtons; }
  // This and the other raw-pointer getters lend the object without passing ownership. A caller
  // that must outlive the menu cannot keep the pointer.
  engine::Node* getLevelButtonsNode() const { return _levelButtonsNode.get(); }
  SphereShaderNode* getMapGlobe() const { return _mapGlobe.get(); }
  engine::Label* getEnergyTimerLabel() const { return _energyTimerLabel.get(); }
  engine::Label* getEnergyCountLabel() const { return _energyCountLabel.get(); }
  engine::Label* getGoldLabel() const { return _goldLabel.get(); }
  engine::Label* getStarsLabel() const { return _starsLabel.get(); }
  engine::Sprite* getGoldIcon() const { return _goldIcon.get(); }
  JellyButton* getSettingsButton() const { return _settingsButton.get(); }
  JellyButton* getShopButton() const { return _shopButton.get(); }
  ShrinkButton* getGoldSlot() const { return _goldSlot.get(); }
  JellyButton* getTaskButton() const { return _taskButton.get(); }
  JellyButton* getBagButton() const { return _bagButton.get(); }
  ShrinkButton* getEnergySlot() const { return _energySlot.get(); }
  // The gas display (the energy icon) in world coordinates: where gas flies to.
  engine::Vec2 getGasDisplayPosition() const;

 private:
  void _buildPlayerPanel();
  // The returned slot belongs to the caller, while icon and label come in as raw pointers, so the
  // signature passes no ownership of them.
  std::unique_ptr<ShrinkButton> _makeSlot(float x, engine::Sprite* icon, engine::Label* label, bool withPlus);
  std::unique_ptr<JellyButton> _makeSideButton(const char* frame, float y, const char* callback, const char* event,
                                               DialogManager::DialogID dialogId);
  void _drag(const engine::Vec2& location);
  void _nudgeLockedLevelAt(const engine::Vec2& location);
  // Static, so it can touch only the node it is given and no state of the menu.
  static void _pulse(engine::Node* icon);

  // Members are destroyed in reverse order of declaration, so the level buttons and the side
  // buttons go before this node does. Keep it declared above them if their destructors may still
  // need it.
  engine::RefPtr<engine::Node> _levelButtonsNode;
  std::unique_ptr<ShrinkButton> _energySlot;
  std::unique_ptr<ShrinkButton> _goldSlot;
  std::unique_ptr<ShrinkButton> _starsSlot;
  std::unique_ptr<JellyButton> _taskButton;
  std::unique_ptr<JellyButton> _bagButton;
  std::unique_ptr<JellyButton> _shopButton;
  std::unique_ptr<JellyButton> _settingsButton;
  engine::RefPtr<SphereShaderNode> _skyGlobe;
  engine::RefPtr<SphereShaderNode> _mapGlobe;
  engine::RefPtr<engine::Node> _playerPanel;
  engine::RefPtr<engine::Sprite> _energyIcon;
  engine::RefPtr<engine::Label> _energyCountLabel;
  engine::RefPtr<engine::Label> _energyTimerLabel;
  engine::RefPtr<engine::Sprite> _goldIcon;
  engine::RefPtr<engine::Label> _goldLabel;
  engine::RefPtr<engine::Sprite> _starIcon;
  engine::RefPtr<engine::Label> _starsLabel;
  // Unlike the nodes held by RefPtr, these buttons have this vector as their sole owner; erasing
  // an entry destroys its button and leaves any borrowed pointer dangling.
  std::vector<std::unique_ptr<LevelEntryButton>> _levelButtons;
  std::vector<float> _levelMapY;
  bool _dragging = false;
  bool _rolling = false;
  // Starts at -1, before any touch has been recorded.
  int32_t _dragTouchId = -1;
  engine::Vec2 _dragStart;
  engine::Vec2 _dragLast;
  float _dragStartV = 0;
  // Kept apart from _offsetV, so where the map is and where it is heading can differ; both start
  // at 0.
  float _targetV = 0;
  float _offsetU = 0;
  float _offsetV = 0;
  // First and last both start at 0, so the span between them is empty until they are set, and the
  // getters return 0 until then.
  float _firstLevelV = 0;
  float _lastLevelV = 0;
  engine::RefPtr<engine::EventListenerTouchAllAtOnce> _touchListener;
};
