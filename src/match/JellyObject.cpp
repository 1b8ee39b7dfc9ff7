/*
 * Runs one piece of the board: where its body is, how it moves, what bonus it carries and which
 * extra sprites it shows. The constructor builds the sprites and init() puts the piece on a cell.
 * From then on moveTo() starts a tween that update() advances until stopMove() ends it, and
 * reset() clears the piece for its next use. Position, bonus and timers are kept even when the
 * match has no looks, so the rules run the same either way and just the drawing is skipped.
 * Standing time may also wait in a shared log of frame times, which is added up on demand.
 */
#include "match/JellyObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/Random.h"
#include "core/Singleton.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "items/Prop.h"
#include "items/PropsManager.h"
#include "match/CellObject.h"
#include "match/GameLevel.h"
#include "match/JellyPool.h"
#include "match/LevelTarget.h"
#include "match/MatchSupport.h"
#include "player/Player.h"
#include "render/JellyShaderNode.h"

namespace {
int g_jelliesCreated = 0;
constexpr float LEAVE_DURATION = 0.3f;

// Stretches each axis on its own, so the picture's proportions are not kept: 50 wide shown at 91
// gets a scale of 1.82. An axis with no size keeps its scale, which avoids a division by zero for
// an empty body.
void scaleToSize(engine::Node* node, float w, float h) {
  const engine::Size cs = node->getContentSize();
  if (cs.width > 0) node->setScaleX(w / cs.width);
  if (cs.height > 0) node->setScaleY(h / cs.height);
}
}  // namespace

int JellyObject::createdCount() { return g_jelliesCreated; }

// --- tween -------------------------------------------------------------------

void JellyObject::TweenHelper::start(engine::Vec2 from, engine::Vec2 to, float d, bool lin) {
  startPoint = from;
  endPoint = to;
  elapsed = 0.0f;
  duration = d;
  linear = lin;
}

// Elapsed time is capped at the duration, so t ends at exactly 1 and the piece lands on the end
// point without overshoot, even after a long frame. A duration of 0 counts as finished at once.
void JellyObject::TweenHelper::update(float dt, JellyObject* piece) {
  elapsed = std::min(elapsed + dt, duration);
  float t = duration > 0.0f ? elapsed / duration : 1.0f;
  // Cubic ease-in: halfway through the time the piece has covered 0.125 of the distance.
  if (!linear) t = t * t * t;
  piece->setBodyPosition(
      engine::Vec2{(1.0f - t) * startPoint.x + t * endPoint.x, (1.0f - t) * startPoint.y + t * endPoint.y});
  // Comes after the final position is set, because stopMove() may take that position as the start
  // of the avatar's exit.
  if (elapsed >= duration) piece->stopMove();
}

// --- piece -------------------------------------------------------------------

JellyObject::JellyObject(JellyType type) : _type(type), _tween(new TweenHelper()) {
  ++g_jelliesCreated;
  GameLevel::assertNotPlaying("JellyObject");
  GameLevel* gl = GameLevel::getInstance();
  // A cell of 100 gives a piece of 91, which leaves a small gap between neighbours.
  _size = static_cast<float>(gl->getCellSize()) * 0.91f;
  // Read once when the piece is built. The sprites below exist only when it is true, so code that
  // touches them must check it first.
  _looks = gl->areLooksShown();
  if (!_looks) {
    // A piece of a match without looks: the same rules, nothing to show.
    reset();
    return;
  }
  _body = JellyShaderNode::createWithSpriteFrameName(_bodyFrameName());
  if (!_body) _body = JellyShaderNode::createWithSpriteFrameName("jelly_placeholder.png");
  if (!_body) {
    // No picture at all: an empty body still moves and counts like any other.
    _body = engine::RefPtr<JellyShaderNode>(new JellyShaderNode());
    _body->init();
  }
  _body->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
  scaleToSize(_body.get(), _size, _size);

  const int t = static_cast<int>(type);
  char ring[40];
  // A type outside 1 to 5, such as one without a colour, borrows the first ring, so the frame name
  // is always one of five.
  std::snprintf(ring, sizeof ring, "select_circle_%d.png", (t >= 1 && t <= 5) ? t : 1);
  _ring = engine::Sprite::createWithSpriteFrameName(ring);
  _ring->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
  const float ringSide = static_cast<float>(gl->getCellSize()) * 1.1f;
  scaleToSize(_ring.get(), ringSide, ringSide);

  _marker = engine::Sprite::createWithSpriteFrameName("bonus_marker.png");
  _marker->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
  _previewBar = engine::Sprite::createWithSpriteFrameName("bonus_select.png");
  _previewBar->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
  _previewBar->setScaleX(14.0f);
  _previewBar->setScaleY(1.0f);
  // Has to come last, since it detaches and stops the sprites created above.
  reset();
}

