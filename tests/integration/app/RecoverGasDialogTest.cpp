// The gas dialog on the map: the count and the time to the next point in both
// languages, the three refills with their counts, a refill flying to the
// map's gas display, and the purchase dialog for a refill not owned.
#include <gtest/gtest.h>

#include <string>

#include "GameObservers.h"
#include "dialogs/PropPurchaseDialog.h"
#include "dialogs/RecoverGasDialog.h"
#include "engine/scene/Label.h"
#include "integration/app/MapDialogsFixture.h"
#include "items/Prop.h"
#include "ui/ShrinkButton.h"

namespace {
class RecoverGasDialogTest : public testutil::MapDialogsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  RecoverGasDialogTest() : MapDialogsTest(GetParam()) {}
  RecoverGasDialog* openGas() { return open<RecoverGasDialog>(DialogManager::RECOVER_GAS_DIALOG); }
  std::string timer(RecoverGasDialog* d) { return d->getTimerLabel()->getString(); }
};

class RecoverGasButtonsTest : public testutil::MapDialogsTest {
 protected:
  RecoverGasDialog* openGas() { return open<RecoverGasDialog>(DialogManager::RECOVER_GAS_DIALOG); }
  static std::string label(RecoverGasDialog* d, int i) { return d->getGasButtonLabel(i)->getString(); }
};
}  // namespace

TEST_P(RecoverGasDialogTest, ShowsTheCountAndTheTimeToTheNextPoint) {
  const bool chinese = std::string(GetParam()) == "zh";
  int now = 2000000;
  player()->setClock([&now] { return now; });
  player()->setEnergy(5, false);
  RecoverGasDialog* dialog = openGas();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getGasLabel()->getString(), "5 / 5");
  EXPECT_EQ(timer(dialog), "") << "full: nothing to wait for";

  player()->setEnergy(3, false);  // the clock starts: 600 s to the next point
  now += 175;
  advance(0.1f);
  EXPECT_EQ(dialog->getGasLabel()->getString(), "3 / 5");
  EXPECT_EQ(timer(dialog), chinese ? "07:05后恢复1点油量" : "A gas point will recover in 07:05");

  player()->setEnergy(7, false);  // more than full, from a refill
  advance(0.1f);
  EXPECT_EQ(dialog->getGasLabel()->getString(), "7 / 5");
  EXPECT_EQ(timer(dialog), "");
  player()->setClock(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, RecoverGasDialogTest, ::testing::Values("en", "zh"));

TEST_F(RecoverGasButtonsTest, ARefillFliesThenFillsAndOneNotOwnedIsBought) {
  dialogs()->unregisterDialog(DialogManager::PROP_PURCHASE_DIALOG);
  ShownDialogs shown({DialogManager::PROP_PURCHASE_DIALOG}, true);
  AnalyticsReports reports;
  player()->setPropNum("gas_primary", 2, false);
  player()->setEnergy(1, false);
  RecoverGasDialog* dialog = openGas();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(label(dialog, 0), "2");
  EXPECT_EQ(label(dialog, 1), "+");
  EXPECT_EQ(label(dialog, 2), "+");

  tapOn(dialog->getGasButton(0));
  EXPECT_TRUE(dialog->isBusy());
  tapOn(dialog->getGasButton(0));  // again, while the first can flies
  EXPECT_EQ(player()->getEnergy(), 1) << "the gas comes when the can lands";
  advance(0.5f);
  EXPECT_FALSE(dialog->isBusy());
  EXPECT_EQ(player()->getEnergy(), 2) << "one can, one point";
  EXPECT_EQ(player()->getPropNum("gas_primary"), 1);
  EXPECT_EQ(label(dialog, 0), "1");
  EXPECT_EQ(dialog->getGasLabel()->getString(), "2 / 5");

  tapOn(dialog->getGasButton(2));
  advance(0.3f);
  ASSERT_EQ(shown.ids(), std::vector<int>{DialogManager::PROP_PURCHASE_DIALOG});
  EXPECT_EQ(shown.subjects(), std::vector<std::string>{"gas_advance"});
  player()->increasePropNum("gas_advance", 2, true);  // bought there
  EXPECT_EQ(label(dialog, 2), "2") << "the new count shows while the gas dialog is still open";
  EXPECT_EQ(reports.events,
            (std::vector<std::string>{"recover_gas_btn_click_gas_primary", "recover_gas_btn_click_gas_advance"}));
  EXPECT_EQ(player()->getEnergy(), 2) << "buying fills nothing by itself";
}

// With the game's own purchase dialog: it comes up for the refill pressed, and
// what is bought there shows on the gas dialog's button at once.
TEST_F(RecoverGasButtonsTest, ARefillNotOwnedIsBoughtInThePurchaseDialog) {
  RecoverGasDialog* dialog = openGas();
  ASSERT_NE(dialog, nullptr);
  const int gold = player()->getGold();
  tapOn(dialog->getGasButton(1));
  advance(0.5f);
  auto* purchase = dynamic_cast<PropPurchaseDialog*>(topDialog());
  ASSERT_NE(purchase, nullptr);
  ASSERT_NE(purchase->getProp(), nullptr);
  EXPECT_EQ(purchase->getProp()->getName(), "gas_intermediate");
  tapOn(purchase->getConfirmButton());
  advance(0.5f);
  EXPECT_EQ(player()->getPropNum("gas_intermediate"), 1);
  EXPECT_EQ(player()->getGold(), gold - purchase->getProp()->getPrice());
  EXPECT_EQ(label(dialog, 1), "1");
}
