// The game's music and sound effects, and the player's two switches (music,
// sound effects) kept in the settings store under "BGM" and "sound".
#pragma once
#include <functional>
#include <string>

class Audio {
 public:
  static constexpr float MUSIC_VOLUME = 0.1f;

  Audio() = default;
  ~Audio();

  // Sees every sound effect asked for while effects are on (the file, e.g.
  // "audio/claim.wav"), whether or not a device plays it. For a debugging
  // view or a test; none by default.
  static void setEffectObserver(std::function<void(const std::string& file)> observer);

  void init();
  void enableBGM(bool on, bool persist);
  void enableSoundEffect(bool on, bool persist);
  bool isBGMEnabled() const { return _musicOn; }
  bool isSoundEffectEnabled() const { return _soundOn; }

  void playEntryBGM();
  void playMapBGM();
  void playMatchBGM();
  void pauseBGM();
  void resumeBGM();
  void stopBGM();

  void playBtnDown();
  void playBtnUp();
  void playEnter();
  void playJellySelected();
  void playBubbleBurst();
  void playBonusSet();
  void playBonusSweep();
  void playTargetCollected();
  void playCrack();
  void playWin();
  void playWinStar();
  void playLose();
  void playClaim();
  void playPopup();

 private:
  void _playBGM(const char* file);
  void _playEffect(const char* file);

  bool _musicOn = true;
  bool _soundOn = true;
};
