// Music and sound effects on SDL2_mixer. When no audio device can be opened
// the engine is off: every call does nothing and the game carries on silent.
#pragma once
#include <string>
#include <unordered_map>

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {
class AudioEngine {
 public:
  static AudioEngine* getInstance();
  static void destroyInstance();

  // False when no device could be opened (sound is off for this run).
  bool isEnabled() const { return _enabled; }

  // Paths go through FileUtils' search paths.
  void preloadBackgroundMusic(const std::string& path);
  void playBackgroundMusic(const std::string& path, bool loop = true);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  void stopBackgroundMusic();
  void setBackgroundMusicVolume(float volume);  // 0..1
  float getBackgroundMusicVolume() const { return _musicVolume; }
  bool isBackgroundMusicPlaying() const;

  // Decoded effects stay cached by path until unloaded.
  void preloadEffect(const std::string& path);
  // The mixer channel playing the effect, -1 when nothing plays.
  int playEffect(const std::string& path, bool loop = false);
  void stopAllEffects();
  void setEffectsVolume(float volume);  // 0..1
  float getEffectsVolume() const { return _effectsVolume; }
  void unloadEffect(const std::string& path);
  size_t cachedEffectCount() const { return _effects.size(); }

 private:
  AudioEngine();
  ~AudioEngine();
  _Mix_Music* music(const std::string& path);
  Mix_Chunk* effect(const std::string& path);

  bool _enabled = false;
  float _musicVolume = 1.0f;
  float _effectsVolume = 1.0f;
  std::unordered_map<std::string, _Mix_Music*> _music;
  std::unordered_map<std::string, Mix_Chunk*> _effects;
};
}  // namespace engine
