// The dialog stack on the game screen: stacking, the dimming backdrop, the
// pop animations, the one-shot hide callback, tap-outside and modal dialogs.
#include <gtest/gtest.h>

#include "app/GameManager.h"
#include "core/Singleton.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "integration/app/AppFixture.h"
#include "ui/DialogEnvironment.h"
#include "ui/DialogManager.h"
#include "ui/PopupDialog.h"

using engine::Vec2;

namespace {
// A dialog whose pop style and modal flag the test chooses. Its panel has a fixed size, so the
// tests can tell which points lie on it and which lie outside.
class TestDialog : public PopupDialog {
 public:
  explicit TestDialog(int style = POP_ZOOM, bool modal = false) {
    _popStyle = style;
    _modal = modal;
    // A known panel: 600 x 400 points around the dialog's centre.
    _background->setContentSize(engine::Size(600, 400));
  }
};

// The middle of the 1228 x 2048 design area, where a dialog rests once it has popped in.
const Vec2 CENTRE(614, 1024);

class DialogStackTest : public AppFixture {
 protected:
  DialogManager* dialogs() { return Singleton<DialogManager>::getInstance(); }
  int backdropOpacity() { return Singleton<GameManager>::getInstance()->getDialogBackdrop()->getOpacity(); }
  // Left at its default, the position (0, 0) makes a zooming dialog start from the centre, and the
  // null callback means that nothing is called on hiding.
  Dialog* show(DialogManager::DialogID id, Vec2 at = Vec2(0, 0), std::function<void()> onHide = nullptr) {
    return dialogs()->show(id, at, std::move(onHide));
  }
};
}  // namespace

TEST_F(DialogStackTest, DialogsStackAndTheBackdropFadesOnlyWhenTheLastCloses) {
  // The plain pointers are read again after the dialogs have closed, which works because a
  // registered dialog lives on when it leaves the screen.
  auto* shop = new TestDialog();
  auto* purchase = new TestDialog();
  dialogs()->registerDialog(DialogManager::SHOP_DIALOG, shop);
  dialogs()->registerDialog(DialogManager::PROP_PURCHASE_DIALOG, purchase);

  show(DialogManager::SHOP_DIALOG);
  show(DialogManager::PROP_PURCHASE_DIALOG);
  advance(0.3f);
  EXPECT_EQ(dialogs()->getShownCount(), 2u);
  EXPECT_EQ(dialogs()->getCurrent(), purchase);
  // One backdrop serves the whole stack: two dialogs do not darken it twice, and it keeps its 128
  // until the last one goes.
  EXPECT_EQ(backdropOpacity(), 128);

  dialogs()->closeCurrent();
  advance(0.3f);
  EXPECT_EQ(purchase->getParent(), nullptr);
  EXPECT_NE(shop->getParent(), nullptr);
  EXPECT_EQ(backdropOpacity(), 128);

  dialogs()->closeCurrent();
  advance(0.3f);
  EXPECT_EQ(shop->getParent(), nullptr);
  EXPECT_EQ(backdropOpacity(), 0);
  dialogs()->closeCurrent();  // empty stack: nothing happens
  EXPECT_EQ(dialogs()->getShownCount(), 0u);
}

TEST_F(DialogStackTest, ShowingADialogOnScreenAgainChangesNothing) {
  auto* pause = new TestDialog();
  dialogs()->registerDialog(DialogManager::PAUSE_DIALOG, pause);
  int hidden = 0;
  Dialog* first = show(DialogManager::PAUSE_DIALOG, Vec2(0, 0), [&]() { ++hidden; });
  // Passes a null callback. If this call took effect, the counter would stay at 0 after the close.
  Dialog* second = show(DialogManager::PAUSE_DIALOG, Vec2(0, 0), nullptr);
  EXPECT_EQ(first, pause);
  EXPECT_EQ(second, pause);
  EXPECT_EQ(dialogs()->getShownCount(), 1u);
  dialogs()->closeCurrent();
  advance(0.3f);
  EXPECT_EQ(hidden, 1) << "the second show must not have replaced the hide callback";
}

