// The prop catalogue: every prop of "props.json", created by class name, in
// two tables ordered by name (cars apart from the rest). Owns every Prop.
#pragma once
#include <map>
#include <string>

#include "core/ContentStore.h"
#include "core/JsonContentStore.h"

class Prop;

class PropsManager : public ContentStore {
 public:
  PropsManager();
  ~PropsManager();
  PropsManager(const PropsManager&) = delete;
  PropsManager& operator=(const PropsManager&) = delete;

  // Content store of "props.json": asset copy, enciphered working copy.
  void prepareLocal(bool appUpdated) override;
  void _prepareLocalFromInterior() const;
  bool updateFromServer(const std::string& text) override;

  // Parses the content text into the tables; a second call adds new names
  // and replaces objects whose names are already present.
  void init() override;
  // The same from a given catalogue text.
  void initFromText(const std::string& text);

  bool hasProp(const char* name) const;
  Prop* getProp(const char* name) const;
  Prop* getPropByIndex(int index) const;
  bool hasCarProp(const char* name) const;
  Prop* getCarProp(const char* name) const;
  Prop* getCarPropByIndex(int index) const;
  int getPropCount() const { return static_cast<int>(_props.size()); }
  int getCarPropCount() const { return static_cast<int>(_cars.size()); }

  const std::string& getContentText() const override { return _store.getContentText(); }
  int getVersion() const override { return _store.getVersion(); }

  static const char* FILE_NAME;
  // Whether a catalogue text can replace the working copy: every entry has
  // each member of the right kind and names a prop class, and the starter
  // cars (Player::STARTER_CARS) are there.
  static bool checkCatalogue(const std::string& text, std::string& why);

 private:
  static Prop* _byIndex(const std::map<std::string, Prop*>& table, int index);

  JsonContentStore _store;
  std::map<std::string, Prop*> _props;
  std::map<std::string, Prop*> _cars;
};
