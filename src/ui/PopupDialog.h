// A dialog with the standard look (panel, title plate, title), pop-in and
// pop-out animations and tap-outside-to-close.
#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "ui/Dialog.h"

namespace engine {
class Sprite;
class Label;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

class PopupDialog : public Dialog {
 public:
  // POP_ZOOM grows from the show position and shrinks back to it. The other two slide in from one
  // design height above or below the centre and leave the same way.
  enum PopStyle { POP_ZOOM = 0, POP_FROM_TOP = 1, POP_FROM_BOTTOM = 2 };
  static constexpr float POP_DURATION = 0.2f;
  static constexpr float FADE_OTHERS_DURATION = 0.3f;
  static constexpr float TITLE_FONT_SIZE = 70.0f;
  // Texts written on the light panel picture.
  static const engine::Color4B PANEL_TEXT_COLOUR;

  PopupDialog();
  ~PopupDialog() override;

  void onShow(const engine::Vec2& position) override;
  void onHide() override;

  void setTitle(const std::string& text);
  // With once set, the callback is dropped just before it runs; otherwise it runs at the end of
  // every entry. A later call replaces the earlier callback.
  void setPopOnCallback(std::function<void()> callback, bool once);
  void setPopOffCallback(std::function<void()> callback, bool once);

  // Shown, neither modal nor busy.
  bool closesOnTapOutside() const override { return _shown && !_modal && !_busy; }
  // onShow() clears the flag, so it has to be set after the dialog is shown.
  void setBusy(bool busy) { _busy = busy; }
  bool isBusy() const { return _busy; }
  // Unlike the busy flag, this one is left as it is by onShow().
  void setModal(bool modal) { _modal = modal; }
  bool isModal() const { return _modal; }
  int getPopStyle() const { return _popStyle; }
  const engine::Vec2& getShowPosition() const { return _showPosition; }
  engine::Sprite* getBackground() const { return _background.get(); }
  engine::Sprite* getTitlePlate() const { return _titlePlate.get(); }
  engine::Label* getTitleLabel() const { return _titleLabel.get(); }

 protected:
  bool _onTouchBegan(engine::Touch* touch);
  void _popOnEnded();
  void _popOffEnded();
  void _fadeOtherDialogs(bool out);

  // Subclasses set this before onShow(). onHide() reads it again, so a change while the dialog is
  // up makes it leave another way than it came.
  int _popStyle = POP_ZOOM;
  std::function<void()> _popOnCallback;
  bool _popOnOnce = false;
  std::function<void()> _popOffCallback;
  bool _popOffOnce = false;
  bool _busy = false;
  bool _modal = false;
  bool _fadeOthers = false;
  // The start of the last entry, kept as the goal of the zoom exit.
  engine::Vec2 _showPosition;
  engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
  engine::RefPtr<engine::Sprite> _background;
  engine::RefPtr<engine::Sprite> _titlePlate;
  engine::RefPtr<engine::Label> _titleLabel;
};
