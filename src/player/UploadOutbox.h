// The uploads of an account's record that did not reach the game server,
// kept in the settings store (one text per account, oldest change first) so
// that a change survives the logout its failure causes and a restart. They
// are sent again, in order, at the next login of that account, before its
// record is downloaded; an entry goes only when the server has accepted it or
// refused it as invalid.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class UploadOutbox {
 public:
  // One upload: its single member, an integer or a text.
  struct Entry {
    uint64_t seq = 0;    // when the change was made; entries are kept in this order
    std::string member;  // "gold", "active_car_3", "gross", ...
    bool isInt = false;
    int intValue = 0;
    std::string text;
  };

  // The settings-store key of an account's outbox.
  static std::string storeKey(const std::string& username);

  // The next change's order number: above every earlier one of this run and,
  // since it starts from the clock, of earlier runs.
  static uint64_t nextSeq();

  // The account's entries, oldest first. A damaged text reads as empty (and
  // is logged).
  static std::vector<Entry> load(const std::string& username);
  static bool isEmpty(const std::string& username) { return load(username).empty(); }
  // Keeps the entry in order of its seq.
  static void add(const std::string& username, const Entry& entry);
  static void remove(const std::string& username, uint64_t seq);
  // A newer upload of the same member reached the server, so the older
  // entries of that member are out of date. Counters and task states are
  // merged by key on the server: only the keys the newer upload carried go
  // out of date, and an entry left with no key goes.
  static void supersede(const std::string& username, const Entry& accepted);

  // A refusal that the same upload would get again, however often it is sent
  // (its member's form or range).
  static bool isRefusedAsInvalid(const std::string& returnCode);
};
