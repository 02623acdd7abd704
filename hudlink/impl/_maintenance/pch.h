#pragma once
// Included by every unit of the game overlay.
#include "log/Log.h"
#include "log/ProgramLogger.h"
