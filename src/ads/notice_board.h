// The notices the ad code shows go through the game context's notice board.
#pragma once

#include "settings/notice_board.h"