TEST_F(DialogStackTest, UnregisteredIdsAnswerNullAndChangeNothing) {
  auto* gm = Singleton<GameManager>::getInstance();
  dialogs()->init(gm->getDialogLayer(), gm->getDialogBackdrop());
  // NONE_DIALOG and the number 22 have no dialog behind them. Such an id must leave the stack and
  // the backdrop alone, and must not fire the hide callback either, as a caller could take that
  // for a dialog that came and went.
  for (auto id : {DialogManager::NONE_DIALOG, static_cast<DialogManager::DialogID>(22)}) {
    EXPECT_EQ(show(id), nullptr) << "id " << id;
    int hidden = 0;
    EXPECT_EQ(dialogs()->show(id, engine::Vec2(0, 0), [&] { ++hidden; }), nullptr);
    EXPECT_EQ(hidden, 0) << "id " << id << ": no dialog came, so none went";
  }
  EXPECT_EQ(dialogs()->getShownCount(), 0u);
  EXPECT_EQ(backdropOpacity(), 0);
  for (auto id : {DialogManager::RECOVER_GAS_DIALOG,
                  DialogManager::TASK_DIALOG,
                  DialogManager::BAG_DIALOG,
                  DialogManager::PROP_PURCHASE_DIALOG,
                  DialogManager::PROP_CAR_DIALOG,
                  DialogManager::SHOP_DIALOG,
                  DialogManager::SETTINGS_DIALOG,
                  DialogManager::PAUSE_DIALOG,
                  DialogManager::LEVEL_TARGET_DESC_DIALOG,
                  DialogManager::WIN_DIALOG,
                  DialogManager::LOSE_DIALOG,
                  DialogManager::LOSE_GAS_WARNING_DIALOG,
                  DialogManager::ACCOUNT_DIALOG,
                  DialogManager::GUEST_WARNING_DIALOG,
                  DialogManager::ADS_DIALOG,
                  DialogManager::LAST_LEVEL_DIALOG,
                  DialogManager::RESET_WARNING_DIALOG,
                  DialogManager::UPDATE_WARNING_DIALOG,
                  DialogManager::WELCOME_DIALOG,
                  DialogManager::SPONSOR_DIALOG,
                  DialogManager::QUIT_WARNING_DIALOG})
    EXPECT_NE(dialogs()->getDialog(id), nullptr) << "id " << id;
}

TEST_F(DialogStackTest, PopStylesComeFromTheirPlaceAndGoBackThere) {
  struct Case {
    int style;
    Vec2 from;
    Vec2 hiddenAt;
  };
  // Only the zoom uses the given point, with (0, 0) standing for the centre. The other two ignore
  // it and leave by one full screen height from the centre: 1024 + 2048 = 3072 at the top and 1024
  // - 2048 = -1024 at the bottom.
  const Case cases[] = {
      {PopupDialog::POP_ZOOM, Vec2(100, 200), Vec2(100, 200)},
      {PopupDialog::POP_ZOOM, Vec2(0, 0), CENTRE},
      {PopupDialog::POP_FROM_TOP, Vec2(100, 200), Vec2(614, 3072)},
      {PopupDialog::POP_FROM_BOTTOM, Vec2(100, 200), Vec2(614, -1024)},
  };
  int id = DialogManager::RECOVER_GAS_DIALOG;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    auto* dialog = new TestDialog(c.style);
    // Each case takes the next id, so no case registers over the dialog of the one before.
    auto dialogId = static_cast<DialogManager::DialogID>(id++);
    dialogs()->registerDialog(dialogId, dialog);
    show(dialogId, c.from);
    advance(0.25f);
    EXPECT_NEAR(dialog->getPosition().x, CENTRE.x, 0.01);
    EXPECT_NEAR(dialog->getPosition().y, CENTRE.y, 0.01);
    EXPECT_FLOAT_EQ(dialog->getScale(), 1.0f);
    dialogs()->closeCurrent();
    advance(0.25f);
    EXPECT_NEAR(dialog->getPosition().x, c.hiddenAt.x, 0.01);
    EXPECT_NEAR(dialog->getPosition().y, c.hiddenAt.y, 0.01);
    EXPECT_EQ(dialog->getParent(), nullptr);
  }
}

