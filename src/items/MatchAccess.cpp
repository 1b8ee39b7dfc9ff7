#include "items/MatchAccess.h"

namespace {
MatchAccess* g_current = nullptr;
}

MatchAccess* MatchAccess::current() { return g_current; }
void MatchAccess::setCurrent(MatchAccess* match) { g_current = match; }
