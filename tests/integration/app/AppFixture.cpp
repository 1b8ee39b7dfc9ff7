/*
 * Brings up the game's real screen tree for a test and drives it by hand. SetUp points the file
 * utilities at a fresh temporary directory before anything is built, then installs the wiring,
 * builds the scene and runs one zero-length frame. TearDown removes the wiring and the user
 * defaults before it deletes that directory. In between, a test moves time with advance, and
 * touches go straight to the director's event dispatcher.
 */
#include "integration/app/AppFixture.h"

#include <cstdlib>

#include "app/GameManager.h"
#include "app/StartupWiring.h"
#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

void AppFixture::SetUp() {
  char tmpl[] = "/tmp/gr_app_XXXXXX";
  _dataDir = mkdtemp(tmpl);
  auto* files = engine::FileUtils::getInstance();
  files->setWritablePath(_dataDir + "/");
  // The shipped pictures and sheets, as the launch would find them.
  files->addSearchPath(std::string(GUMMYRACE_SOURCE_RES_DIR) + "/2x");
  files->addSearchPath(GUMMYRACE_SOURCE_RES_DIR);
  auto* director = engine::Director::getInstance();
  director->setFrameSize(614, 1024);
  director->setDesignResolutionSize(1228, 2048);
  // Wired as the game is: each layer's calls upward reach the real screens.
  StartupWiring::install();
  auto* gm = Singleton<GameManager>::getInstance();
  gm->_buildScene();
  director->runWithScene(engine::RefPtr<engine::Scene>(gm->getScene()));
  director->mainLoop(0);
}

void AppFixture::TearDown() {
  StartupWiring::uninstall();
  engine::UserDefault::destroyInstance();
  std::system(("rm -rf " + _dataDir).c_str());
}

void AppFixture::advance(float seconds, float dt) {
  auto* director = engine::Director::getInstance();
  // The margin absorbs rounding in the summed t: 0.5 s at 1/60 gives 30 frames, not a 31st.
  for (float t = 0; t < seconds - 1e-6f; t += dt) director->mainLoop(dt);
}

void AppFixture::touchDown(const engine::Vec2& p, int id) {
  engine::Director::getInstance()->getEventDispatcher()->injectTouchBegan(id, p);
}
void AppFixture::touchMove(const engine::Vec2& p, int id) {
  engine::Director::getInstance()->getEventDispatcher()->injectTouchMoved(id, p);
}
void AppFixture::touchUp(const engine::Vec2& p, int id) {
  engine::Director::getInstance()->getEventDispatcher()->injectTouchEnded(id, p);
}
// No frame runs between the two touches.
void AppFixture::tap(const engine::Vec2& p) {
  touchDown(p);
  touchUp(p);
}
