#pragma once

#include "hudlink/impl/MessageHooking.h"

namespace Overlay {

// Straight through to user32.
class SystemMessageHooking : public MessageHooking {
public:
    static SystemMessageHooking& get();

    HHOOK install(HOOKPROC procedure, DWORD threadId) override;
    bool remove(HHOOK hook) override;
};

} // namespace Overlay
