// The shop: cars and props for diamonds, and diamonds for real money, on
// three tabs. Props and diamond packs are table views of reused rows; the
// cars are a scroll view of jelly buttons, the ones not owned first, then an
// "owned" caption and the owned ones, laid out anew on every visit.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "commerce/Payment.h"
#include "engine/scene/TableView.h"
#include "ui/PopupDialog.h"

class JellyButton;
class Prop;
class ShrinkButton;

namespace engine {
class ScrollView;
class LayerColor;
}  // namespace engine

class ShopDialog : public PopupDialog, public engine::TableViewDataSource, public engine::TableViewDelegate {
 public:
  enum Type { TYPE_NONE = 0, TYPE_CARS = 1, TYPE_PROPS = 2, TYPE_DIAMOND = 3 };
  static constexpr int CARS_TAG = 1;
  static constexpr int PROPS_TAG = 2;
  static constexpr int DIAMOND_TAG = 3;
  static constexpr float CELL_WIDTH = 800.0f;
  static constexpr float CELL_HEIGHT = 180.0f;
  static constexpr float BOX_WIDTH = 0.85f;   // of the visible width
  static constexpr float BOX_HEIGHT = 0.80f;  // of the visible height
  static constexpr float SCROLL_BAR_WIDTH = 4.0f;
  static constexpr float SCROLL_BAR_MARGIN = 2.0f;
  static const char* const OWNED_RULE;

  class PropsTableViewCell : public engine::TableViewCell {
   public:
    PropsTableViewCell(ShopDialog* shop, const engine::Size& size);
    ~PropsTableViewCell() override;
    void setProp(const Prop* prop);
    const Prop* getProp() const { return _prop; }
    ShrinkButton* getButton() const { return _button.get(); }
    engine::Label* getTitleLabel() const { return _title.get(); }
    engine::Label* getPriceLabel() const { return _price.get(); }
    engine::Sprite* getIcon() const { return _icon.get(); }

   private:
    const Prop* _prop = nullptr;
    engine::RefPtr<engine::Sprite> _icon;
    engine::RefPtr<engine::Label> _title;
    engine::RefPtr<engine::Label> _price;
    std::unique_ptr<ShrinkButton> _button;
  };

  class DiamondTableViewCell : public engine::TableViewCell {
   public:
    DiamondTableViewCell(ShopDialog* shop, const engine::Size& size);
    ~DiamondTableViewCell() override;
    static int getNumberOfCells() { return 6; }
    // Diamonds credited for a tier (0-5), its item, price text key and icon.
    static int amountFor(int tier);
    static Payment::Item itemFor(int tier);
    static const char* priceKeyFor(int tier);
    static const char* iconFor(int tier);
    void setTier(int tier);
    int getTier() const { return _tier; }
    // What the row's buy button does: reports the press and buys the pack
    // through Payment; the diamonds are credited once it is paid. False for
    // a tier that is no pack.
    static bool purchase(int tier);
    Payment::Item getItem() const { return _item; }
    ShrinkButton* getButton() const { return _button.get(); }
    engine::Label* getAmountLabel() const { return _amount.get(); }
    engine::Label* getPriceLabel() const { return _price.get(); }
    engine::Sprite* getIcon() const { return _icon.get(); }

   private:
    int _tier = 0;
    Payment::Item _item = Payment::ITEM_NONE;
    engine::RefPtr<engine::Sprite> _icon;
    engine::RefPtr<engine::Label> _amount;
    engine::RefPtr<engine::Label> _price;
    std::unique_ptr<ShrinkButton> _button;
  };

  ShopDialog();
  ~ShopDialog() override;

  void onShow(const engine::Vec2& position) override;
  // "cars", "props" or "diamond": the tab to show.
  void setSubject(const std::string& tab) override;
  void switchType(Type type);
  Type getType() const { return _type; }

  // Table views.
  engine::Size tableCellSizeForIndex(engine::TableView* table, ssize_t idx) override;
  engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, ssize_t idx) override;
  ssize_t numberOfCellsInTableView(engine::TableView* table) override;
  void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override {}
  void scrollViewDidScroll(engine::ScrollView* view) override;

  engine::Node* getContentNode() const { return _contentNode.get(); }
  engine::ScrollView* getCarsView() const { return _carsView.get(); }
  engine::TableView* getPropsView() const { return _propsView.get(); }
  engine::TableView* getDiamondView() const { return _diamondView.get(); }
  engine::Label* getOwnedCaption() const { return _ownedCaption.get(); }
  engine::LayerColor* getScrollBar() const { return _scrollBar.get(); }
  ShrinkButton* getTabButton(Type type) const;
  const std::vector<std::unique_ptr<JellyButton>>& getCarButtons() const { return _carButtons; }
  // The box everything is measured in, and a car button's place in it
  // (units of the box from the top centre of the cars' content).
  engine::Size getBox() const { return _box; }
  engine::Vec2 carPlace(size_t carIndex) const;
  float getPanelScale() const { return _panelScale; }

  // Whether a release on a list's button is a tap on it: the touch went down
  // where the list shows (not on a part scrolled out of sight) and did not
  // drag the list.
  static bool isTapInList(engine::ScrollView* list, const engine::Vec2& touchDown);

 protected:
  void _initCars();
  void _refreshCars();
  void _updateScrollBar();
  void _openCar(size_t index);

  engine::RefPtr<engine::Node> _contentNode;
  engine::RefPtr<engine::ScrollView> _carsView;
  engine::RefPtr<engine::Node> _carsInner;
  engine::RefPtr<engine::Label> _ownedCaption;
  engine::RefPtr<engine::LayerColor> _scrollBar;
  engine::RefPtr<engine::TableView> _propsView;
  engine::RefPtr<engine::TableView> _diamondView;
  engine::RefPtr<engine::Sprite> _tabStrip;
  float _panelScale = 1.0f;
  engine::Size _box;
  std::unique_ptr<ShrinkButton> _carsTab;
  std::unique_ptr<ShrinkButton> _propsTab;
  std::unique_ptr<ShrinkButton> _diamondTab;
  Type _type = TYPE_NONE;
  std::vector<std::unique_ptr<JellyButton>> _carButtons;
  std::vector<std::string> _carNames;
  std::vector<bool> _carPlacedOwned;
  std::vector<engine::Vec2> _carPlaces;
};
