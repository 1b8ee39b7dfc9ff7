/*
 * Plays one piece of music and up to 16 effects at once through the mixer. Play and preload calls
 * go through two loaders that resolve the path, load the file and keep it in a map owned by this
 * class. The constructor sets _enabled only when the device opened, and the public calls that
 * reach the mixer depend on it. Volumes are stored here as 0 to 1 and converted on their way to
 * the mixer.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace {
AudioEngine* g_instance = nullptr;

// Scales to the mixer's range of 0 to 128, rounding to nearest: 0.7 gives 89.6 and so 90.
int toMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

AudioEngine* AudioEngine::getInstance() {
  if (!g_instance) g_instance = new AudioEngine();
  return g_instance;
}

void AudioEngine::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

AudioEngine::AudioEngine() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    GR_LOGW("audio off: %s", SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    GR_LOGW("audio off: %s", Mix_GetError());
    // The destructor returns early when the engine is off, so the subsystem has to be given back
    // here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  Mix_AllocateChannels(16);
  _enabled = true;
}

AudioEngine::~AudioEngine() {
  if (!_enabled) return;
  // Playback stops first, then the pieces and chunks are freed, and only then does the device
  // close: nothing may be freed while it is playing, nor after its mixer is gone.
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  for (auto& m : _music) Mix_FreeMusic(m.second);
  for (auto& e : _effects) Mix_FreeChunk(e.second);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The cache key is the path as the caller gave it, not the resolved one. Failures are not cached,
// so the next call tries the file again.
Mix_Music* AudioEngine::music(const std::string& path) {
  auto it = _music.find(path);
  if (it != _music.end()) return it->second;
  std::string full = FileUtils::getInstance()->fullPathForFilename(path);
  if (full.empty()) {
    GR_LOGW("music %s: not found", path.c_str());
    return nullptr;
  }
  Mix_Music* m = Mix_LoadMUS(full.c_str());
  if (!m) {
    GR_LOGW("music %s: %s", full.c_str(), Mix_GetError());
    return nullptr;
  }
  _music[path] = m;
  return m;
}

Mix_Chunk* AudioEngine::effect(const std::string& path) {
  auto it = _effects.find(path);
  if (it != _effects.end()) return it->second;
  std::string full = FileUtils::getInstance()->fullPathForFilename(path);
  if (full.empty()) {
    GR_LOGW("effect %s: not found", path.c_str());
    return nullptr;
  }
  // The file is closed here rather than by the mixer, which leaves it open
  // when it does not recognise the format.
  SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
  Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!c) {
    GR_LOGW("effect %s: %s", full.c_str(), Mix_GetError());
    return nullptr;
  }
  // A chunk carries its own volume, so a new one takes the current setting here; setEffectsVolume
  // only reaches those already loaded.
  Mix_VolumeChunk(c, toMixVolume(_effectsVolume));
  _effects[path] = c;
  return c;
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
  if (_enabled) music(path);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  if (!_enabled) return;
  Mix_Music* m = music(path);
  if (!m) return;
  Mix_VolumeMusic(toMixVolume(_musicVolume));
  // Zero loops plays the piece once.
  if (Mix_PlayMusic(m, loop ? -1 : 0) != 0) GR_LOGW("music %s: %s", path.c_str(), Mix_GetError());
}

void AudioEngine::pauseBackgroundMusic() {
  if (_enabled) Mix_PauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
  if (_enabled) Mix_ResumeMusic();
}

void AudioEngine::stopBackgroundMusic() {
  if (_enabled) Mix_HaltMusic();
}

// The value is kept even with sound off, so the getter still answers with what was set.
void AudioEngine::setBackgroundMusicVolume(float volume) {
  _musicVolume = std::clamp(volume, 0.0f, 1.0f);
  if (_enabled) Mix_VolumeMusic(toMixVolume(_musicVolume));
}

// The mixer counts paused music as playing, hence the separate test for a pause.
bool AudioEngine::isBackgroundMusicPlaying() const { return _enabled && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void AudioEngine::preloadEffect(const std::string& path) {
  if (_enabled) effect(path);
}

int AudioEngine::playEffect(const std::string& path, bool loop) {
  if (!_enabled) return -1;
  Mix_Chunk* c = effect(path);
  if (!c) return -1;
  // When all channels are busy the effect is dropped, as a phone would.
  return Mix_PlayChannel(-1, c, loop ? -1 : 0);
}

void AudioEngine::stopAllEffects() {
  if (_enabled) Mix_HaltChannel(-1);
}

void AudioEngine::setEffectsVolume(float volume) {
  _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
  if (!_enabled) return;
  for (auto& e : _effects) Mix_VolumeChunk(e.second, toMixVolume(_effectsVolume));
}

// With sound off the cache is empty, so this returns before touching the mixer. Asking for -1
// channels just reports their number, and a channel may still name its last chunk after finishing,
// so Mix_Playing is tested as well.
void AudioEngine::unloadEffect(const std::string& path) {
  auto it = _effects.find(path);
  if (it == _effects.end()) return;
  // A chunk must not be freed while a channel still plays it.
  for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
  Mix_FreeChunk(it->second);
  _effects.erase(it);
}
}  // namespace engine
