// A test DLL for the sample game's load-and-call path: exports of the game's export contract,
// `int NAME(const char* argument)`, whose results show that the argument arrived and on which
// thread the call ran.

#include <windows.h>

#include <cstdlib>

extern "C" __declspec(dllexport) int probeEcho(const char* argument)
{
    return std::atoi(argument);
}

extern "C" __declspec(dllexport) int probeThread(const char*)
{
    return static_cast<int>(::GetCurrentThreadId());
}
