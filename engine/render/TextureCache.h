// Textures by file name, so every sprite of one picture shares one texture.
#pragma once
#include <string>
#include <unordered_map>

#include "engine/render/Texture2D.h"

namespace engine {
class TextureCache {
 public:
  static TextureCache* getInstance();
  static void destroyInstance();

  // The path goes through FileUtils' search paths. Null (and a log line) when
  // the picture cannot be read.
  Texture2D* addImage(const std::string& path);
  // Keeps a texture made elsewhere (downloaded pictures) under a key.
  void addTexture(Texture2D* texture, const std::string& key);
  Texture2D* getTextureForKey(const std::string& key) const;
  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& key);
  void removeAllTextures();
  size_t getTextureCount() const { return _textures.size(); }

 private:
  std::string keyFor(const std::string& path) const;
  std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
};
}  // namespace engine
