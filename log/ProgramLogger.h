#pragma once
#include "log/Logger.h"

#include <memory>

// The program-wide logger, made on first use; never empty once returned.
std::shared_ptr<Log::Logger> getLogger();
