#pragma once
// Watches what the game shows and reports.
// ShownDialogs: a small dialog is registered under each id asked for and
// records every show. By default it closes again at once (through the
// manager, so the caller's close action runs), as if the player had
// dismissed it; with stayOpen it stays until the test closes it.
// AnalyticsReports: every report Analytics sends while it lives.
// Toasts: every toast made and the spinner's state, while it lives.
// MenuStates: the states the "menu" state machine enters (a stand-in machine
// with the three states is registered when the game's is not there).
#include <functional>
#include <string>
#include <vector>

#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Singleton.h"
#include "services/Analytics.h"
#include "ui/Dialog.h"
#include "ui/DialogManager.h"
#include "ui/ToastUtil.h"

class ShownDialogs {
 public:
  explicit ShownDialogs(std::vector<DialogManager::DialogID> ids, bool stayOpen = false) {
    for (DialogManager::DialogID id : ids) {
      auto* d = new Watch(this, id);
      Singleton<DialogManager>::getInstance()->registerDialog(id, d);
    }
    _stayOpen = stayOpen;
  }
  ~ShownDialogs() {
    auto* m = Singleton<DialogManager>::getInstance();
    m->closeAll();
    for (int id : _ids) m->unregisterDialog(static_cast<DialogManager::DialogID>(id));
  }

  const std::vector<int>& ids() const { return _shown; }
  int last() const { return _shown.empty() ? 0 : _shown.back(); }
  // What each caller gave its dialog to be about (setSubject), in order.
  const std::vector<std::string>& subjects() const { return _subjects; }
  // Called while the dialog goes on screen, before it closes by itself.
  std::function<void(int id)> onShown;

 private:
  class Watch : public Dialog {
   public:
    Watch(ShownDialogs* owner, int id) : _owner(owner), _id(id) { owner->_ids.push_back(id); }
    void onShow(const engine::Vec2& position) override {
      Dialog::onShow(position);
      _owner->_shown.push_back(_id);
      if (_owner->onShown) _owner->onShown(_id);
      if (!_owner->_stayOpen) Singleton<DialogManager>::getInstance()->closeCurrent();
    }
    void setSubject(const std::string& subject) override { _owner->_subjects.push_back(subject); }

   private:
    ShownDialogs* _owner;
    int _id;
  };

  std::vector<int> _ids;
  std::vector<int> _shown;
  std::vector<std::string> _subjects;
  bool _stayOpen = false;
};

// Records what Analytics reports while it lives: "kind" for counted reports
// and "kind:value" for named ones (an event's value is its name).
class AnalyticsReports {
 public:
  AnalyticsReports() {
    Analytics::setObserver([this](const std::string& kind, int count, const std::string& value) {
      all.push_back(value.empty() ? kind + " " + std::to_string(count) : kind + ":" + value);
      if (kind == "event") events.push_back(value);
      if (kind == "prop_use") propUses.push_back(value);
    });
  }
  ~AnalyticsReports() { Analytics::setObserver(nullptr); }
  std::vector<std::string> all, events, propUses;
};

class Toasts {
 public:
  Toasts() {
    ToastUtil::Observer o;
    o.toast = [this](const std::string& text, float seconds) {
      all.push_back(text + "@" + std::to_string(static_cast<int>(seconds)));
    };
    o.spinner = [this](bool on) { spinning = on; };
    ToastUtil::setObserver(o);
  }
  ~Toasts() { ToastUtil::setObserver({}); }
  std::vector<std::string> all;  // "text@seconds"
  bool spinning = false;
};

class MenuStates {
 public:
  MenuStates() {
    auto* machines = Singleton<FSMManager>::getInstance();
    if (!machines->getFSM("menu")) {
      auto* menu = new FSM();
      for (const char* s : {"login", "map", "gaming"}) menu->addState(s, new Record(s));
      machines->addFSM("menu", menu);
      menu->init("login");
      menu->start();
    }
    current() = this;
  }
  ~MenuStates() { current() = nullptr; }
  std::vector<std::string> entered;  // "menu:<state>"

 private:
  static MenuStates*& current() {
    static MenuStates* c = nullptr;
    return c;
  }
  class Record : public FSM::State {
   public:
    explicit Record(std::string name) : _name(std::move(name)) {}
    void onStart(const std::string&) override {
      if (MenuStates* c = current()) c->entered.push_back("menu:" + _name);
    }
    void onOver() override {}

   private:
    std::string _name;
  };
};