JellyObject::~JellyObject() { delete _tween; }

// Null for a piece built without looks.
engine::Node* JellyObject::getBody() const { return _body.get(); }

namespace {
// The car frame of each colour, read from the player's record once and again
// when a level starts. One for the run, like the record it copies.
struct CarFrames {
  std::string names[7];
  bool read = false;
};
CarFrames& carFrames() { return *Singleton<CarFrames>::getInstance(); }
}  // namespace

// Replaces the names in place. Pieces already on the board keep their picture until
// showBodyFrame() is called on them, while init() picks up the new names.
void JellyObject::refreshCarFrames() {
  std::string(&names)[7] = carFrames().names;
  Player* player = Singleton<Player>::getInstance();
  PropsManager* props = Singleton<PropsManager>::getInstance();
  for (int t = 1; t <= 5; ++t) {
    // The picture of the car driven on the colour; "" when that car is not
    // in the catalogue, which is drawn as the placeholder.
    const std::string& car = player->getActiveCar(JellyType(t));
    const Prop* prop = props->getCarProp(car.c_str());
    std::string name = prop ? prop->getIcon() : std::string();
    names[t] = name.empty() ? std::string("jelly_placeholder.png") : name;
  }
  names[JELLY_AVATAR] = "avatar.png";
  carFrames().read = true;
}

const std::string& JellyObject::getJellySpriteFrameName(JellyType type) {
  // The result is returned by reference, so the empty name has to outlive the call.
  static const std::string none;
  const int t = static_cast<int>(type);
  if (t < 1 || t > 5) return none;
  if (!carFrames().read) refreshCarFrames();
  return carFrames().names[t];
}

const std::string& JellyObject::_bodyFrameName() const {
  if (!carFrames().read) refreshCarFrames();
  const int t = static_cast<int>(_type);
  // A type outside the table falls back to the first colour, so the index stays within the array.
  return carFrames().names[(t >= 1 && t <= JELLY_AVATAR) ? t : 1];
}

// The position is kept apart from the node because moves start from it and measure their distance
// by it, with or without looks.
void JellyObject::setBodyPosition(engine::Vec2 p) {
  _bodyPos = p;
  if (_looks) _body->setPosition(p);
}

void JellyObject::init(CellObject* cell, engine::Vec2 point) {
  // Must precede the link to the cell: it clears _cell along with what is left from the piece's
  // last use.
  reset();
  if (cell) cell->setJellyObject(this);
  setBodyPosition(point);
  if (!_looks) {
    _stencil = false;
    return;
  }
  GameLevel::getInstance()->getLayer(MatchLayer::Piece)->addChild(_body.get());
  // The frame is chosen again here because the car names may have been refreshed since the piece
  // was built.
  showBodyFrame(_bodyFrameName());
  setBodyStencil(false);
  detachNode(_previewBar.get());
}

void JellyObject::reset() {
  _idleFrames = nullptr;
  _idleTime = 0.0f;
  // Drops only the piece's side of the link. The cell is not told, so a caller that empties a cell
  // has to clear it there too, as update() does when the avatar leaves.
  _cell = nullptr;
  _moving = false;
  _shielded = false;
  _moveCount = 0;
  _selected = false;
  _bonusType = BONUS_NONE;
  setNet(false);
  setShield(false);
  if (_looks) {
    detachNode(_body.get());
    detachNode(_ring.get());
  }
  // Runs after _bonusType is cleared, so no marker turn is started. It can start a fade of the
  // bar, which is cancelled further down.
  setComboSelectBonusType(BONUS_NONE);
  _awardBonusType = BONUS_NONE;
  if (_looks) {
    detachNode(_marker.get());
    _ring->stopAllActions();
    detachNode(_previewBar.get());
  }
  // Going back to stock: the bar's fade-out would never be advanced there.
  _barFading = false;
  _markerTurning = false;
  _leaving = false;
  _leaveElapsed = 0.0f;
  _forceType = FORCE_NONE;
  _force = engine::Vec2{0, 0};
  _forceCountdown = 0.0f;
}

