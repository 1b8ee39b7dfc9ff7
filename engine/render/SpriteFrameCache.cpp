/*
 * Turns sheets into named frames and keeps them for lookup. The file overloads find the texture
 * and pass the sheet's dictionary to addSpriteFramesWithDictionary(), which checks each entry,
 * stores its frame and has the mesh cut, either at once or, while the texture is decoding, later
 * through _uncut and cutMeshesOf(). A sheet counts as loaded once it has added at least one frame,
 * and only the overload taking just the sheet's path uses that to skip loading.
 */
#include "engine/render/SpriteFrameCache.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {
SpriteFrameCache* g_cache = nullptr;

const Value* find(const ValueMap& m, const char* key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // Keeps the slash, so the result can go straight in front of a file name: "ui/a.plist" gives
  // "ui/", "a.plist" gives "".
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Matches the text without its blanks against a scanf pattern that must
// consume it all, so "{1,2" or "{1,x}" fail.
bool scanAll(const std::string& text, const char* pattern, float* v, int count) {
  std::string t;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') t += c;
  // Stays -1 unless sscanf gets as far as %n, which follows the last brace. "{1,2" converts both
  // numbers, so only this tells that the brace is absent.
  int used = -1;
  int got = count == 2 ? std::sscanf(t.c_str(), pattern, &v[0], &v[1], &used)
                       : std::sscanf(t.c_str(), pattern, &v[0], &v[1], &v[2], &v[3], &used);
  if (got != count || used != int(t.size())) return false;
  // %f also accepts "inf" and "nan", which would pass the range checks or spoil the arithmetic
  // later.
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
  if (!g_cache) g_cache = new SpriteFrameCache();
  return g_cache;
}

void SpriteFrameCache::destroyInstance() {
  delete g_cache;
  g_cache = nullptr;
}

void SpriteFrameCache::cutMeshesOf(Texture2D* texture) {
  if (!g_cache) return;  // the cache ended first, and its frames with it
  auto it = g_cache->_uncut.find(texture);
  if (it == g_cache->_uncut.end()) return;
  // Moved out before the entry is erased; the local list keeps the frames alive while they are
  // cut, even those no longer in _frames.
  const std::vector<RefPtr<SpriteFrame>> frames = std::move(it->second);
  g_cache->_uncut.erase(it);
  for (const auto& frame : frames) frame->cutMesh();
}

bool SpriteFrameCache::parseVec2(const std::string& text, Vec2& out) {
  float v[2];
  // Parsed into a local first, so out is untouched when the text is malformed.
  if (!scanAll(text, "{%f,%f}%n", v, 2)) return false;
  out = Vec2(v[0], v[1]);
  return true;
}

bool SpriteFrameCache::parseRect(const std::string& text, Rect& out) {
  float v[4];
  if (!scanAll(text, "{{%f,%f},{%f,%f}}%n", v, 4)) return false;
  out = Rect(v[0], v[1], v[2], v[3]);
  return true;
}

int SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dict, Texture2D* texture) {
  const Value* frames = find(dict, "frames");
  if (!frames || frames->getType() != Value::Type::MAP) {
    GR_LOGE("SpriteFrameCache: the sheet has no \"frames\" dictionary");
    return 0;
  }
  int added = 0;
  std::vector<RefPtr<SpriteFrame>> cut;  // the new frames, whose meshes come from the pixels
  for (const auto& kv : frames->asValueMap()) {
    if (kv.second.getType() != Value::Type::MAP) {
      GR_LOGW("SpriteFrameCache: frame '%s' is not a dictionary, skipped", kv.first.c_str());
      continue;
    }
    const ValueMap& f = kv.second.asValueMap();
    const Value* rectV = find(f, "frame");
    // The older key is tried only when the newer one is absent, not when its value is malformed.
    if (!rectV) rectV = find(f, "textureRect");
    const Value* offsetV = find(f, "offset");
    if (!offsetV) offsetV = find(f, "spriteOffset");
    const Value* sizeV = find(f, "sourceSize");
    if (!sizeV) sizeV = find(f, "spriteSourceSize");
    const Value* rotV = find(f, "rotated");
    if (!rotV) rotV = find(f, "textureRotated");

    Rect rect;
    // Without a rectangle there is no picture, so the entry is dropped; a bad offset or source
    // size below only falls back to a default. A zero width or height passes.
    if (!rectV || !parseRect(rectV->asString(), rect) || rect.size.width < 0 || rect.size.height < 0) {
      GR_LOGW("SpriteFrameCache: frame '%s' has no valid rectangle, skipped", kv.first.c_str());
      continue;
    }
    Vec2 offset;
    if (offsetV && !parseVec2(offsetV->asString(), offset)) {
      GR_LOGW("SpriteFrameCache: frame '%s' has a malformed offset, using {0,0}", kv.first.c_str());
      offset = Vec2();
    }
    Vec2 source(rect.size.width, rect.size.height);
    if (sizeV && !parseVec2(sizeV->asString(), source)) {
      GR_LOGW("SpriteFrameCache: frame '%s' has a malformed source size", kv.first.c_str());
      source = Vec2(rect.size.width, rect.size.height);
    }
    bool rotated = rotV && rotV->asBool();
    if (texture) {
      // A frame outside its texture would sample garbage; keep the sheet's other frames.
      float w = rotated ? rect.size.height : rect.size.width;
      float h = rotated ? rect.size.width : rect.size.height;
      // Tested with the turned size: {{90,0},{20,5}} rotated is 5 wide in the sheet and ends at
      // 95, so it fits a 100 x 100 texture. Touching the border is allowed.
      if (rect.origin.x < 0 || rect.origin.y < 0 || rect.origin.x + w > texture->getPixelsWide() ||
          rect.origin.y + h > texture->getPixelsHigh()) {
        GR_LOGW("SpriteFrameCache: frame '%s' lies outside its texture, skipped", kv.first.c_str());
        continue;
      }
    }
    auto frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, Size(source.x, source.y));
    // Replaces a frame of the same name from an earlier sheet.
    _frames[kv.first] = frame;
    cut.push_back(frame);
    ++added;
  }
  // The sheet may still be decoding: the meshes are cut when its pixels are in.
  // The cache, not the texture, holds the frames meanwhile: a frame holds its
  // texture, so a texture holding its frames would keep both alive for ever
  // when it is never decoded.
  if (texture && !cut.empty()) {
    if (!texture->isDecoding()) {
      for (const auto& frame : cut) frame->cutMesh();
    } else {
      std::vector<RefPtr<SpriteFrame>>& waiting = _uncut[texture];
      // Must be read before the insert. Only the first sheet to wait on a texture registers a
      // callback; later ones join the list, and that one callback cuts them all.
      const bool first = waiting.empty();
      waiting.insert(waiting.end(), cut.begin(), cut.end());
      // Captures nothing and goes through the static method, so it can run after the cache has
      // been destroyed.
      if (first) texture->whenDecoded([](Texture2D& decoded) { cutMeshesOf(&decoded); });
    }
  }
  return added;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
  ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(plist);
  if (dict.empty()) {
    GR_LOGE("SpriteFrameCache: cannot read the sheet '%s'", plist.c_str());
    return false;
  }
  if (!texture) {
    std::string textureFile;
    if (const Value* meta = find(dict, "metadata"))
      if (const Value* name = find(meta->asValueMap(), "textureFileName")) textureFile = name->asString();
    if (textureFile.empty()) {
      size_t dot = plist.find_last_of('.');
      // "ui/a.plist" becomes "ui/a.png"; a path without a dot is kept whole and gets ".png" added.
      textureFile = plist.substr(0, dot) + ".png";
    } else {
      textureFile = directoryOf(plist) + textureFile;
    }
    texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
      GR_LOGE("SpriteFrameCache: the sheet '%s' names a missing texture '%s'", plist.c_str(), textureFile.c_str());
      return false;
    }
  }
  int n = addSpriteFramesWithDictionary(dict, texture);
  // Not marked as loaded, so a later call tries the sheet again.
  if (n == 0) return false;
  _loadedFiles.insert(plist);
  return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  if (_loadedFiles.count(plist)) return true;
  return addSpriteFramesWithFile(plist, static_cast<Texture2D*>(nullptr));
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
  Texture2D* t = TextureCache::getInstance()->addImage(textureFile);
  if (!t) return false;
  // This path does not consult _loadedFiles, so the sheet is read again and its frames are
  // replaced.
  return addSpriteFramesWithFile(plist, t);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
  return _loadedFiles.count(plist) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (frame) _frames[name].reset(frame);
}

// The cache keeps its own reference; a caller that holds the frame beyond its removal or
// replacement needs one too.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = _frames.find(name);
  return it == _frames.end() ? nullptr : it->second.get();
}

// The sheet stays marked as loaded, so adding it again by path alone does not bring this frame
// back.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeSpriteFrames() {
  // _uncut is left alone: its frames may still be in use elsewhere, and the callback already
  // registered cuts and releases them.
  _frames.clear();
  _loadedFiles.clear();
}
}  // namespace engine