TEST_F(DialogStackTest, TheHideCallbackFiresOnceAfterThePopOut) {
  auto* dialog = new TestDialog();
  dialogs()->registerDialog(DialogManager::SETTINGS_DIALOG, dialog);
  int calls = 0;
  show(DialogManager::SETTINGS_DIALOG, Vec2(0, 0), [&]() { ++calls; });
  advance(0.25f);
  dialogs()->closeCurrent();
  // The two steps bracket the pop-out: it still runs after 0.1 s and is over by 0.25 s.
  advance(0.1f);
  EXPECT_EQ(calls, 0) << "still popping out";
  advance(0.15f);
  EXPECT_EQ(calls, 1);
  // Shown again without a callback. The count staying at 1 proves that the first callback was
  // dropped once it had fired.
  show(DialogManager::SETTINGS_DIALOG);
  advance(0.25f);
  dialogs()->closeCurrent();
  advance(0.25f);
  EXPECT_EQ(calls, 1);
}

TEST_F(DialogStackTest, TapOutsideClosesOnlyTheTopNonModalDialog) {
  struct Case {
    bool modal;
    bool busy;
    bool withUnder;
    size_t shownAfterTap;
  };
  int nextId = DialogManager::RECOVER_GAS_DIALOG;
  // A busy dialog takes the tap without acting on it: the dialog under it stays too.
  for (Case c : {Case{false, false, true, 1u}, Case{true, false, true, 2u}, Case{false, true, false, 1u},
                 Case{false, true, true, 2u}}) {
    SCOPED_TRACE(testing::Message() << "modal " << c.modal << " busy " << c.busy);
    // Two new ids per case, taken even when the lower dialog is not shown.
    auto underId = static_cast<DialogManager::DialogID>(nextId++);
    auto topId = static_cast<DialogManager::DialogID>(nextId++);
    auto* under = new TestDialog();
    auto* top = new TestDialog(PopupDialog::POP_ZOOM, c.modal);
    dialogs()->registerDialog(underId, under);
    dialogs()->registerDialog(topId, top);
    if (c.withUnder) show(underId);
    show(topId);
    advance(0.25f);
    top->setBusy(c.busy);
    const size_t before = dialogs()->getShownCount();
    // The panel covers 314 to 914 across and 824 to 1224 up. This tap is at (614, 1174), just
    // inside its upper edge, while (50, 50) below is well outside.
    tap(CENTRE + Vec2(0, 150));  // on the panel: never closes
    advance(0.25f);
    EXPECT_EQ(dialogs()->getShownCount(), before);
    tap(Vec2(50, 50));  // outside both panels
    advance(0.25f);
    EXPECT_EQ(dialogs()->getShownCount(), c.shownAfterTap);
    if (c.withUnder && c.shownAfterTap == 1u) {
      EXPECT_EQ(dialogs()->getCurrent(), under);
    }
    // Clears modal and busy dialogs as well. The counts in the table are absolute, so each case
    // has to begin with an empty stack.
    dialogs()->closeAll();
    advance(0.25f);
  }
}

TEST_F(DialogStackTest, EveryDialogShownOutsideAMatchShowsTheBannerAndEveryHideHidesIt) {
  struct CountingAds : DialogEnvironment {
    int shown = 0, hidden = 0;
    void showBanner() override { ++shown; }
    void hideBanner() override { ++hidden; }
  } ads;
  int& shown = ads.shown;
  int& hidden = ads.hidden;
  // The environment holds a pointer to a local object, so it is taken out again at the end of the
  // test. The checks between are EXPECTs, which carry on after a failure, so that last line is
  // reached.
  DialogEnvironment::install(&ads);
  dialogs()->registerDialog(DialogManager::SETTINGS_DIALOG, new TestDialog());
  show(DialogManager::SETTINGS_DIALOG);
  // No frame has run yet: the banner comes with the call to show, while its hiding is checked only
  // after the pop-out.
  EXPECT_EQ(shown, 1);
  dialogs()->closeCurrent();
  advance(0.25f);
  EXPECT_EQ(hidden, 1);
  DialogEnvironment::install(nullptr);
}
