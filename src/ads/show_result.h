// The ads layer's name for the shared video outcome, which lives with the game context.
#pragma once

#include "settings/show_result.h"
