// A headless game screen for integration tests: the director with a phone-sized
// frame, the game manager's scene running, frames stepped by hand.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Types.h"

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs frames of `dt` seconds until `seconds` have passed.
  void advance(float seconds, float dt = 1.0f / 60.0f);
  void tap(const engine::Vec2& point);
  void touchDown(const engine::Vec2& point, int id = 0);
  void touchMove(const engine::Vec2& point, int id = 0);
  void touchUp(const engine::Vec2& point, int id = 0);

  std::string _dataDir;
};
