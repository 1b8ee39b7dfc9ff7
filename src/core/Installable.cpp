/*
 * Collects one reset function per installed interface, without duplicates however often it is
 * installed, and calls them all on request; the list itself is kept.
 */
#include "core/Installable.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<InstalledInterfaces::Uninstall>& noted() {
  static std::vector<InstalledInterfaces::Uninstall> list;
  return list;
}
}  // namespace

void InstalledInterfaces::note(Uninstall uninstall) {
  auto& list = noted();
  if (std::find(list.begin(), list.end(), uninstall) == list.end()) list.push_back(uninstall);
}

void InstalledInterfaces::uninstallAll() {
  for (Uninstall u : noted()) u();
}