void JellyObject::showBodyFrame(const std::string& frame) {
  if (!_looks) return;
  _body->setSpriteFrame(frame);
  // Frames can differ in size, so the scale is worked out again to keep the piece at _size.
  scaleToSize(_body.get(), _size, _size);
}

void JellyObject::resetBodyTexture(engine::Texture2D* texture) {
  if (!texture || !_looks) return;
  _body->resetTexture(texture);
  scaleToSize(_body.get(), _size, _size);
}

void JellyObject::setBodyStencil(bool on) {
  _stencil = on;
  if (_looks) _body->setStencil(on);
}

void JellyObject::_turnMarker(float degrees) {
  if (!_looks) return;
  _markerTurning = true;
  _markerFrom = _marker->getRotation();
  _markerTo = degrees;
  _markerElapsed = 0.0f;
}

void JellyObject::_fadeBar(uint8_t to, float duration, bool detachAtEnd) {
  if (!_looks) return;
  _barFading = true;
  // Starts from the opacity shown now, so a preview cancelled halfway through its fade-in goes out
  // from there without a jump.
  _barFrom = static_cast<float>(_previewBar->getOpacity());
  _barTo = static_cast<float>(to);
  _barElapsed = 0.0f;
  _barDuration = duration;
  _barDetachAtEnd = detachAtEnd;
}

void JellyObject::_advanceLooks(float dt) {
  if (!_looks) return;
  if (_markerTurning) {
    _markerElapsed = std::min(_markerElapsed + dt, 0.2f);
    // The square root makes the turn fast at first: after 0.05 s of 0.2 s it is already half done,
    // so 0 to 90 degrees stands at 45.
    const float t = std::pow(_markerElapsed / 0.2f, 0.5f);  // ease-out, rate 2
    _marker->setRotation(_markerFrom + (_markerTo - _markerFrom) * t);
    if (_markerElapsed >= 0.2f) _markerTurning = false;
  }
  if (_barFading) {
    _barElapsed = std::min(_barElapsed + dt, _barDuration);
    const float t = _barDuration > 0 ? _barElapsed / _barDuration : 1.0f;
    _previewBar->setOpacity(static_cast<uint8_t>(_barFrom + (_barTo - _barFrom) * t));
    if (_barElapsed >= _barDuration) {
      _barFading = false;
      if (_barDetachAtEnd) detachNode(_previewBar.get());
    }
  }
  if (_selected && _ring->getParent()) {
    // One turn every 7 s.
    _ringAngle = std::fmod(_ringAngle + dt * 360.0f / 7.0f, 360.0f);
    _ring->setRotation(_ringAngle);
  }
}

void JellyObject::setBonusType(BonusType type) {
  if (type == _bonusType) return;
  _bonusType = type;
  playJellyIdleAnimation();
  if (!_looks) return;
  if (type == BONUS_ROW || type == BONUS_COLUMN) {
    if (!_marker->getParent()) _body->addChild(_marker.get());
    const engine::Size cs = _body->getContentSize();
    // The marker is a child of the body, so its place is given in the body's unscaled content
    // size, not in stage units.
    _marker->setPosition(engine::Vec2{cs.width * 0.5f, cs.height * 0.5f});
    const float angle = type == BONUS_ROW ? 0.0f : 90.0f;
    _marker->setRotation(angle);
    // Turning to the angle it already has shows nothing, but it replaces a preview turn still
    // under way, which would otherwise pull the marker off this angle.
    _turnMarker(angle);
  } else {
    detachNode(_marker.get());
  }
}

// Shows which line a combo would clear, without touching the bonus the piece really has. Asking
// for the type already previewed does nothing, so a running fade is not restarted.
void JellyObject::setComboSelectBonusType(BonusType type) {
  if (type == _previewBonusType) return;
  if (!_looks) {
    _previewBonusType = type;
    return;
  }
  GameLevel* gl = GameLevel::getInstance();
  if (type == BONUS_ROW || type == BONUS_COLUMN) {
    if (!_previewBar->getParent()) gl->getLayer(MatchLayer::Preview)->addChild(_previewBar.get());
    _fadeBar(255, 0.1f, false);
    const float cx = _cell ? static_cast<float>(_cell->x) : 0.0f;
    const float cy = _cell ? static_cast<float>(_cell->y) : 0.0f;
    if (type == BONUS_ROW) {
      // 3.5 is the midpoint of indices 0 to 7, so the bar is centred on the line and only the
      // other coordinate follows the cell.
      _previewBar->setPosition(gl->gridToStage(3.5f, cy));
      _previewBar->setRotation(0.0f);
    } else {
      _previewBar->setPosition(gl->gridToStage(cx, 3.5f));
      _previewBar->setRotation(90.0f);
    }
    _turnMarker(type == BONUS_ROW ? 0.0f : 90.0f);
  } else {
    // The bar stays attached while it fades and is detached by _advanceLooks() at the end.
    if (_previewBar->getParent()) _fadeBar(0, 0.4f, true);
    // Turns the marker back to the piece's own direction after the preview had turned it.
    if (_bonusType != BONUS_NONE) _turnMarker(_bonusType == BONUS_ROW ? 0.0f : 90.0f);
  }
  _previewBonusType = type;
}

