/*
 * Answers purchases without a store: each one is reported at once, left unanswered, or put to the
 * player on a payment sheet. decide() picks the way anew for every purchase, and both kinds of
 * payment then share _start, _showSheet and _report. Outcomes leave through the exported Java
 * callbacks on threads of their own, which are kept until waitForPending joins them. The object's
 * mutex guards the forced settings and the thread list but not the sheet's fields, which are used
 * without a lock.
 */
#include "bridge/BillingSandbox.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "bridge/Exports.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
// Guards the text source, which is shared by all instances and can be set before one exists.
std::mutex g_textsMutex;
BillingSandbox::TextSource g_texts;

const Color4B DIM(0, 0, 0, 150);
const Color4B PANEL(250, 250, 250, 255);
const Color4B STRIP(38, 120, 200, 255);
const Color4B DARK(34, 34, 34, 255);
const Color4B GREY(112, 112, 112, 255);
const Color4B RULE(222, 222, 222, 255);
const Color4B CANCEL_FILL(226, 226, 226, 255);
const Color4B PAY_FILL(46, 160, 67, 255);
const Color4B WHITE(255, 255, 255, 255);

RefPtr<Label> text(Node* parent, const std::string& s, const char* font, float size, const Color4B& colour,
                   const Vec2& at, const Vec2& anchor) {
  RefPtr<Label> label = Label::create(s, font, size);
  label->setTextColor(colour);
  label->setAnchorPoint(anchor);
  label->setPosition(at);
  parent->addChild(label.get());
  return label;
}

// The bounding box is in the parent's coordinates, so the touch is converted to that space first.
// A missing or detached node is never hit.
bool hits(Node* node, const Vec2& location) {
  if (!node || !node->getParent()) return false;
  return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(location));
}

// Turns the setting into a decision: "failed" and plain numbers such as "7" become reports, "none"
// stays silent. Text that is neither, such as "7x", gives no value, and decide() then warns.
std::optional<BillingSandbox::Decision> fromWord(const std::string& v) {
  using D = BillingSandbox::Decision;
  if (v.empty() || v == "sheet") return D{D::SHEET, 0};
  if (v == "paid") return D{D::REPORT, Billing::PAID};
  if (v == "cancelled" || v == "canceled") return D{D::REPORT, Billing::CANCELLED};
  if (v == "failed") return D{D::REPORT, BillingSandbox::FAILED};
  if (v == "none") return D{D::SILENT, 0};
  char* end = nullptr;
  // strtol sets errno only on failure, so an old error has to be cleared first.
  errno = 0;
  long code = std::strtol(v.c_str(), &end, 10);
  // With no digits at all, end stays at the start of the non-empty word and fails the first test.
  // The int limits matter where long is wider than int.
  if (*end != '\0' || errno == ERANGE || code < INT_MIN || code > INT_MAX) return std::nullopt;
  return D{D::REPORT, static_cast<int>(code)};
}
}  // namespace

void BillingSandbox::setTexts(TextSource source) {
  std::lock_guard<std::mutex> lock(g_textsMutex);
  g_texts = std::move(source);
}

// An open sheet is taken down without reporting an outcome. The threads must be joined because
// destroying a running std::thread ends the program.
BillingSandbox::~BillingSandbox() {
  _closeSheet();
  waitForPending();
}

// A set code wins over the environment and skips the sheet; no value hands the choice back to the
// environment.
void BillingSandbox::setOutcome(std::optional<int> code) {
  std::lock_guard<std::mutex> lock(_mutex);
  _outcome = code;
}

void BillingSandbox::setGooglePlayBillingEnabled(std::optional<bool> enabled) {
  std::lock_guard<std::mutex> lock(_mutex);
  _googlePlay = enabled;
}

bool BillingSandbox::isGooglePlayBillingEnabled() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_googlePlay) return *_googlePlay;
  }
  const char* v = std::getenv("GUMMYRACE_BILLING_GOOGLE_PLAY");
  // Only the exact text "0" turns it off; unset or anything else means enabled.
  return !(v && std::strcmp(v, "0") == 0);
}

