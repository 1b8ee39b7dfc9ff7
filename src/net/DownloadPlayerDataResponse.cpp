/*
 * Unpacks the player's record into plain fields. Levels, props, tasks and gross stay as the
 * strings received, and the car choices go into a map by colour.
 */
#include "net/DownloadPlayerDataResponse.h"

#include <rapidjson/document.h>

void DownloadPlayerDataResponse::deserialize(rapidjson::Document& doc) {
  HttpHelper::Response::deserialize(doc);
  readInt(doc, "gold", _gold);
  readInt(doc, "energy", _energy);
  // Seeded from the current flag, so an absent member leaves it unchanged; the integer 0 gives
  // false and any other integer true.
  int adPaid = _adPaid ? 1 : 0;
  readInt(doc, "adPaid", adPaid);
  _adPaid = adPaid != 0;
  readInt(doc, "recoverTime", _recoverTime);
  readString(doc, "levels", _levels);
  readString(doc, "props", _props);
  readString(doc, "tasks", _tasks);
  readString(doc, "gross", _gross);
  // The keys run from "active_car_1" to "active_car_5", and the number is cast straight to
  // JellyType, so the enum's values must stay in step with the server's.
  for (int colour = 1; colour <= 5; ++colour) {
    std::string car;
    readString(doc, ("active_car_" + std::to_string(colour)).c_str(), car);
    // An empty name is not stored, so an earlier entry for that colour survives.
    if (!car.empty()) _activeCars[static_cast<JellyType>(colour)] = car;
  }
}

std::string DownloadPlayerDataResponse::getActiveCar(JellyType type) const {
  // Uses find() because operator[] would insert an entry and is not allowed in a const method.
  auto it = _activeCars.find(type);
  return it == _activeCars.end() ? std::string() : it->second;
}
