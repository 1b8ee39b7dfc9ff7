// The bag: everything the player owns outside a match, props with a count and
// the cars, as tiles in a scrolling grid of four columns, each usable or
// buyable from its detail; the last tile ("+") opens the shop.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/LayerColor.h"
#include "engine/scene/ScrollView.h"
#include "ui/PopupDialog.h"

class BagPropItem;
class Prop;
class ShrinkButton;

class BagDialog : public PopupDialog, public engine::ScrollViewDelegate {
 public:
  static constexpr int COLUMNS = 4;
  static constexpr float TILE_FRACTION = 0.225f;  // a column's width and a row's height, of the panel
  static constexpr float VIEW_WIDTH = 0.9f;       // the list's window, of the panel
  static constexpr float VIEW_HEIGHT = 0.8f;
  static constexpr float SCROLL_BAR_WIDTH = 4.0f;
  static constexpr float SCROLL_BAR_MARGIN = 2.0f;  // from the window's corner

  BagDialog();
  ~BagDialog() override;

  void onShow(const engine::Vec2& position) override;
  void onHide() override;
  void refresh();
  void _onPropItemTouchDown(BagPropItem* item);
  void _initPropItems();
  void _clearPropItems();
  void _hideAllItemDetails();
  // Ordinary props in name order, those the player owns first.
  std::vector<Prop*> _getOrderedProps() const;
  // Whether a point (world coordinates) lies in the list's window.
  bool isInView(const engine::Vec2& world) const;

  void scrollViewDidScroll(engine::ScrollView* view) override;

  const std::vector<std::unique_ptr<BagPropItem>>& getItems() const { return _items; }
  ShrinkButton* getPlusButton() const { return _plusButton.get(); }
  engine::ScrollView* getScrollView() const { return _scrollView.get(); }
  engine::Node* getInnerNode() const { return _innerNode.get(); }
  engine::Node* getScrollBar() const { return _scrollBar.get(); }
  float getPanelScale() const { return _panelScale; }
  float getColumnWidth() const;
  float getRowHeight() const;

 private:
  void _stopCarWobble();
  void _onPlus();
  void _updateScrollBar();

  engine::RefPtr<engine::ScrollView> _scrollView;
  engine::RefPtr<engine::Node> _innerNode;
  engine::RefPtr<engine::LayerColor> _scrollBar;
  std::vector<std::unique_ptr<BagPropItem>> _items;
  std::unique_ptr<ShrinkButton> _plusButton;
  float _panelScale = 1.0f;
};