void JellyObject::select() {
  if (_selected) return;
  _selected = true;
  if (!_looks) return;
  matchPlaySound(MatchSound::JELLY_SELECTED);
  if (!_ring->getParent()) {
    _ring->setPosition(_bodyPos);
    GameLevel::getInstance()->getLayer(MatchLayer::Ring)->addChild(_ring.get());
    _ringAngle = 0.0f;
    _ring->setRotation(0.0f);
  }
}

void JellyObject::unselect() {
  _selected = false;
  if (_looks) {
    detachNode(_ring.get());
    _ring->stopAllActions();
  }
  // Has to be saved before the next call clears the preview. It stays readable after the piece is
  // unselected, until reset() or another unselect().
  _awardBonusType = _previewBonusType;
  setComboSelectBonusType(BONUS_NONE);
}

void JellyObject::setNet(bool on) {
  _netShown = on;
  if (_looks) _body->setNet(on);
}

void JellyObject::setShield(bool on) {
  _shieldShown = on;
  if (_looks) _body->setShield(on);
}

void JellyObject::setIsShielded(bool on) {
  // A piece under a net refuses a new shield and keeps the state it had. Taking a shield off works
  // in either case.
  if (on && _cell && static_cast<int>(_cell->netColor) != 0) return;
  _shielded = on;
  setShield(on);
}

void JellyObject::playBody(float x, float y, Force kind, float duration) {
  if (!_looks) return;
  _body->play(x, y, static_cast<JellyShaderNode::FORCE_TYPE>(kind), duration);
  // The body has already been told; with no force before or after, there is no state to change.
  if (kind == FORCE_NONE && _forceType == FORCE_NONE) return;
  _force = engine::Vec2{x, y};
  _forceType = kind;
  // A duration of 0 leaves the countdown at 0, which update() does not count, so such a force
  // holds until another call replaces it. The pull of a move works this way and ends in
  // stopMove().
  _forceCountdown = kind == FORCE_NONE ? 0.0f : duration;
}

// The idle wobble is only for the looks: its draws never shift the board's.
void JellyObject::playJellyIdleAnimation() {
  if (!_looks) return;
  const float r1 = Random::cosmeticUniform();
  const float r2 = Random::cosmeticUniform();
  playBody(r1 - 0.5f, r2 - 0.5f, FORCE_DIRECTION, 0.2f);
}

void JellyObject::setMoving(bool moving) {
  _moving = moving;
  if (_cell) _cell->wake();
}

void JellyObject::moveTo(engine::Vec2 point, bool linear) {
  if (_cell) _cell->wake();
  _catchUp(true);  // only its move count is read: the idle time starts again
  _moving = true;
  _idleTime = 0.0f;
  // Each move in a row is quicker: 0.3 s, then 0.18, 0.108, 0.065 and about 0.039 s from the fifth
  // on. Half a second of standing still starts the series again.
  const int k = std::max(0, std::min(_moveCount, 4));
  float duration = 0.3f * std::pow(0.6f, static_cast<float>(k));
  ++_moveCount;
  const float dx = point.x - _bodyPos.x;
  const float dy = point.y - _bodyPos.y;
  // A move of less than one unit is finished almost at once, but still goes through the tween, so
  // stopMove() is called for it as well.
  if (std::sqrt(dx * dx + dy * dy) < 1.0f) duration = 0.01f;
  _tween->start(_bodyPos, point, duration, linear);
  if (_type != JELLY_AVATAR) playBody(0.0f, 1.0f, FORCE_DIRECTION, 0.0f);
}

