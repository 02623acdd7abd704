// A module that does nothing, copied under the blacklisted names so that a refused load is refused
// by the hooks and not by a missing file.
#include <windows.h>

extern "C" __declspec(dllexport) int dummyModuleValue()
{
    return 42;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
