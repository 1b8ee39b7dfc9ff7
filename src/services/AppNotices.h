// What the app's launch checks (AppInfo) show the player through the screens
// above them: the busy spinner, a toast, and the update notice with its two
// answers. Neutral: nothing is shown, and an update notice that cannot be
// shown counts as declined, so the launch goes on.
#pragma once
#include <functional>
#include <string>

#include "core/Installable.h"

class AppNotices : public Installable<AppNotices> {
 public:
  virtual void startSpinning() {}
  virtual void stopSpinning() {}
  // A toast of `text`, unless one with the same text is on screen.
  virtual void toastOnce(const std::string& text, float seconds) {}
  // Shows the update notice (or adds to the one on screen) with the two
  // answers; false when it cannot be shown.
  virtual bool showUpdateNotice(std::function<void()> onUpgrade, std::function<void()> onDecline) { return false; }
  // Answers the notice on screen as if the player had declined it.
  virtual void declineUpdateNotice() {}
};
