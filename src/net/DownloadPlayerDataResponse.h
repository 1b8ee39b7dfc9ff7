// The answer to the player data download.
#pragma once
#include <map>
#include <string>

#include "core/JellyType.h"
#include "net/HttpHelper.h"

class DownloadPlayerDataResponse : public HttpHelper::Response {
 public:
  using HttpHelper::Response::deserialize;
  // Overwrites only what the answer carries. On a reused object, fields the new answer lacks still
  // show the previous one's values, so use a fresh object for each answer.
  void deserialize(rapidjson::Document& doc) override;

  virtual int getGold() const { return _gold; }
  virtual void setGold(int v) { _gold = v; }
  virtual int getEnergy() const { return _energy; }
  virtual void setEnergy(int v) { _energy = v; }
  virtual bool getAdPaid() const { return _adPaid; }
  virtual void setAdPaid(bool v) { _adPaid = v; }
  virtual int getRecoverTime() const { return _recoverTime; }
  virtual void setRecoverTime(int v) { _recoverTime = v; }
  // This and the other string getters return a reference into the object: it ends with the object
  // and changes when the field is set.
  virtual const std::string& getLevels() const { return _levels; }
  virtual void setLevels(const std::string& v) { _levels = v; }
  virtual const std::string& getProps() const { return _props; }
  virtual void setProps(const std::string& v) { _props = v; }
  virtual const std::string& getTasks() const { return _tasks; }
  virtual void setTasks(const std::string& v) { _tasks = v; }
  virtual const std::string& getGross() const { return _gross; }
  virtual void setGross(const std::string& v) { _gross = v; }
  // "" when the answer names no car for the colour.
  std::string getActiveCar(JellyType type) const;

 private:
  // The zeros and empty strings below are also what a missing member leaves, so a gold of 0 alone
  // does not prove that the server sent it. Check isSuccess() before relying on the values.
  int _gold = 0;
  int _energy = 0;
  bool _adPaid = false;
  int _recoverTime = 0;
  std::string _levels;
  std::string _props;
  std::string _tasks;
  std::string _gross;
  // Holds an entry only for colours with a non-empty car name; getActiveCar() turns a missing
  // entry into "".
  std::map<JellyType, std::string> _activeCars;
};