BillingSandbox::Decision BillingSandbox::decide() const {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_outcome) return Decision{Decision::REPORT, *_outcome};
  }
  const char* v = std::getenv("GUMMYRACE_BILLING_SANDBOX");
  if (auto d = fromWord(v ? v : "")) return *d;
  // v cannot be null here: an unset variable is read as an empty word, which already chose the
  // sheet.
  GR_LOGW(
      "GUMMYRACE_BILLING_SANDBOX '%s' is not paid, cancelled, failed, none or a code; "
      "reporting a failed payment",
      v);
  return Decision{Decision::REPORT, FAILED};
}

void BillingSandbox::purchaseByGooglePlay(const std::string& productId) { _start(true, productId); }

// The sheet and the log get this fixed name in place of a product id, and the text source receives
// it as well.
void BillingSandbox::wxPay(const std::string& prepayInfo) { _start(false, "WeChat payment"); }

void BillingSandbox::_start(bool googlePlay, const std::string& product) {
  const Decision d = decide();
  switch (d.kind) {
    case Decision::REPORT:
      GR_LOG("billing sandbox: %s -> outcome %d", product.c_str(), d.code);
      _report(googlePlay, d.code);
      return;
    case Decision::SILENT:
      GR_LOG("billing sandbox: %s -> left unanswered", product.c_str());
      return;
    case Decision::SHEET:
      _showSheet(googlePlay, product);
      return;
  }
}

// A separate thread keeps the callback from running inside the purchase call that caused it. The
// lambda takes only the two values, and the callbacks get null for the Java environment and class.
void BillingSandbox::_report(bool googlePlay, int code) {
  std::lock_guard<std::mutex> lock(_mutex);
  _threads.emplace_back([googlePlay, code] {
    if (googlePlay)
      Java_com_zel_gummyrace_Utils_onGooglePlayBillingCallback(nullptr, nullptr, code);
    else
      Java_com_zel_gummyrace_Utils_onWXPayCallback(nullptr, nullptr, code);
  });
}

