/*
 * Turns the catalogue text into Task objects and passes progress updates on to them. The text
 * lives in _store, which is given checkCatalogue as its test; init parses the text the store holds
 * at that time. Each usable entry becomes an object made from its class name, filled in and filed
 * under its id. Later calls walk that map and let each chosen task read its counter, which may
 * finish it.
 */
#include "items/TaskManager.h"

#include "core/Class.h"
#include "core/Json.h"
#include "core/Singleton.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "items/CatalogueCheck.h"
#include "items/ItemClasses.h"
#include "items/Task.h"
#include "items/Task3StarsLevel.h"
#include "items/TaskAssist.h"

// Loading the catalogue links every item class in (items/ItemClasses.cpp).
__attribute__((used)) static const auto kLinkItemClasses = &ItemClasses::linkedNames;

const char* TaskManager::FILE_NAME = "tasks.json";

namespace {
// Gives an empty string when the member is missing or not a string, so callers need no check of
// their own.
std::string stringMember(const rapidjson::Value& entry, const char* key) {
  auto it = entry.FindMember(key);
  if (it == entry.MemberEnd() || !it->value.IsString()) return std::string();
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

// Gives 0 for a missing member and also for a number that is not an int, such as 2.5.
int intMember(const rapidjson::Value& entry, const char* key) {
  auto it = entry.FindMember(key);
  return it != entry.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}
}  // namespace

// Pointers handed out by getTask, getDailyTasks and getTasks end here too.
TaskManager::~TaskManager() {
  for (auto& e : _tasks) delete e.second;
}

TaskManager::TaskManager() : _store(FILE_NAME, checkCatalogue) {}

bool TaskManager::checkCatalogue(const std::string& text, std::string& why) {
  return CatalogueCheck::check(
      text, "tasks", "task", {"id", "name", "class", "type", "attribute1", "attribute2", "desc_cn", "desc_en"},
      {"rewards_gold", "target"},
      [](const rapidjson::Value& entry, const std::string& where, std::string& why) {
        auto rewards = entry.FindMember("rewards_props");
        if (rewards == entry.MemberEnd() || !rewards->value.IsArray()) {
          why = where + " has no \"rewards_props\" array";
          return false;
        }
        // An empty array passes: a task may have no prop rewards.
        for (const auto& r : rewards->value.GetArray()) {
          bool whole = r.IsObject();
          if (whole) {
            auto prop = r.FindMember("prop");
            auto number = r.FindMember("number");
            whole = prop != r.MemberEnd() && prop->value.IsString() && number != r.MemberEnd() && number->value.IsInt();
          }
          if (!whole) {
            why = where + " has a reward that is not {\"prop\": text, \"number\": integer}";
            return false;
          }
        }
        const std::string id = stringMember(entry, "id");
        // The class name is tested by really creating a task, which is deleted again below. An
        // empty id is refused here as well, with the same message.
        Task* task = id.empty() ? nullptr : Class::newInstance<Task>(stringMember(entry, "class"));
        if (!task) {
          why = where + " (\"" + id + "\") names no task class: \"" + stringMember(entry, "class") + "\"";
          return false;
        }
        delete task;
        return true;
      },
      why);
}

void TaskManager::prepareLocal(bool appUpdated) { _store.prepareLocal(appUpdated); }

void TaskManager::_prepareLocalFromInterior() const { _store._prepareLocalFromInterior(); }

bool TaskManager::updateFromServer(const std::string& text) { return _store.updateFromServer(text); }

void TaskManager::init() {
  initFromText(_store.getContentText());
  Singleton<TaskAssist>::getInstance()->init();
}

// Adds to the tasks already held. A text that does not parse, or has no "tasks" array, leaves them
// as they were.
void TaskManager::initFromText(const std::string& text) {
  rapidjson::Document doc;
  if (Json::parse(doc, text) && doc.IsObject()) {
    auto list = doc.FindMember("tasks");
    if (list != doc.MemberEnd() && list->value.IsArray()) {
      // The description's language is chosen at load time; a later change of language shows only
      // after the catalogue is loaded again.
      const bool chinese = engine::Device::getLanguage() == 1;
      for (const auto& entry : list->value.GetArray()) {
        if (!entry.IsObject()) continue;
        Task::RawData raw;
        for (const char* key : {"id", "name", "class", "type", "attribute1", "attribute2"}) {
          // A missing member is stored as an empty string, so a task class finds the key present
          // but empty.
          raw[key] = stringMember(entry, key);
        }
        raw["desc"] = stringMember(entry, chinese ? "desc_cn" : "desc_en");
        Task* task = raw["id"].empty() ? nullptr : Class::newInstance<Task>(raw["class"]);
        if (!task) {
          GR_LOGW("TaskManager: skipping task \"%s\" of unknown class \"%s\"", raw["id"].c_str(), raw["class"].c_str());
          continue;
        }
        task->setRewardGold(intMember(entry, "rewards_gold"));
        task->setTarget(intMember(entry, "target"));
        auto rewards = entry.FindMember("rewards_props");
        if (rewards != entry.MemberEnd() && rewards->value.IsArray()) {
          for (const auto& r : rewards->value.GetArray()) {
            if (!r.IsObject()) continue;
            // Props are keyed by name: if an entry lists the same prop with 2 and then 3, the
            // reward is 3, not 5.
            task->setRewardProp(stringMember(r, "prop"), intMember(r, "number"));
          }
        }
        // Sets the task's id, so it has to run before getId is used as the key below.
        task->initFromRawData(raw);
        auto it = _tasks.find(task->getId());
        if (it != _tasks.end()) {
          // A repeated id replaces the earlier task. Its progress and state go with it, and
          // pointers to it become invalid.
          delete it->second;
          it->second = task;
        } else {
          _tasks.emplace(task->getId(), task);
        }
      }
    }
  }
}

bool TaskManager::hasTask(const std::string& id) const { return _tasks.count(id) > 0; }

Task* TaskManager::getTask(const std::string& id) const {
  auto it = _tasks.find(id);
  return it == _tasks.end() ? nullptr : it->second;
}

// Only the map is copied: the pointers still lead to the manager's own tasks and must not be
// deleted by the caller.
std::map<std::string, Task*> TaskManager::getDailyTasks() const { return _tasks; }

void TaskManager::updateAllTasks() {
  for (auto& e : _tasks) e.second->update();
}

// Puts daily tasks back in progress, even claimed ones, so their reward can be earned again. The
// daily counters must already be zeroed, because update reads them straight away.
void TaskManager::refreshDailyTasks() {
  for (auto& e : _tasks) {
    if (e.second->isMain()) continue;
    e.second->reset();
    e.second->update();
  }
}

// Compares the class text from the catalogue entry, so an unknown name simply updates nothing.
void TaskManager::updateTasksOfClass(const std::string& className) {
  for (auto& e : _tasks) {
    if (e.second->getClassName() == className) e.second->update();
  }
}
