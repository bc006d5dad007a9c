// The action library in one include: interval actions and composites, callbacks, eases.
#pragma once

#include "engine/Action.h"
#include "engine/ActionsEase.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