void BillingSandbox::_showSheet(bool googlePlay, const std::string& productId) {
  // One sheet at a time: a new purchase answers the one still open.
  if (_sheet) answerSheet(false);
  Director* director = Director::getInstance();
  Scene* scene = director->getRunningScene();
  if (!scene) {
    GR_LOGE("billing sandbox: no screen to show the payment sheet on; reporting a failed payment");
    _report(googlePlay, FAILED);
    return;
  }
  SheetTexts t;
  {
    std::lock_guard<std::mutex> lock(g_textsMutex);
    // The source runs with the lock held, so it must not call setTexts, which would wait for the
    // same lock.
    if (g_texts) t = g_texts(productId);
  }
  // Without a source the product name is at least the id; the other texts stay empty.
  if (t.product.empty()) t.product = productId;

  const Vec2 origin = director->getVisibleOrigin();
  const Size visible = director->getVisibleSize();
  const float w = visible.width;
  // SHEET_HEIGHT is a share of the visible height. The panel sits at the bottom, and its contents
  // are placed down from h or up from 0.
  const float h = visible.height * SHEET_HEIGHT;

  // The dim and the panel side by side: the panel must not take the dim's
  // transparency.
  _sheet = Node::create();
  _sheet->setContentSize(visible);
  _sheet->setPosition(origin);
  _sheet->setCascadeOpacityEnabled(false);
  auto dim = LayerColor::create(DIM, visible.width, visible.height);
  _sheet->addChild(dim.get());
  auto panel = LayerColor::create(PANEL, w, h);
  _sheet->addChild(panel.get());
  auto strip = LayerColor::create(STRIP, w, 14);
  strip->setPosition(0, h - 14);
  panel->addChild(strip.get());

  text(panel.get(), t.heading, "Helvetica", 44, GREY, Vec2(0.06f * w, h - 90), Vec2(0, 0.5f));
  text(panel.get(), t.product, "Verdana-Bold", 64, DARK, Vec2(0.06f * w, h - 215), Vec2(0, 0.5f));
  // Anchored on its right end, so a price of any length stops at the right margin.
  text(panel.get(), t.price, "Verdana-Bold", 64, DARK, Vec2(0.94f * w, h - 215), Vec2(1, 0.5f));
  auto rule = LayerColor::create(RULE, 0.88f * w, 3);
  rule->setPosition(0.06f * w, h - 300);
  panel->addChild(rule.get());
  text(panel.get(), t.note, "Helvetica", 38, GREY, Vec2(0.06f * w, h - 370), Vec2(0, 0.5f));

  // Two buttons of 0.41 with margins and gap of 0.06 fill the width: at 1000 points, cancel spans
  // 60 to 470 and pay 530 to 940.
  const Size button(0.41f * w, 160);
  _cancelButton = LayerColor::create(CANCEL_FILL, button.width, button.height);
  _cancelButton->setPosition(0.06f * w, 90);
  panel->addChild(_cancelButton.get());
  text(_cancelButton.get(), t.cancel, "Helvetica", 56, DARK, Vec2(button.width / 2, button.height / 2),
       Vec2(0.5f, 0.5f));
  _payButton = LayerColor::create(PAY_FILL, button.width, button.height);
  _payButton->setPosition(0.53f * w, 90);
  panel->addChild(_payButton.get());
  text(_payButton.get(), t.pay, "Verdana-Bold", 56, WHITE, Vec2(button.width / 2, button.height / 2), Vec2(0.5f, 0.5f));

  // Every touch stops at the sheet; a press and release on one button answers.
  _listener = EventListenerTouchOneByOne::create();
  _listener->setSwallowTouches(true);
  // Shared by both handlers, which outlive this function.
  auto pressed = std::make_shared<int>(0);  // 1 pay, -1 cancel
  _listener->onTouchBegan = [this, pressed](Touch* touch, Event*) {
    *pressed = hits(_payButton.get(), touch->getLocation())      ? 1
               : hits(_cancelButton.get(), touch->getLocation()) ? -1
                                                                 : 0;
    return true;
  };
  _listener->onTouchEnded = [this, pressed](Touch* touch, Event*) {
    // Releasing elsewhere, or on the other button, leaves the sheet open and unanswered.
    if (*pressed == 1 && hits(_payButton.get(), touch->getLocation()))
      answerSheet(true);
    else if (*pressed == -1 && hits(_cancelButton.get(), touch->getLocation()))
      answerSheet(false);
    *pressed = 0;
  };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, _sheet.get());
  scene->addChild(_sheet.get());
  // Kept for answerSheet, which is told only whether the player paid.
  _sheetProduct = productId;
  _sheetGooglePlay = googlePlay;
  GR_LOG("billing sandbox: payment sheet for %s (%s)", productId.c_str(), t.price.c_str());
}

void BillingSandbox::answerSheet(bool pay) {
  // Once a sheet is answered, further calls do nothing, so a purchase gets one outcome.
  if (!_sheet) return;
  const bool googlePlay = _sheetGooglePlay;
  // Logged before closing, since _closeSheet clears the product name.
  GR_LOG("billing sandbox: %s %s", _sheetProduct.c_str(), pay ? "paid" : "cancelled");
  _closeSheet();
  _report(googlePlay, pay ? PAID : CANCELLED);
}

void BillingSandbox::_closeSheet() {
  // Also at exit, when the director may have gone already.
  if (_listener)
    if (Director* director = Director::getInstanceIfExists())
      director->getEventDispatcher()->removeEventListener(_listener.get());
  _listener = nullptr;
  if (_sheet && _sheet->getParent()) _sheet->removeFromParent();
  _sheet = nullptr;
  _payButton = nullptr;
  _cancelButton = nullptr;
  _sheetProduct.clear();
}

// The list is swapped out under the lock and joined outside it: a callback that starts another
// purchase needs the same mutex in _report and would otherwise block forever. Threads added after
// the swap wait for the next call. It must not be called from a reporting thread, which cannot
// join itself.
void BillingSandbox::waitForPending() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    threads.swap(_threads);
  }
  for (auto& t : threads) t.join();
}
