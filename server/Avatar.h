// The avatar pictures the server hands out at GET /avatar/<id>.png: a small
// jelly face whose colour and expression follow from the id, so a player's
// picture stays the same wherever it is shown.
#pragma once
#include <string>

namespace grserver {

// 1 to 64 of A-Z a-z 0-9 _ -
bool isValidAvatarId(const std::string& id);

// The PNG file (96 x 96, RGBA) of the id's picture.
std::string avatarPng(const std::string& id);

}  // namespace grserver
