#include "app/StartupWiring.h"

#include <functional>
#include <string>

#include "app/GameManager.h"
#include "bridge/BillingSandbox.h"
#include "bridge/SocialSdkDesktop.h"
#include "commerce/AD.h"
#include "commerce/Payment.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "core/StateSwitchListener.h"
#include "dialogs/GameDialogs.h"
#include "dialogs/UpdateWarningDialog.h"
#include "items/ItemsForPlayer.h"
#include "items/LevelAccess.h"
#include "match/GameLevelMatch.h"
#include "match/LevelManager.h"
#include "match/MatchEnvironment.h"
#include "match/Tutorial.h"
#include "menus/LoginMenu.h"
#include "menus/MapMenu.h"
#include "menus/MenuManager.h"
#include "net/RequestEnvironment.h"
#include "player/Player.h"
#include "player/PlayerEvents.h"
#include "player/PlayerLogin.h"
#include "services/AppNotices.h"
#include "ui/DialogEnvironment.h"
#include "ui/DialogManager.h"
#include "ui/SignInSheet.h"
#include "ui/ToastUtil.h"

namespace {

// Every state switch closes the dialogs on screen.
class CloseDialogsOnSwitch : public StateSwitchListener {
 public:
  void onStateSwitch(const std::string&) override { Singleton<DialogManager>::getInstance()->closeAll(); }
};

// Requests name the player's account; failures are toasts.
class PlayerAccount : public RequestEnvironment {
 public:
  std::string username() const override { return Singleton<Player>::getInstance()->getUsername(); }
  std::string token() const override { return Singleton<Player>::getInstance()->getToken(); }
  void toast(const std::string& text, float seconds) override {
    Singleton<ToastUtil>::getInstance()->makeToast(text, seconds);
  }
};

// The launch checks' spinner, toasts and update notice.
class LaunchNotices : public AppNotices {
 public:
  void startSpinning() override { Singleton<ToastUtil>::getInstance()->startSpinning(); }
  void stopSpinning() override { Singleton<ToastUtil>::getInstance()->stopSpinning(); }
  void toastOnce(const std::string& text, float seconds) override {
    auto* toasts = Singleton<ToastUtil>::getInstance();
    if (!toasts->isShowing(text)) toasts->makeToast(text, seconds);
  }
  bool showUpdateNotice(std::function<void()> onUpgrade, std::function<void()> onDecline) override {
    auto* dialogs = Singleton<DialogManager>::getInstance();
    auto* shown = dynamic_cast<UpdateWarningDialog*>(dialogs->getDialog(DialogManager::UPDATE_WARNING_DIALOG));
    const bool alreadyUp = shown && shown->isShown();
    auto* dialog = dynamic_cast<UpdateWarningDialog*>(
        dialogs->show(DialogManager::UPDATE_WARNING_DIALOG, engine::Vec2(0, 0), nullptr));
    if (!dialog) return false;
    if (alreadyUp) {
      // The launch checks twice and the answers may come back in either order:
      // one notice answers both, and declining it runs both continuations.
      // Both offers are the same upgrade; the newer one is kept.
      auto earlierDecline = dialog->getNoCallback();
      onDecline = [earlierDecline, onDecline]() {
        if (earlierDecline) earlierDecline();
        if (onDecline) onDecline();
      };
    }
    dialog->setOkCallback(std::move(onUpgrade));
    dialog->setNoCallback(std::move(onDecline));
    return true;
  }
  void declineUpdateNotice() override {
    auto* notice = dynamic_cast<UpdateWarningDialog*>(
        Singleton<DialogManager>::getInstance()->getDialog(DialogManager::UPDATE_WARNING_DIALOG));
    if (!notice) return;
    auto goOn = notice->getNoCallback();
    if (goOn) goOn();
  }
};

// The game's dialogs; banners only outside a match, and the advertisements.
class GameDialogEnvironment : public DialogEnvironment {
 public:
  void registerDialogs(DialogManager& manager) override { GameDialogs::registerAll(manager); }
  bool isInMatch() const override { return Singleton<GameManager>::getInstance()->isInMatch(); }
  void showBanner() override { Singleton<AD>::getInstance()->showBanner(); }
  void hideBanner() override { Singleton<AD>::getInstance()->hideBanner(); }
  void showInterstitial(std::function<void()> afterAd) override {
    Singleton<AD>::getInstance()->showInterstitial(std::move(afterAd));
  }
};

// A social login slides the login menu out; a loaded record starts the
// tutorial and the advertisements.
class LoginNews : public PlayerEvents {
 public:
  void slideOutLoginMenu() override {
    if (auto* login = dynamic_cast<LoginMenu*>(Singleton<MenuManager>::getInstance()->getMenu(MenuManager::MENU_LOGIN)))
      login->shiftOut();
  }
  void initTutorial() override { Singleton<Tutorial>::getInstance()->init(); }
  void initAds() override { Singleton<AD>::getInstance()->init(); }
};

// The level catalogue and the map for the props.
class LevelsAndMap : public LevelAccess {
 public:
  int levelAmount() const override {
    return static_cast<int>(Singleton<LevelManager>::getInstance()->getLevelAmount());
  }
  void refreshLevelButtons() override {
    if (auto* map = dynamic_cast<MapMenu*>(Singleton<MenuManager>::getInstance()->getMenu(MenuManager::MENU_MAP)))
      map->refreshLevelBtns();
  }
};

// The next level loads behind the transition curtain.
class MenuCurtain : public MatchEnvironment {
 public:
  void coverScreen(std::function<void()> whileCovered) override {
    Singleton<MenuManager>::getInstance()->show(MenuManager::MENU_NONE, true, std::move(whileCovered));
  }
};

// The desktop's payment sheet names the product and its price as the shop
// shows them. A WeChat payment carries the server's text, not a product id:
// it is for the item being bought.
BillingSandbox::SheetTexts sandboxSheetTexts(const std::string& productId) {
  auto* texts = Singleton<Localization>::getInstance();
  Payment::Item item = Payment::itemForProduct(productId);
  if (item == Payment::ITEM_NONE) item = Singleton<Payment>::getInstance()->getItem();
  BillingSandbox::SheetTexts t;
  t.heading = texts->getLocalizedString("Sandbox payment");
  t.product = Payment::title(item);
  t.price = Payment::priceText(item);
  t.pay = texts->getLocalizedString("Pay");
  t.cancel = texts->getLocalizedString("Cancel");
  t.note = texts->getLocalizedString("sandbox_note");
  return t;
}

CloseDialogsOnSwitch g_stateSwitch;
PlayerAccount g_account;
LaunchNotices g_notices;
GameDialogEnvironment g_dialogs;
LoginNews g_login;
ItemsForPlayer g_items;
GameLevelMatch g_match;
LevelsAndMap g_levels;
MenuCurtain g_curtain;
}  // namespace

