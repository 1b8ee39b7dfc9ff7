// Connects the match's calls into the player record, the task counters and
// the prop pick (the player and item entries of MatchHooks). The game manager
// calls connect() once at start-up; the rest of MatchHooks is its own.
#pragma once

namespace PlayerMatchBridge {
void connect();
}  // namespace PlayerMatchBridge
