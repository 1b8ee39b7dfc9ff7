#pragma once
// Owns every jelly piece of the match: 90 of each type 1-6, made once by init().
// Handing a piece out is a stack pop; an empty stack never grows, the request
// falls back to a random enabled colour instead.
#include <cstddef>
#include <map>
#include <stack>
#include <vector>

#include "core/JellyType.h"
#include "engine/base/Types.h"

class CellObject;
class JellyObject;

class JellyPool {
 public:
  static constexpr int PIECES_PER_TYPE = 90;
  static JellyPool* getInstance();

  ~JellyPool();
  void init();
  JellyObject* getObject(CellObject* cell, engine::Vec2 point, JellyType type, float shieldChance);
  bool returnObject(JellyObject* piece) { return recycle(piece); }
  bool recycle(JellyObject* piece);
  void recycleAll();

  const std::vector<JellyObject*>& getInUse() const { return _inUse; }
  size_t getStockCount(JellyType type) const;
  bool isInitialised() const { return _initialised; }

 private:
  int _perType = PIECES_PER_TYPE;
  std::map<JellyType, std::stack<JellyObject*, std::vector<JellyObject*>>> _stock;
  std::vector<JellyObject*> _inUse;
  std::vector<JellyObject*> _all;
  bool _initialised = false;
};
