// The whole game launched for real in a test, offline: its files in a fresh
// directory, a phone-sized frame, and the server address on a port nobody
// listens on, so every server call is refused at once.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "bridge/BuildSettings.h"
#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/EventDispatcher.h"
#include "net/HttpHelper.h"
#include "ui/DialogManager.h"
#include "unit/engine/io/TempDir.h"
#include "unit/engine/net/TestHttpServer.h"

namespace testutil {
// A port on which nothing listens: taken from a server that is then closed.
inline int closedPort() {
  TestHttpServer probe([](const TestHttpServer::Request&) { return TestHttpServer::Response{}; });
  return probe.port();
}

class OfflineGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FileUtils::getInstance()->setWritablePath(_dir.path());
    engine::Director::getInstance()->setFrameSize(614, 1024);
    const std::string url = "http://127.0.0.1:" + std::to_string(closedPort());
    BuildSettings::setServerUrl(url);
    Singleton<HttpHelper>::getInstance()->setBaseUrl(url);
  }

  // Frames of `dt` seconds; a short sleep after each lets refused network
  // calls complete.
  void advance(float seconds, float dt = 1.0f / 60) {
    for (float t = 0; t < seconds - 1e-6f; t += dt) {
      engine::Director::getInstance()->mainLoop(dt);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  void tapAt(const engine::Vec2& p) {
    auto* d = engine::Director::getInstance()->getEventDispatcher();
    d->injectTouchBegan(0, p);
    advance(0.1f);
    d->injectTouchEnded(0, p);
  }
  FSM* menu() { return Singleton<FSMManager>::getInstance()->getFSM("menu"); }
  std::string state() { return menu()->getCurrentStateName(); }
  Dialog* topDialog() { return Singleton<DialogManager>::getInstance()->getCurrent(); }

  TempDir _dir;
};
}  // namespace testutil
