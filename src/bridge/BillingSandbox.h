// Desktop billing: no money moves. Each purchase shows a sandbox payment
// sheet over the whole screen with the product, its price and "Pay" and
// "Cancel", so that a person at the desktop decides it; the choice is
// reported through the same exported callback the phone's Java layer uses,
// from a thread of its own as the phone does.
//
// Scripted runs and tests answer without the sheet:
//   GUMMYRACE_BILLING_SANDBOX=paid|cancelled|failed   reported at once
//   GUMMYRACE_BILLING_SANDBOX=none                    never answered (a lost outcome)
//   GUMMYRACE_BILLING_SANDBOX=<integer>               that outcome code
//   unset, empty or "sheet"                           the sheet
// Any other value reports a failed payment (a setting that cannot be read
// must not turn into a free purchase). setOutcome() overrides the variable.
// GUMMYRACE_BILLING_GOOGLE_PLAY=0 makes the sandbox report Google Play billing
// as unavailable, so that purchases take the WeChat path through the server.
#pragma once
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/Billing.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/LayerColor.h"

class BillingSandbox : public Billing {
 public:
  // What the sheet says. The game fills in its products' titles, prices and
  // the captions in the player's language (setTexts); without it the sheet
  // names the product id in English.
  struct SheetTexts {
    std::string heading = "Sandbox payment";
    std::string product;
    std::string price;
    std::string pay = "Pay";
    std::string cancel = "Cancel";
    std::string note = "Desktop sandbox: no money is charged.";
  };
  using TextSource = std::function<SheetTexts(const std::string& productId)>;
  static void setTexts(TextSource source);

  // How the sandbox answers a purchase.
  struct Decision {
    enum Kind { SHEET, REPORT, SILENT } kind = SHEET;
    int code = 0;  // for REPORT
  };

  static constexpr float SHEET_HEIGHT = 0.42f;  // of the visible height
  static constexpr int FAILED = -1;

  BillingSandbox() = default;
  ~BillingSandbox() override;

  bool isGooglePlayBillingEnabled() override;
  void purchaseByGooglePlay(const std::string& productId) override;
  void wxPay(const std::string& prepayInfo) override;

  // A code every purchase reports at once; nullopt leaves it to the variable.
  void setOutcome(std::optional<int> code);
  void setGooglePlayBillingEnabled(std::optional<bool> enabled);
  Decision decide() const;

  // The sheet on screen (main thread), or null, with its two buttons.
  engine::Node* getSheet() const { return _sheet.get(); }
  engine::Node* getPayButton() const { return _payButton.get(); }
  engine::Node* getCancelButton() const { return _cancelButton.get(); }
  const std::string& getSheetProduct() const { return _sheetProduct; }
  // What a tap on "Pay" (true) or "Cancel" (false) does.
  void answerSheet(bool pay);
  // Waits until every outcome started so far has been reported.
  void waitForPending();

 private:
  void _start(bool googlePlay, const std::string& productId);
  void _report(bool googlePlay, int code);
  void _showSheet(bool googlePlay, const std::string& productId);
  void _closeSheet();

  mutable std::mutex _mutex;
  std::optional<int> _outcome;
  std::optional<bool> _googlePlay;
  std::vector<std::thread> _threads;

  // Main thread only.
  engine::RefPtr<engine::Node> _sheet;
  engine::RefPtr<engine::LayerColor> _payButton;
  engine::RefPtr<engine::LayerColor> _cancelButton;
  engine::RefPtr<engine::EventListenerTouchOneByOne> _listener;
  std::string _sheetProduct;
  bool _sheetGooglePlay = true;
};
