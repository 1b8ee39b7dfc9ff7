#pragma once
// One piece on the board: a car picture on a jelly body with a selection ring,
// a bonus marker, a bonus preview bar and net/shield overlays. It moves between
// cells with its own tween (falls accelerate, slides are linear) and, as an
// avatar, leaves the board at the bottom. Pieces only come from JellyPool.
// In a match without looks a piece has no nodes at all and keeps only what the
// rules read (position, moves, flags, bonus types).
#include <cstdint>
#include <string>
#include <vector>

#include "core/BonusType.h"
#include "core/JellyType.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
class Sprite;
class Texture2D;
}  // namespace engine
class CellObject;
class JellyShaderNode;

class JellyObject {
 public:
  // Force kinds of the body, as the jelly renderer numbers them.
  enum Force { FORCE_NONE = 0, FORCE_TOUCH = 1, FORCE_DIRECTION = 2 };

  class TweenHelper {
   public:
    void start(engine::Vec2 from, engine::Vec2 to, float duration, bool linear);
    // Advances and places the piece's body; ends the move when done.
    void update(float dt, JellyObject* piece);
    engine::Vec2 startPoint{0, 0};
    engine::Vec2 endPoint{0, 0};
    float elapsed = 0.0f;
    float duration = 0.0f;
    bool linear = false;
  };

  explicit JellyObject(JellyType type);
  ~JellyObject();
  JellyObject(const JellyObject&) = delete;
  JellyObject& operator=(const JellyObject&) = delete;

  void init(CellObject* cell, engine::Vec2 point);
  void reset();

  void setBonusType(BonusType type);
  BonusType getBonusType() const { return _bonusType; }
  void setComboSelectBonusType(BonusType type);
  BonusType getComboSelectBonusType() const { return _previewBonusType; }
  void setAwardBonusType(BonusType type) { _awardBonusType = type; }
  BonusType getAwardBonusType() const { return _awardBonusType; }

  void select();
  void unselect();
  bool isSelected() const { return _selected; }

  void setNet(bool on);
  bool hasNet() const { return _netShown; }
  void setShield(bool on);
  void setIsShielded(bool on);
  bool isShielded() const { return _shielded; }

  void resetBodyTexture(engine::Texture2D* texture);
  void showBodyFrame(const std::string& frame);
  void setBodyStencil(bool on);
  bool getBodyStencil() const { return _stencil; }
  void playJellyIdleAnimation();

  void moveTo(engine::Vec2 point, bool linear);
  void stopMove();
  void update(float dt);
  // Standing still, not leaving and, without looks, nothing else to advance:
  // all a frame does to it is add to its idle time (and count its moves out
  // after half a second still).
  bool isIdle() const { return !_looks && !_moving && !_leaving && !(_forceCountdown > 0.0f); }
  // From now on its frames are not run one by one: the frame times from
  // entry `from` of `frames` on are its own, added when it is next read or
  // run, in the same order and so to the same sums. Only an idle piece; one
  // passing them already keeps its entry.
  void passIdleFrames(const std::vector<float>* frames, size_t from) {
    if (_idleFrames) return;
    _idleFrames = frames;
    _idleFrom = from;
  }
  // Seconds until its move or its leaving the board ends (infinity when neither runs).
  float timeToNextEvent() const;

  JellyType getType() const { return _type; }
  CellObject* getCell() const { return _cell; }
  void setCell(CellObject* cell) { _cell = cell; }
  bool isMoving() const { return _moving; }
  void setMoving(bool moving);
  bool isLeaving() const { return _leaving; }
  int getMoveCount() const;
  float getIdleTime() const;
  float getSize() const { return _size; }
  const TweenHelper& getTween() const { return *_tween; }

  engine::Vec2 getBodyPosition() const { return _bodyPos; }
  void setBodyPosition(engine::Vec2 p);
  engine::Node* getBody() const;
  JellyShaderNode* getJellyBody() const { return _body.get(); }
  engine::Sprite* getRing() const { return _ring.get(); }
  engine::Sprite* getMarker() const { return _marker.get(); }
  engine::Sprite* getPreviewBar() const { return _previewBar.get(); }
  bool isMarkerTurning() const { return _markerTurning; }
  float getMarkerTarget() const { return _markerTo; }

  // The body's applied force, as last played.
  Force getForceType() const { return _forceType; }
  engine::Vec2 getForce() const { return _force; }
  void playBody(float x, float y, Force kind, float duration);

  // The car frame for types 1-5 (the placeholder when the player's car is not
  // known), "" for others; read again from the player by refreshCarFrames().
  static const std::string& getJellySpriteFrameName(JellyType type);
  static void refreshCarFrames();
  static int createdCount();

 private:
  const std::string& _bodyFrameName() const;
  void _turnMarker(float degrees);
  void _fadeBar(uint8_t to, float duration, bool detachAtEnd);
  void _advanceLooks(float dt);

  JellyType _type;
  bool _looks = true;
  CellObject* _cell = nullptr;
  bool _selected = false;
  bool _moving = false;
  bool _shielded = false;
  float _idleTime = 0.0f;
  int _moveCount = 0;
  // Frames passed idle and not yet added (passIdleFrames).
  const std::vector<float>* _idleFrames = nullptr;
  size_t _idleFrom = 0;
  // Adds the frames passed idle; `untilCounted` stops once its moves are counted out.
  void _catchUp(bool untilCounted = false) {
    if (_idleFrames) _addIdleFrames(untilCounted);
  }
  void _addIdleFrames(bool untilCounted);
  TweenHelper* _tween;
  float _size = 0.0f;
  engine::RefPtr<JellyShaderNode> _body;
  engine::RefPtr<engine::Sprite> _ring;
  engine::RefPtr<engine::Sprite> _marker;
  engine::RefPtr<engine::Sprite> _previewBar;
  BonusType _bonusType = BONUS_NONE;
  BonusType _previewBonusType = BONUS_NONE;
  BonusType _awardBonusType = BONUS_NONE;

  engine::Vec2 _bodyPos{0, 0};
  bool _netShown = false;
  bool _shieldShown = false;
  bool _stencil = false;
  Force _forceType = FORCE_NONE;
  engine::Vec2 _force{0, 0};
  float _forceCountdown = 0.0f;
  // The piece's small animations, advanced with the piece itself so they cost
  // no engine action: the marker's turn, the preview bar's fade, the ring's spin.
  bool _markerTurning = false;
  float _markerFrom = 0.0f, _markerTo = 0.0f, _markerElapsed = 0.0f;
  bool _barFading = false;
  bool _barDetachAtEnd = false;
  float _barFrom = 0.0f, _barTo = 0.0f, _barElapsed = 0.0f, _barDuration = 0.0f;
  float _ringAngle = 0.0f;
  // Leaving the board at the bottom (avatars).
  bool _leaving = false;
  float _leaveElapsed = 0.0f;
  engine::Vec2 _leaveFrom{0, 0};
  engine::Vec2 _leaveTo{0, 0};
};
