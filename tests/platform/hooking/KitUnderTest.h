#pragma once

#include "platform/detours/Detours.h"
#include "platform/mhook/Mhook.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

// Either kit behind one face, so that every case runs against both.
struct KitUnderTest {
    const char* name;
    std::size_t patchSize;
    bool (*attach)(void** function, void* replacement);
    bool (*detach)(void** function, void* replacement);
};

inline bool mhookAttach(void** function, void* replacement)
{
    MhookHookEntry entry{function, replacement, 0};
    return Mhook_SetHookEx(&entry, 1) == 1 && entry.hooked != 0;
}

inline bool mhookDetach(void** function, void*)
{
    MhookUnhookEntry entry{function, 0};
    return Mhook_UnhookEx(&entry, 1) == 1 && entry.unhooked != 0;
}

inline bool detoursChange(bool attach, void** function, void* replacement)
{
    if (DetourTransactionBegin() != NO_ERROR)
        return false;
    DetourUpdateThread(GetCurrentThread());
    attach ? DetourAttach(function, replacement) : DetourDetach(function, replacement);
    return DetourTransactionCommit() == NO_ERROR;
}

inline bool detoursAttach(void** function, void* replacement)
{
    return detoursChange(true, function, replacement);
}
inline bool detoursDetach(void** function, void* replacement)
{
    return detoursChange(false, function, replacement);
}

inline const KitUnderTest mhookKit{"mhook", 14, mhookAttach, mhookDetach};
inline const KitUnderTest detoursKit{"detours", 5, detoursAttach, detoursDetach};

inline std::string kitName(const testing::TestParamInfo<KitUnderTest>& info)
{
    return info.param.name;
}
