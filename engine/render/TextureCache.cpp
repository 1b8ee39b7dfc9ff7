/*
 * Keeps one shared texture per key, where the key of a picture file is its resolved full path.
 * Loading looks the key up first and starts a decode only on a miss, and the map's references keep
 * the textures alive for the plain pointers handed out.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace {
TextureCache* g_cache = nullptr;
}

TextureCache* TextureCache::getInstance() {
  if (!g_cache) g_cache = new TextureCache();
  return g_cache;
}

void TextureCache::destroyInstance() {
  delete g_cache;
  g_cache = nullptr;
}

std::string TextureCache::keyFor(const std::string& path) const {
  std::string full = FileUtils::getInstance()->fullPathForFilename(path);
  // An unresolved path serves as its own key, so addImage can still find a texture that addTexture
  // stored under that name.
  return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
  if (path.empty()) return nullptr;
  std::string key = keyFor(path);
  auto it = _textures.find(key);
  if (it != _textures.end()) return it->second.get();
  auto t = Texture2D::create();
  // Decoded on a worker thread: several pictures asked for in a row decode at
  // once, and the caller goes on; the first to read the pixels waits.
  if (!t->initWithImageFileAsync(path)) return nullptr;
  _textures[key] = t;
  return t.get();
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
  if (texture) _textures[key].reset(texture);
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  auto it = _textures.find(key);
  // addTexture stores keys as given, so the exact key is tried before the resolved path.
  if (it != _textures.end()) return it->second.get();
  it = _textures.find(keyFor(key));
  return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
  // Goes through the whole map, because one texture may be stored under several keys.
  for (auto it = _textures.begin(); it != _textures.end();)
    it = it->second.get() == texture ? _textures.erase(it) : std::next(it);
}

void TextureCache::removeTextureForKey(const std::string& key) {
  if (!_textures.erase(key)) _textures.erase(keyFor(key));
}

void TextureCache::removeAllTextures() { _textures.clear(); }
}  // namespace engine
