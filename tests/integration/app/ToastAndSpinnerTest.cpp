// Toasts rise to stacked resting heights and remove themselves; the spinner's
// backdrop blocks touches while it is up.
#include <gtest/gtest.h>

#include "core/Singleton.h"
#include "engine/scene/LayerColor.h"
#include "integration/app/AppFixture.h"
#include "ui/ToastUtil.h"

namespace {
// Drives the shared toast object on the fixture's clock and reads the results from its container
// and backdrop. A toast takes its tag and resting height from those still in the container, so the
// order of the calls decides the stack. Starting and stopping the spinner is a switch, not a
// count.
class ToastAndSpinnerTest : public AppFixture {
 protected:
  ToastUtil* toasts() { return Singleton<ToastUtil>::getInstance(); }
};
}  // namespace

TEST_F(ToastAndSpinnerTest, EachToastRestsAboveTheHighestTaggedOneAndGoesAway) {
  toasts()->makeToast("first", 3.0f);
  toasts()->makeToast("second", 3.0f);
  toasts()->makeToast("third", 3.0f);
  // Time for the rise to end, while all three toasts are still well within their 3 seconds.
  advance(0.5f);
  const auto& children = toasts()->getToastContainer()->getChildren();
  ASSERT_EQ(children.size(), 3u);
  // Fractions of the 2048 height, 0.05 apart: the toasts rest at about 163.8, 266.2 and 368.6.
  const float expected[] = {0.08f, 0.13f, 0.18f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(children[i]->getTag(), i);
    EXPECT_NEAR(children[i]->getPositionY(), expected[i] * 2048.0f, 0.5f) << "toast " << i;
    EXPECT_EQ(children[i]->getOpacity(), 255);
    // Readable: white text on the grey-pink box, the box just around the text.
    auto* box = children[i].get();
    EXPECT_EQ(box->getDisplayedColor(), engine::Color3B(130, 120, 120));
    ASSERT_EQ(box->getChildren().size(), 1u);
    auto* text = box->getChildren().front().get();
    // The displayed colour includes any tint passed down by the parent, so white here proves that
    // the box's grey does not reach the text.
    EXPECT_EQ(text->getDisplayedColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(text->getDisplayedOpacity(), 255);
    EXPECT_FLOAT_EQ(box->getContentSize().width, text->getContentSize().width + 20);
    EXPECT_FLOAT_EQ(box->getContentSize().height, text->getContentSize().height + 15);
  }
  // Four seconds in all since the toasts were made, which covers their 3 seconds and the way out.
  advance(3.5f);
  EXPECT_TRUE(toasts()->getToastContainer()->getChildren().empty());
  toasts()->makeToast("again", 1.0f);
  EXPECT_EQ(toasts()->getToastContainer()->getChildren().front()->getTag(), 0)
      << "an empty container starts the stack again";
}

TEST_F(ToastAndSpinnerTest, StartingTwiceAndStoppingOnceLeavesNoSpinner) {
  toasts()->startSpinning();
  toasts()->startSpinning();
  advance(0.6f);
  EXPECT_NE(toasts()->getSpinnerBackdrop()->getParent(), nullptr);
  // Read after the fade-in has had 0.6 seconds; the backdrop settles part transparent, not at 255.
  EXPECT_EQ(toasts()->getSpinnerBackdrop()->getOpacity(), 155);
  EXPECT_EQ(toasts()->getSpinnerBackdrop()->getChildren().front()->getDisplayedColor(), engine::Color3B(255, 255, 255))
      << "the spinner is not darkened by its backdrop";
  // One stop must undo both starts. The backdrop leaves its parent once the fade has run, but the
  // object remains and can still be asked for.
  toasts()->stopSpinning();
  advance(0.6f);
  EXPECT_FALSE(toasts()->isSpinning());
  EXPECT_EQ(toasts()->getSpinnerBackdrop()->getParent(), nullptr);
}
