// A login button: a jelly button that plays the enter sound when released on it.
#pragma once
#include "ui/JellyButton.h"

class LoginBtn : public JellyButton {
 public:
  using JellyButton::JellyButton;

 protected:
  void _playTouchUpMusic(bool inside) override;
};
