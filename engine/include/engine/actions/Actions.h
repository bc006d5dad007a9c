// The action library in one include: interval actions and composites, callbacks, eases.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionsEase.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
