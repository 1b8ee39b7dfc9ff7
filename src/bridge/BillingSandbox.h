// Desktop billing: no money moves. Each purchase reports a configured outcome
// code through the same exported callback the phone's Java layer uses, from a
// thread of its own as the phone does. The code comes from setOutcome(), else
// from GUMMYRACE_BILLING_OUTCOME (0 = paid when unset).
#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/Billing.h"

class BillingSandbox : public Billing {
 public:
  BillingSandbox() = default;
  ~BillingSandbox() override;

  bool isGooglePlayBillingEnabled() override { return true; }
  void purchaseByGooglePlay(const std::string& productId) override;
  void wxPay(const std::string& prepayInfo) override;

  void setOutcome(std::optional<int> code);
  // The code the next purchase reports.
  int outcome() const;
  // Waits until every outcome started so far has been reported.
  void waitForPending();

 private:
  void report(bool googlePlay, const std::string& what);

  mutable std::mutex _mutex;
  std::optional<int> _outcome;
  std::vector<std::thread> _threads;
};
