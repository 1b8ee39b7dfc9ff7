#include "bridge/Billing.h"

#include <mutex>

#include "bridge/BillingSandbox.h"

namespace {
std::mutex g_mutex;
std::unique_ptr<Billing>& slot() {
  static std::unique_ptr<Billing> b;
  return b;
}
}  // namespace

Billing* Billing::getInstance() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!slot()) slot().reset(new BillingSandbox());
  return slot().get();
}

void Billing::setInstance(std::unique_ptr<Billing> billing) {
  std::unique_ptr<Billing> old;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    old = std::move(slot());
    slot() = std::move(billing);
  }
  // Destroyed outside the lock: the sandbox joins threads that may be
  // reporting through the exports.
  old.reset();
}
