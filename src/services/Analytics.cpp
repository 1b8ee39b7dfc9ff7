/*
 * Turns each reported game event into an AnalyticsRequest. The public methods choose a kind string
 * and pass it to one of two helpers, one for reports with a count and one for those without. Both
 * helpers tell the observer first, then check the sending switch on the Analytics singleton, and
 * build a request only if it is on.
 */
#include "services/Analytics.h"

#include "core/Singleton.h"
#include "net/AnalyticsRequest.h"
#include "net/HttpHelper.h"

namespace {
Analytics::Observer& observer() {
  static Analytics::Observer o;
  return o;
}
// The null argument stands where AppInfo passes its response handler, so the outcome of a report
// is not looked at.
void send(AnalyticsRequest& request) {
  Singleton<HttpHelper>::getInstance()->request(request, nullptr, true, Analytics::TIMEOUT_SECONDS);
}
void sendNamed(const std::string& event, const std::string& value) {
  if (observer()) observer()(event, 0, value);
  if (!Singleton<Analytics>::getInstance()->isSending()) return;
  AnalyticsRequest request(event, value);
  send(request);
}
void sendCounted(const std::string& event, int count, const std::string& value) {
  if (observer()) observer()(event, count, value);
  if (!Singleton<Analytics>::getInstance()->isSending()) return;
  AnalyticsRequest request(event, count, value);
  send(request);
}
}  // namespace

void Analytics::setObserver(Observer o) { observer() = std::move(o); }

void Analytics::onEvent(const std::string& name) { sendNamed("event", name); }
void Analytics::onLevelStart(int level) { sendCounted("level_start", level, ""); }
void Analytics::onLevelWin(int level) { sendCounted("level_win", level, ""); }
void Analytics::onLevelLose(int level) { sendCounted("level_lose", level, ""); }
void Analytics::onLevelInitialPassed(int level) { sendCounted("level_initial_passed", level, ""); }
void Analytics::onPropUse(const std::string& propName) { sendNamed("prop_use", propName); }
// The helper takes the count before the name: buying 3 of "x" reports ("prop_purchase", 3, "x").
void Analytics::onPropPurchase(const std::string& propName, int count) {
  sendCounted("prop_purchase", count, propName);
}
