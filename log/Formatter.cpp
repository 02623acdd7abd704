#include "log/Formatter.h"

namespace Log {

Formatter::~Formatter() = default;

} // namespace Log
