// Sprite frames by name, loaded from XML property-list sheets: a "frames"
// dictionary of name -> {frame "{{x,y},{w,h}}", offset "{x,y}", rotated,
// sourceSize "{w,h}"} and "metadata" with "textureFileName" (relative to the
// sheet). The older key set (textureRect, spriteOffset, spriteSourceSize,
// textureRotated) is read too.
#pragma once
#include <set>
#include <string>
#include <unordered_map>

#include "engine/base/Value.h"
#include "engine/render/SpriteFrame.h"

namespace engine {
class SpriteFrameCache {
 public:
  static SpriteFrameCache* getInstance();
  static void destroyInstance();

  // False (and a log line) when the sheet or its texture cannot be read or holds
  // no frame; frames that are malformed are skipped with a log line.
  bool addSpriteFramesWithFile(const std::string& plist);
  bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
  bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
  // The sheet's dictionary already read (for tests and for sheets from memory).
  int addSpriteFramesWithDictionary(const ValueMap& dict, Texture2D* texture);
  bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  void removeSpriteFrameByName(const std::string& name);
  void removeSpriteFrames();
  size_t getSpriteFrameCount() const { return _frames.size(); }

  // "{1.5,2}" and "{{x,y},{w,h}}"; false for malformed text.
  static bool parseVec2(const std::string& text, Vec2& out);
  static bool parseRect(const std::string& text, Rect& out);

 private:
  // Cuts the tight meshes of the frames that waited for this texture's pixels.
  static void cutMeshesOf(Texture2D* texture);

  std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
  // Frames of sheets still being decoded, by texture, until their meshes are cut.
  std::unordered_map<Texture2D*, std::vector<RefPtr<SpriteFrame>>> _uncut;
  std::set<std::string> _loadedFiles;
};
}  // namespace engine
