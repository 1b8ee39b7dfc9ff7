// The desktop's social sign-in sheet, drawn by the game itself over
// everything else (on a phone the social SDK shows its own): a title naming
// the platform, a field for the name (filled in with the last one used there),
// a switch for the gender, "Sign in" and "Cancel". Typed text goes into the
// field, Backspace erases, Enter signs in; touches outside the panel go
// nowhere. It answers once: the name and gender, or nothing for "Cancel".
#pragma once
#include <memory>
#include <string>

#include "bridge/SocialSdkDesktop.h"
#include "engine/base/Ref.h"

namespace engine {
class Node;
class Label;
class Sprite;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
}  // namespace engine
class ShrinkButton;

class SignInSheet {
 public:
  // Shows the sheet on the running scene; a sheet already up is cancelled
  // first. Without a running scene the answer is "Cancel" at once.
  static void show(int platform, const SocialSdkDesktop::SignIn& last, SocialSdkDesktop::SignInAnswer answer);
  // The sheet on screen, or null.
  static SignInSheet* current();

  ~SignInSheet();

  const std::string& getName() const { return _name; }
  bool isFemale() const { return _female; }
  void type(const std::string& text);
  void eraseLast();
  void toggleGender();
  // "Sign in" does nothing while the field holds no usable name.
  void signIn();
  void cancel();

  ShrinkButton* getSignInButton() const { return _signInButton.get(); }
  ShrinkButton* getCancelButton() const { return _cancelButton.get(); }
  ShrinkButton* getGenderButton() const { return _genderButton.get(); }

 private:
  SignInSheet(int platform, const SocialSdkDesktop::SignIn& last, SocialSdkDesktop::SignInAnswer answer);
  void _refresh();
  void _finish(bool signedIn);

  SocialSdkDesktop::SignInAnswer _answer;
  std::string _name;
  bool _female = false;
  engine::RefPtr<engine::Node> _root;
  engine::RefPtr<engine::Node> _panel;
  engine::RefPtr<engine::Label> _field;
  engine::RefPtr<engine::Label> _genderLabel;
  engine::RefPtr<engine::Sprite> _genderLine;
  std::unique_ptr<ShrinkButton> _signInButton;
  std::unique_ptr<ShrinkButton> _cancelButton;
  std::unique_ptr<ShrinkButton> _genderButton;
  engine::RefPtr<engine::EventListenerTouchOneByOne> _touches;
  engine::RefPtr<engine::EventListenerKeyboard> _keys;
};
