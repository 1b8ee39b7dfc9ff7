// One entry of the prop catalogue. The catalogue creates a subclass by its
// class name and fills it from the entry's raw record; each subclass fixes its
// flags and how many board cells the player picks before it acts.
#pragma once
#include <cstdint>
#include <map>
#include <string>

class CellObject;

class Prop {
 public:
  using RawData = std::map<std::string, std::string>;

  static constexpr uint32_t FLAG_IN_MATCH = 2;
  static constexpr uint32_t FLAG_IN_BAG = 4;
  static constexpr uint32_t FLAG_CONSUMABLE = 8;
  static constexpr uint32_t FLAG_TIMED_LEVELS = 16;
  static constexpr uint32_t FLAG_MOVES_LEVELS = 32;
  static constexpr uint32_t FLAG_GAS = 64;

  Prop() = default;
  virtual ~Prop() = default;

  // Text shown while the player picks cells, for the number already picked.
  virtual std::string getHint(int picked) const;
  // Applies the prop; the arguments are CellObject* for cell props and null
  // otherwise. Returns true when it took effect.
  virtual bool use(CellObject* first, CellObject* second) const;
  virtual void initFromRawData(const RawData& raw);

  const std::string& getName() const { return _name; }
  const std::string& getIcon() const { return _icon; }
  const std::string& getTitle() const { return _title; }
  const std::string& getDesc() const { return _desc; }
  int getPrice() const { return _price; }
  uint32_t getFlags() const { return _flags; }
  bool hasFlag(uint32_t flag) const { return (_flags & flag) != 0; }
  int getCellsToPick() const { return _cellsToPick; }
  bool isCar() const { return _isCar; }

  // Decimal text to integer; anything that is not a number reads as 0.
  static int toInt(const std::string& text);

 protected:
  std::string _name;
  std::string _icon;
  std::string _title;
  std::string _desc;
  int _price = 0;
  uint32_t _flags = 0;
  int _cellsToPick = 0;
  bool _isCar = false;
};
