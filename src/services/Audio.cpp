/*
 * Plays music and sound effects through the engine's AudioEngine, under two independent switches.
 * Music starts in _playBGM, which pauses the track at once when music is off; effects go through
 * _playEffect, which drops the request when effects are off. init preloads the files, sets the
 * music volume and restores both switches from UserDefault.
 */
#include "services/Audio.h"

#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/io/UserDefault.h"

namespace {
const char* const BGM_ENTRY = "audio/bgm_entry.mp3";
const char* const BGM_MAP = "audio/bgm_map.mp3";
const char* const BGM_MATCH = "audio/bgm_match.mp3";

// The order matters, because the play methods at the end pick their file by index. A new file
// belongs at the end: one inserted before "audio/win.wav" would move it from 9 to 10, and playWin
// would play the wrong sound.
const char* const EFFECTS[] = {
    "audio/btn_down.wav",     "audio/btn_up.wav",    "audio/enter.wav",       "audio/jelly_selected.wav",
    "audio/bubble_burst.wav", "audio/bonus_set.wav", "audio/bonus_sweep.mp3", "audio/target_collected.wav",
    "audio/crack.mp3",        "audio/win.wav",       "audio/win_star.wav",    "audio/lose.wav",
    "audio/claim.wav",        "audio/popup.wav"};

const char* const KEY_BGM = "BGM";
const char* const KEY_SOUND = "sound";

engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }
}  // namespace

Audio::~Audio() { audio()->stopBackgroundMusic(); }

void Audio::init() {
  audio()->preloadBackgroundMusic(BGM_ENTRY);
  audio()->preloadBackgroundMusic(BGM_MAP);
  audio()->preloadBackgroundMusic(BGM_MATCH);
  for (const char* file : EFFECTS) audio()->preloadEffect(file);
  audio()->setBackgroundMusicVolume(MUSIC_VOLUME);
  auto* store = engine::UserDefault::getInstance();
  // Both switches count as on when nothing is stored. Persisting is off because the value has just
  // been read from the store.
  enableBGM(store->getBoolForKey(KEY_BGM, true), false);
  enableSoundEffect(store->getBoolForKey(KEY_SOUND, true), false);
}

// Turning music off pauses the track instead of stopping it, so that turning it on again has
// something to resume. With persist the choice is also written and flushed at once.
void Audio::enableBGM(bool on, bool persist) {
  _musicOn = on;
  if (persist) {
    engine::UserDefault::getInstance()->setBoolForKey(KEY_BGM, on);
    engine::UserDefault::getInstance()->flush();
  }
  if (on)
    audio()->resumeBackgroundMusic();
  else
    audio()->pauseBackgroundMusic();
}

// Changes the flag alone: an effect that is already playing is not cut off, and _playEffect reads
// the flag at its next call.
void Audio::enableSoundEffect(bool on, bool persist) {
  _soundOn = on;
  if (persist) {
    engine::UserDefault::getInstance()->setBoolForKey(KEY_SOUND, on);
    engine::UserDefault::getInstance()->flush();
  }
}

void Audio::_playBGM(const char* file) {
  audio()->playBackgroundMusic(file, true);
  // Music that is off still gets its track loaded, so switching music on resumes it.
  if (!_musicOn) audio()->pauseBackgroundMusic();
}

namespace {
// One observer serves all Audio objects, since it lives in a function static and not in the class.
std::function<void(const std::string&)>& effectObserver() {
  static std::function<void(const std::string&)> o;
  return o;
}
}  // namespace

void Audio::setEffectObserver(std::function<void(const std::string& file)> observer) {
  effectObserver() = std::move(observer);
}

void Audio::_playEffect(const char* file) {
  if (!_soundOn) return;
  // The effects' paths as strings, made once: effects play many times a move.
  static const std::vector<std::string> paths(std::begin(EFFECTS), std::end(EFFECTS));
  // Holds the path of a file that is not in EFFECTS; it is reused, so its text lasts until the
  // next such call.
  static std::string other;
  const std::string* path = nullptr;
  // Compares addresses, not text. The play methods pass the very pointers stored in EFFECTS, so
  // that is enough to find the ready-made string without building a new one.
  for (size_t i = 0; i < paths.size() && !path; ++i)
    if (file == EFFECTS[i]) path = &paths[i];
  if (!path) path = &other.assign(file);
  if (effectObserver()) effectObserver()(*path);
  audio()->playEffect(*path);
}

void Audio::playEntryBGM() { _playBGM(BGM_ENTRY); }
void Audio::playMapBGM() { _playBGM(BGM_MAP); }
void Audio::playMatchBGM() { _playBGM(BGM_MATCH); }
void Audio::pauseBGM() { audio()->pauseBackgroundMusic(); }
// Checks the switch, so that code which pauses and later resumes the music does not turn it on for
// a player who has it off.
void Audio::resumeBGM() {
  if (_musicOn) audio()->resumeBackgroundMusic();
}
void Audio::stopBGM() { audio()->stopBackgroundMusic(); }

void Audio::playBtnDown() { _playEffect(EFFECTS[0]); }
void Audio::playBtnUp() { _playEffect(EFFECTS[1]); }
void Audio::playEnter() { _playEffect(EFFECTS[2]); }
void Audio::playJellySelected() { _playEffect(EFFECTS[3]); }
void Audio::playBubbleBurst() { _playEffect(EFFECTS[4]); }
void Audio::playBonusSet() { _playEffect(EFFECTS[5]); }
void Audio::playBonusSweep() { _playEffect(EFFECTS[6]); }
void Audio::playTargetCollected() { _playEffect(EFFECTS[7]); }
void Audio::playCrack() { _playEffect(EFFECTS[8]); }
void Audio::playWin() { _playEffect(EFFECTS[9]); }
void Audio::playWinStar() { _playEffect(EFFECTS[10]); }
void Audio::playLose() { _playEffect(EFFECTS[11]); }
void Audio::playClaim() { _playEffect(EFFECTS[12]); }
void Audio::playPopup() { _playEffect(EFFECTS[13]); }