void StartupWiring::install() {
  StateSwitchListener::install(&g_stateSwitch);
  RequestEnvironment::install(&g_account);
  AppNotices::install(&g_notices);
  DialogEnvironment::install(&g_dialogs);
  PlayerEvents::install(&g_login);
  PlayerItems::install(&g_items);
  MatchAccess::install(&g_match);
  LevelAccess::install(&g_levels);
  MatchEnvironment::install(&g_curtain);
  // A social login's identity goes to the account login; the launch ends in
  // the automatic login of the cached account.
  LoginMenu::setAuthHandler(PlayerLogin::getAuthCallback);
  Singleton<GameManager>::getInstance()->setAutoLogin(PlayerLogin::autoLogin);
  BillingSandbox::setTexts(sandboxSheetTexts);
  // The desktop's social logins ask for the name on the game's own sheet.
  SocialSdkDesktop::setSignInSheet(SignInSheet::show);
}

void StartupWiring::uninstall() {
  StateSwitchListener::install(nullptr);
  RequestEnvironment::install(nullptr);
  AppNotices::install(nullptr);
  DialogEnvironment::install(nullptr);
  PlayerEvents::install(nullptr);
  PlayerItems::install(nullptr);
  MatchAccess::install(nullptr);
  LevelAccess::install(nullptr);
  MatchEnvironment::install(nullptr);
  LoginMenu::setAuthHandler(nullptr);
  Singleton<GameManager>::getInstance()->setAutoLogin(nullptr);
  BillingSandbox::setTexts(nullptr);
  SocialSdkDesktop::setSignInSheet(nullptr);
}
