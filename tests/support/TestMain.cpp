// The main of every test binary: gtest's, plus a fresh start after each case.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/FreshState.h"

namespace {
class FreshStateAfterEachCase : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { testsupport::startFresh(); }
};
}  // namespace

int main(int argc, char** argv) {
  testsupport::rememberEnvironment();
  ::testing::InitGoogleMock(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateAfterEachCase);
  return RUN_ALL_TESTS();
}
