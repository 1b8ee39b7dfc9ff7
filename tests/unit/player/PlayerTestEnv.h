// A player world for one test: a fresh writable directory with its own
// settings store, the small prop and task catalogues of tests/fixtures/player,
// and a clock the test sets.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/Singleton.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "items/ItemsForPlayer.h"
#include "items/PropsManager.h"
#include "items/TaskAssist.h"
#include "items/TaskManager.h"
#include "player/Player.h"

namespace playertest {

inline std::string fixture(const std::string& name) {
  std::ifstream in(std::string(GR_TEST_SOURCE_DIR) + "/fixtures/player/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Env {
 public:
  // With `dir` the world lives there and is kept afterwards (a later
  // process picks it up); otherwise in a fresh temporary directory.
  explicit Env(bool loadCatalogues = true, const std::string& dir = std::string()) : _keep(!dir.empty()) {
    if (_keep) {
      _dir = dir;
    } else {
      char tmpl[] = "/tmp/gr_player_XXXXXX";
      const char* made = ::mkdtemp(tmpl);
      _dir = made ? std::string(made) + "/" : std::string("/tmp/");
    }
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setWritablePath(_dir);
    if (loadCatalogues) {
      // The catalogues go through their real content stores: asset copy
      // from the fixture folder, working copy in the temporary directory.
      engine::FileUtils::getInstance()->addSearchPath(std::string(GR_TEST_SOURCE_DIR) + "/fixtures/player/", true);
      PropsManager* props = Singleton<PropsManager>::getInstance();
      props->prepareLocal(true);
      props->init();
      TaskManager* tasks = Singleton<TaskManager>::getInstance();
      tasks->prepareLocal(true);
      tasks->init();
    }
    // The record reaches the catalogues and counters as in the game.
    PlayerItems::install(&_items);
    player()->setClock([this] { return now; });
    player()->init();
  }
  ~Env() {
    PlayerItems::install(nullptr);
    engine::UserDefault::destroyInstance();
    if (_keep) return;
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

  static Player* player() { return Singleton<Player>::getInstance(); }
  static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
  const std::string& dir() const { return _dir; }

  // Logs in as a guest on this device's store (first start grants the
  // starter record).
  void loginGuest() { player()->login(Player::LOGIN_GUEST, "guest", "", "", "Guest", "", -1); }

  int now = 1000000;

 private:
  bool _keep = false;
  std::string _dir;
  ItemsForPlayer _items;
};

}  // namespace playertest
