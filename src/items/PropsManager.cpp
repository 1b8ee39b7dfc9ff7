/*
 * Turns the catalogue text into Prop objects and keeps them in two tables, cars and the rest. The
 * content store supplies the text and is given checkCatalogue as its test; init() then parses what
 * the store holds. Checking and loading are separate passes: the check rejects a whole text at its
 * first bad entry, while loading skips an entry it cannot create and carries on. The manager owns
 * the objects, and the lookups hand out plain pointers that callers must not delete.
 */
#include "items/PropsManager.h"

#include "core/Class.h"
#include "core/Json.h"
#include "core/Singleton.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "items/CatalogueCheck.h"
#include "items/ItemClasses.h"
#include "items/Prop.h"
#include "items/PropAssist.h"
#include "player/Player.h"

// Loading the catalogue links every item class in (items/ItemClasses.cpp).
__attribute__((used)) static const auto kLinkItemClasses = &ItemClasses::linkedNames;

const char* PropsManager::FILE_NAME = "props.json";

namespace {
// A missing member or one of another kind reads as empty text. The explicit length keeps text with
// an embedded null character whole.
std::string stringMember(const rapidjson::Value& entry, const char* key) {
  auto it = entry.FindMember(key);
  if (it == entry.MemberEnd() || !it->value.IsString()) return std::string();
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

// Gives the number as text because raw records hold only strings: a price of 120 becomes "120"
// here and 120 again in Prop::toInt. Quoted numbers pass too, since loading does not itself run
// the check.
std::string intMemberText(const rapidjson::Value& entry, const char* key) {
  auto it = entry.FindMember(key);
  if (it == entry.MemberEnd()) return "0";
  if (it->value.IsInt()) return std::to_string(it->value.GetInt());
  if (it->value.IsString()) return std::string(it->value.GetString(), it->value.GetStringLength());
  return "0";
}

// Replacing deletes the old object, so a pointer taken from a lookup must not be kept across
// another load of the same name.
void storeIn(std::map<std::string, Prop*>& table, const std::string& name, Prop* prop) {
  auto it = table.find(name);
  if (it != table.end()) {
    delete it->second;
    it->second = prop;
  } else {
    table.emplace(name, prop);
  }
}
}  // namespace

// Each prop is stored in just one of the two tables, so nothing is deleted twice.
PropsManager::~PropsManager() {
  for (auto& e : _props) delete e.second;
  for (auto& e : _cars) delete e.second;
}

PropsManager::PropsManager() : _store(FILE_NAME, checkCatalogue) {}

// Runs in two stages: the common frame with a per-entry class test, then a search for the starter
// cars among the names collected on the way.
bool PropsManager::checkCatalogue(const std::string& text, std::string& why) {
  std::map<std::string, std::string> classOf;
  const bool entriesWhole = CatalogueCheck::check(
      text, "props", "prop",
      {"name", "class", "icon", "title_cn", "title_en", "desc_cn", "desc_en", "attribute1", "attribute2", "usage"},
      {"price"},
      [&classOf](const rapidjson::Value& entry, const std::string& where, std::string& why) {
        const std::string name = stringMember(entry, "name");
        const std::string cls = stringMember(entry, "class");
        // Creating a trial object is how the class name is tested; the object is deleted again at
        // once and never filled.
        Prop* prop = name.empty() ? nullptr : Class::newInstance<Prop>(cls);
        if (!prop) {
          why = where + " (\"" + name + "\") names no prop class: \"" + cls + "\"";
          return false;
        }
        delete prop;
        // A repeated name keeps its last class, and the starter car test below judges by that one.
        classOf[name] = cls;
        return true;
      },
      why);
  if (!entriesWhole) return false;
  for (const char* car : Player::STARTER_CARS) {
    auto it = classOf.find(car);
    // The name alone is not enough: a starter car listed under another class would load into the
    // ordinary table, where getCarProp does not look.
    if (it == classOf.end() || it->second != "PropCar") {
      why = std::string("the starter car \"") + car + "\" is missing";
      return false;
    }
  }
  return true;
}

void PropsManager::prepareLocal(bool appUpdated) { _store.prepareLocal(appUpdated); }

void PropsManager::_prepareLocalFromInterior() const { _store._prepareLocalFromInterior(); }

bool PropsManager::updateFromServer(const std::string& text) { return _store.updateFromServer(text); }

// Closes any cell pick state before the props are loaded, since loading may replace the prop being
// picked for.
void PropsManager::init() {
  Singleton<PropAssist>::getInstance()->init();
  initFromText(_store.getContentText());
}

// A text that does not parse or has no "props" array returns early and leaves both tables as they
// were.
void PropsManager::initFromText(const std::string& text) {
  rapidjson::Document doc;
  if (!Json::parse(doc, text) || !doc.IsObject()) return;
  auto list = doc.FindMember("props");
  if (list == doc.MemberEnd() || !list->value.IsArray()) return;

  // The language is read once per load, so titles and descriptions keep it until the catalogue is
  // loaded again.
  const bool chinese = engine::Device::getLanguage() == 1;
  for (const auto& entry : list->value.GetArray()) {
    if (!entry.IsObject()) continue;
    Prop::RawData raw;
    raw["name"] = stringMember(entry, "name");
    raw["class"] = stringMember(entry, "class");
    raw["icon"] = stringMember(entry, "icon");
    raw["price"] = intMemberText(entry, "price");
    raw["attribute1"] = stringMember(entry, "attribute1");
    raw["attribute2"] = stringMember(entry, "attribute2");
    raw["usage"] = stringMember(entry, "usage");
    raw["title"] = stringMember(entry, chinese ? "title_cn" : "title_en");
    raw["desc"] = stringMember(entry, chinese ? "desc_cn" : "desc_en");
    // These refer to strings inside raw, which must stay alive and unchanged until the prop is
    // stored below.
    const std::string& name = raw["name"];
    const std::string& cls = raw["class"];

    Prop* prop = name.empty() ? nullptr : Class::newInstance<Prop>(cls);
    if (!prop) {
      GR_LOGW("PropsManager: skipping prop \"%s\" of unknown class \"%s\"", name.c_str(), cls.c_str());
      continue;
    }
    prop->initFromRawData(raw);
    // The class name decides the table, so getProp never finds a car and getCarProp finds nothing
    // else.
    storeIn(cls == "PropCar" ? _cars : _props, name, prop);
  }
}

bool PropsManager::hasProp(const char* name) const { return name && _props.count(name) > 0; }

Prop* PropsManager::getProp(const char* name) const {
  // The null test has to come first, because find() builds a std::string from the pointer.
  if (!name) return nullptr;
  auto it = _props.find(name);
  return it == _props.end() ? nullptr : it->second;
}

Prop* PropsManager::getPropByIndex(int index) const { return _byIndex(_props, index); }

bool PropsManager::hasCarProp(const char* name) const { return name && _cars.count(name) > 0; }

Prop* PropsManager::getCarProp(const char* name) const {
  if (!name) return nullptr;
  auto it = _cars.find(name);
  return it == _cars.end() ? nullptr : it->second;
}

Prop* PropsManager::getCarPropByIndex(int index) const { return _byIndex(_cars, index); }

// Walks the map in name order, as it has no access by position: index 2 counts down 2, 1, 0 and
// returns the third entry. A negative index or one past the end gives null. Positions shift when a
// load adds names, so an index is no lasting key.
Prop* PropsManager::_byIndex(const std::map<std::string, Prop*>& table, int index) {
  if (index < 0) return nullptr;
  for (const auto& e : table) {
    if (index-- == 0) return e.second;
  }
  return nullptr;
}
