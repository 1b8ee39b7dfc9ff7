// How an account's record reaches the game server: one upload per change,
// each carrying a single member. An upload that fails (refused, or no answer)
// is kept in the account's outbox (UploadOutbox) and logs the player out; the
// outbox is sent again, in order, at the next login of that account, before
// its record is downloaded.
#pragma once
#include <functional>
#include <string>

namespace AccountSync {
constexpr int UPLOAD_TIMEOUT = 40;

// Sends one member of the signed-in account's record. `onSuccess` runs when
// the server took it while the same login is still on.
void upload(const std::string& member, int value, std::function<void()> onSuccess = nullptr);
void upload(const std::string& member, const std::string& text, std::function<void()> onSuccess = nullptr);

// A login of `username` began; answers to uploads of its earlier logins no
// longer concern it.
void noteLogin(const std::string& username);

// Sends the account's outbox, oldest first, one upload after the other, while
// the login that asked is on. done(true) once it is empty; done(false) after
// the failure notice when one could not be delivered (what is left stays).
void sendOutbox(const std::string& username, std::function<void(bool)> done);
}  // namespace AccountSync