void JellyObject::stopMove() {
  if (_cell) _cell->wake();
  _idleFrames = nullptr;  // a moving piece has none
  _moving = false;
  _idleTime = 0.0f;
  if (_type != JELLY_AVATAR) {
    playBody(0.0f, 0.0f, FORCE_NONE, 0.0f);
    return;
  }
  // An avatar that comes to rest in the last row slides on to the row just past the field. The
  // check on _leaving keeps a second stop from starting the slide over.
  if (_cell && _cell->y == GameLevel::FIELD_H - 1 && !_leaving) {
    _leaving = true;
    _leaveElapsed = 0.0f;
    _leaveFrom = _bodyPos;
    _leaveTo =
        GameLevel::getInstance()->gridToStage(static_cast<float>(_cell->x), static_cast<float>(GameLevel::FIELD_H));
  }
}

// Seconds until the move or the exit ends, whichever is sooner, or infinity when neither runs.
// With 0.1 s of a 0.3 s move done it gives 0.2. Timers that only affect the looks are not counted.
float JellyObject::timeToNextEvent() const {
  float t = std::numeric_limits<float>::infinity();
  if (_moving) t = std::max(0.0f, _tween->duration - _tween->elapsed);
  if (_leaving) t = std::min(t, std::max(0.0f, LEAVE_DURATION - _leaveElapsed));
  return t;
}

// Gives the count as if the logged frames had been played, without changing the piece. With 0.4 s
// stored, logged frames of 0.05 and 0.06 s reach 0.51, so the answer is 0.
int JellyObject::getMoveCount() const {
  if (!_idleFrames || _moveCount == 0) return _moveCount;
  float idle = _idleTime;
  for (size_t i = _idleFrom; i < _idleFrames->size(); ++i) {
    idle += (*_idleFrames)[i];
    if (idle >= 0.5f) return 0;
  }
  return _moveCount;
}

float JellyObject::getIdleTime() const {
  float idle = _idleTime;
  if (_idleFrames)
    for (size_t i = _idleFrom; i < _idleFrames->size(); ++i) idle += (*_idleFrames)[i];
  return idle;
}

// Moves the logged frames into the piece's own fields and lets go of the log. They are added one
// by one in order, as update() would, so rounding gives the same sums. With untilCounted it stops
// once the move count is 0, and _idleTime may then be too small, so the caller must set it anew.
void JellyObject::_addIdleFrames(bool untilCounted) {
  const float* frame = _idleFrames->data() + _idleFrom;
  const float* const end = _idleFrames->data() + _idleFrames->size();
  _idleFrames = nullptr;
  float idle = _idleTime;
  int moves = _moveCount;
  for (; frame < end && moves != 0; ++frame) {
    idle += *frame;
    if (idle >= 0.5f) moves = 0;
  }
  _moveCount = moves;
  if (!untilCounted)
    for (; frame < end; ++frame) idle += *frame;
  _idleTime = idle;
}

void JellyObject::update(float dt) {
  if (_idleFrames) {
    // Standing still with its moves counted out, all this frame would do is
    // add its time, which the log holds as well.
    if (isIdle() && _moveCount == 0) return;
    _catchUp();
  }
  _advanceLooks(dt);
  if (_leaving) {
    _leaveElapsed = std::min(_leaveElapsed + dt, LEAVE_DURATION);
    float t = _leaveElapsed / LEAVE_DURATION;
    t = t * t;  // ease-in, rate 2
    setBodyPosition(engine::Vec2{(1 - t) * _leaveFrom.x + t * _leaveTo.x, (1 - t) * _leaveFrom.y + t * _leaveTo.y});
    if (_leaveElapsed >= LEAVE_DURATION) {
      _leaving = false;
      // The cell lets go before the piece returns to the pool, so it does not keep pointing at a
      // piece that may be handed out again.
      if (_cell) _cell->setJellyObject(nullptr);
      JellyPool::getInstance()->returnObject(this);
      if (LevelTarget* target = GameLevel::getInstance()->getTarget()) target->onTargetPush();
      // The piece belongs to the pool now, so none of the steps below may run on it.
      return;
    }
  }
  if (_forceCountdown > 0.0f) {
    _forceCountdown -= dt;
    if (_forceCountdown <= 0.0f) playBody(0.0f, 0.0f, FORCE_NONE, 0.0f);
  }
  if (!_moving) {
    _idleTime += dt;
    if (_idleTime >= 0.5f) _moveCount = 0;
    // A chance of 1 in 10000 per frame, so at 60 frames a second a resting piece wobbles about
    // once in 170 s.
    if (_looks && Random::cosmeticUniform() < 0.0001f) playJellyIdleAnimation();
  } else {
    _tween->update(dt, this);
  }
}
