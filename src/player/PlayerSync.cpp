#include "player/PlayerSync.h"

#include "core/Singleton.h"
#include "net/DownloadPlayerDataRequest.h"
#include "net/DownloadPlayerDataResponse.h"
#include "net/GuestLoginRequest.h"
#include "net/HttpHelper.h"
#include "net/UploadPlayerDataRequest.h"
#include "net/UploadPlayerDataResponse.h"
#include "player/Player.h"
#include "player/Serialization.h"
#include "ui/ToastUtil.h"

namespace {
constexpr int kUploadTimeout = 40;
constexpr int kDownloadTimeout = 20;
constexpr int kGuestLoginTimeout = 20;

void spinnerOff() { Singleton<ToastUtil>::getInstance()->stopSpinning(); }
}  // namespace

PlayerSync::PlayerSync(Player& player)
    : _player(player), _self(std::make_shared<PlayerSync*>(this)) {}

PlayerSync::~PlayerSync() = default;

void PlayerSync::download(std::function<void(bool)> done) {
  DownloadPlayerDataRequest req;
  const unsigned session = _player.getLoginSession();
  std::weak_ptr<PlayerSync*> self = _self;
  Singleton<HttpHelper>::getInstance()->request(
      req,
      [self, done, session](engine::HttpResponse* r) {
        spinnerOff();
        auto alive = self.lock();
        if (!alive) return;
        Player& player = (*alive)->_player;
        // The login it was for has ended: its record must not fill another.
        if (session != player.getLoginSession()) return;
        DownloadPlayerDataResponse answer;
        answer.init(r);
        if (!answer.isSuccess()) {
          HttpHelper::showFailure(answer);
          if (done) done(false);
          return;
        }
        AccountRecord record;
        record.gold = answer.getGold();
        record.energy = answer.getEnergy();
        record.recoverTime = answer.getRecoverTime();
        record.adPaid = answer.getAdPaid();
        for (int colour = 1; colour <= 5; ++colour) {
          auto type = static_cast<JellyType>(colour);
          record.activeCars[type] = answer.getActiveCar(type);
        }
        record.levelStars = Serialization::deserialize2(answer.getLevels());
        record.props = Serialization::deserializeProps(answer.getProps());
        record.tasks = answer.getTasks();
        record.gross = Serialization::deserializeGross(answer.getGross(), "gross");
        player._loadAccountRecord(record);
        if (done) done(true);
      },
      true, kDownloadTimeout);
}

void PlayerSync::announceGuest() {
  GuestLoginRequest req;
  Singleton<HttpHelper>::getInstance()->request(req, nullptr, true, kGuestLoginTimeout);
}

void PlayerSync::uploadGold(int gold) {
  UploadPlayerDataRequest req;
  req.setGold(gold);
  _send(req, nullptr);
}

void PlayerSync::uploadEnergy(int energy) {
  UploadPlayerDataRequest req;
  req.setEnergy(energy);
  _send(req, nullptr);
}

void PlayerSync::uploadRecoverTime(int recoverTime) {
  UploadPlayerDataRequest req;
  req.setRecoverTime(recoverTime);
  _send(req, nullptr);
}

void PlayerSync::uploadAdPaid(bool adPaid) {
  UploadPlayerDataRequest req;
  req.setAdPaid(adPaid);
  _send(req, nullptr);
}

void PlayerSync::uploadLevels(const std::vector<int>& levelStars) {
  UploadPlayerDataRequest req;
  req.setLevels(Serialization::serialize2(levelStars));
  _send(req, nullptr);
}

void PlayerSync::uploadActiveCar(JellyType type, const std::string& carName) {
  UploadPlayerDataRequest req;
  req.setActiveCar(type, carName);
  _send(req, nullptr);
}

void PlayerSync::uploadTasks(const std::map<std::string, Task*>& tasks) {
  UploadPlayerDataRequest req;
  req.setTasks(Serialization::serializeTasks(tasks));
  _send(req, nullptr);
}

void PlayerSync::uploadProps(const std::map<std::string, int>& props) {
  UploadPlayerDataRequest req;
  req.setProps(Serialization::serializeProps(props));
  _send(req, nullptr);
}

void PlayerSync::uploadGross(const std::map<std::string, int>& counters,
                             std::function<void()> onSent) {
  UploadPlayerDataRequest req;
  req.setGross(Serialization::serializeGross(counters, "gross"));
  _send(req, std::move(onSent));
}

void PlayerSync::_send(UploadPlayerDataRequest& req, std::function<void()> onSuccess) {
  const unsigned session = _player.getLoginSession();
  std::weak_ptr<PlayerSync*> self = _self;
  Singleton<HttpHelper>::getInstance()->request(
      req,
      [self, onSuccess, session](engine::HttpResponse* r) {
        spinnerOff();
        UploadPlayerDataResponse answer;
        answer.init(r);
        auto alive = self.lock();
        if (!alive) return;
        Player& player = (*alive)->_player;
        if (player.getLoginSession() != session) return;
        if (answer.isSuccess()) {
          if (onSuccess) onSuccess();
          return;
        }
        HttpHelper::showFailure(answer);
        player.logout();
      },
      true, kUploadTimeout);
}
