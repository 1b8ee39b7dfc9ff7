/*
 * Builds the body of a player data upload. The constructor adds only the tag, and each setter then
 * adds one key with its value. AccountSync does not use these setters: it adds its member straight
 * through addBodyKeyValue, so a key renamed here must be renamed there too.
 */
#include "net/UploadPlayerDataRequest.h"

UploadPlayerDataRequest::UploadPlayerDataRequest()
    : HttpHelper::Request("/gaming/uploadPlayerData", HttpHelper::RequestType::POST) {
  addBodyKeyValue("tag", "UploadPlayerDataRequest");
}

void UploadPlayerDataRequest::setGold(int gold) { addBodyKeyValue("gold", gold); }
void UploadPlayerDataRequest::setEnergy(int energy) { addBodyKeyValue("energy", energy); }
void UploadPlayerDataRequest::setRecoverTime(int t) { addBodyKeyValue("recoverTime", t); }
void UploadPlayerDataRequest::setAdPaid(bool adPaid) { addBodyKeyValue("adPaid", adPaid ? 1 : 0); }
void UploadPlayerDataRequest::setActiveCar(JellyType type, const std::string& carName) {
  // The colour's number becomes part of the key: a type with value 3 gives "active_car_3".
  const std::string key = "active_car_" + std::to_string(static_cast<int>(type));
  addBodyKeyValue(key.c_str(), carName);
}
void UploadPlayerDataRequest::setLevels(const std::string& v) { addBodyKeyValue("levels", v); }
void UploadPlayerDataRequest::setProps(const std::string& v) { addBodyKeyValue("props", v); }
void UploadPlayerDataRequest::setTasks(const std::string& v) { addBodyKeyValue("tasks", v); }
void UploadPlayerDataRequest::setGross(const std::string& v) { addBodyKeyValue("gross", v); }
