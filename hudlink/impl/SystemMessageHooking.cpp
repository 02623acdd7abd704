#include "hudlink/impl/SystemMessageHooking.h"

namespace Overlay {

SystemMessageHooking& SystemMessageHooking::get()
{
    static SystemMessageHooking hooking;
    return hooking;
}

HHOOK SystemMessageHooking::install(HOOKPROC procedure, DWORD threadId)
{
    return SetWindowsHookExW(WH_GETMESSAGE, procedure, nullptr, threadId);
}

bool SystemMessageHooking::remove(HHOOK hook)
{
    return UnhookWindowsHookEx(hook) != FALSE;
}

} // namespace Overlay
