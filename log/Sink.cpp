#include "log/Sink.h"

namespace Log {

Sink::Sink(Level level) : level_(level) {}
Sink::~Sink() = default;
void Sink::flush() {}

} // namespace Log
