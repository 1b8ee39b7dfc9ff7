// Every action in one include.
#pragma once
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
