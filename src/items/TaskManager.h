// The task catalogue of "tasks.json": one Task per entry, created by class
// name, keyed by id. Owns every Task.
#pragma once
#include <map>
#include <string>

#include "core/ContentStore.h"
#include "core/JsonContentStore.h"

class Task;

class TaskManager : public ContentStore {
 public:
  TaskManager();
  ~TaskManager();
  TaskManager(const TaskManager&) = delete;
  TaskManager& operator=(const TaskManager&) = delete;

  // Content store of "tasks.json": asset copy, enciphered working copy.
  void prepareLocal(bool appUpdated) override;
  void _prepareLocalFromInterior() const;
  bool updateFromServer(const std::string& text) override;

  void init() override;
  // Adds the tasks of a given catalogue text (what init() does with the
  // content text, without setting up the counters).
  void initFromText(const std::string& text);

  bool hasTask(const std::string& id) const;
  Task* getTask(const std::string& id) const;
  // A copy of the whole catalogue (daily and main tasks).
  std::map<std::string, Task*> getDailyTasks() const;
  const std::map<std::string, Task*>& getTasks() const { return _tasks; }
  void updateAllTasks();
  void refreshDailyTasks();
  void updateTasksOfClass(const std::string& className);

  const std::string& getContentText() const override { return _store.getContentText(); }
  int getVersion() const override { return _store.getVersion(); }

  static const char* FILE_NAME;
  // Whether a catalogue text can replace the working copy: every entry has
  // each member of the right kind and names a task class.
  static bool checkCatalogue(const std::string& text, std::string& why);

 private:
  JsonContentStore _store;
  std::map<std::string, Task*> _tasks;
};
