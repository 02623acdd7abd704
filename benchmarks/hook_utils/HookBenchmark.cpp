// Prints the cost of calling a hooked function (jump, replacement, trampoline, rest of the
// function) against a direct call of the same unhooked function, for each kit, in one run, as the
// nanoseconds the hook adds. A first line gives the floor: a bare 14-byte jump straight to an
// unhooked copy, with no replacement and no trampoline, which is the least any inline patch adds
// to a call.
#include "hudlink/impl/hook_utils/DetoursApi.h"
#include "hudlink/impl/hook_utils/Hook.h"
#include "hudlink/impl/hook_utils/HookUtils.h"
#include "hudlink/impl/hook_utils/MhookApi.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

using Trivial = int (*)(int);

Overlay::Hook* hook = nullptr;

int replacement(int value)
{
    return reinterpret_cast<Trivial>(hook->realFunc())(value);
}

// The prologue a Wine export has (the 8-byte no-op lea rsp,[rsp]), then lea eax,[rcx+1]; ret,
// padded so that either kit's jump fits.
Trivial writeTrivialFunction(std::uint8_t* code)
{
    const std::uint8_t bytes[] = {
        0x48, 0x8D, 0xA4, 0x24, 0x00, 0x00, 0x00, 0x00, // lea rsp, [rsp]
        0x8D, 0x41, 0x01,                               // lea eax, [rcx + 1]
        0x0F, 0x1F, 0x00,                               // nop dword [rax]
        0xC3,                                           // ret
    };
    std::memcpy(code, bytes, sizeof bytes);
    FlushInstructionCache(GetCurrentProcess(), code, sizeof bytes);
    return reinterpret_cast<Trivial>(code);
}

// A 14-byte absolute jump to the given function, as the first bytes of a function of its own.
Trivial writeBareJump(std::uint8_t* code, Trivial to)
{
    const std::uint8_t jump[] = {0xFF, 0x25, 0x00, 0x00, 0x00, 0x00}; // jmp [rip + 0]
    std::memcpy(code, jump, sizeof jump);
    std::memcpy(code + sizeof jump, &to, sizeof to);
    FlushInstructionCache(GetCurrentProcess(), code, sizeof jump + sizeof to);
    return reinterpret_cast<Trivial>(code);
}

// Nanoseconds per call over one round. Kept out of line, so that every round runs the same loop
// code: inlined copies sit at different alignments, and that alone moved the direct call by 50 %.
__attribute__((noinline)) double measure(Trivial function)
{
    constexpr int calls = 2000000;
    Trivial volatile target = function;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    int sink = 0;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < calls; ++i)
        sink += target(i);
    QueryPerformanceCounter(&end);
    if (sink == 42)
        std::printf(" ");
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    return seconds * 1e9 / calls;
}

// Direct and hooked rounds alternate, so that a busy machine slows both alike; the best round of
// each counts. The direct calls go to an identical unhooked copy at the same alignment, so the hook
// stays attached for the whole run and every round calls through the same trampoline. Prints the
// nanoseconds the hook adds to a call, beside the floor when there is one; returns them.
double compare(const char* name, Trivial plain, Trivial hooked, double floor = -1)
{
    constexpr int rounds = 30;
    double bestDirect = 1e30;
    double bestHooked = 1e30;
    for (int round = 0; round < rounds; ++round) {
        bestDirect = std::min(bestDirect, measure(plain));
        bestHooked = std::min(bestHooked, measure(hooked));
    }
    const double added = bestHooked - bestDirect;
    std::printf("%-8s direct %6.2f ns   hooked %6.2f ns   added %5.2f ns", name, bestDirect, bestHooked, added);
    if (floor >= 0)
        std::printf("   (floor %.2f ns)", floor);
    std::printf("   ratio %.2f\n", bestHooked / bestDirect);
    return added;
}

bool runKit(const char* name, Trivial plain, Trivial function, void (*attach)(const Overlay::HookList&), double floor)
{
    Overlay::Hook trivialHook(function, &replacement, name);
    hook = &trivialHook;
    attach({&trivialHook});
    if (!trivialHook.attached()) {
        std::printf("%-8s could not hook the function\n", name);
        return false;
    }
    compare(name, plain, function, floor);
    Overlay::detachHooks({&trivialHook});
    return true;
}

} // namespace

int main()
{
    auto* code =
        static_cast<std::uint8_t*>(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE));
    if (code == nullptr)
        return 1;
    // A high priority keeps other work from landing in the middle of a round.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    // Copies a cache line apart: the first stays unhooked as the direct call's target.
    Trivial plain = writeTrivialFunction(code);
    Trivial function = writeTrivialFunction(code + 64);
    const double floor = compare("one jump", plain, writeBareJump(code + 128, plain));
    Overlay::initHooking();
    bool ok = runKit("mhook", plain, function, &Overlay::MhookApi::attach, floor);
    ok = runKit("detours", plain, function, &Overlay::DetoursApi::attach, floor) && ok;
    Overlay::deinitHooking();
    return ok ? 0 : 1;
}
