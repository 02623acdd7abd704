#pragma once

// Batch inline hooking with a 14-byte absolute jump at each target. Suspends the process's other
// threads while it writes, and reports what it does through a printf-style callback, one line
// per call, every line beginning with "mhooks: ".

#include <cstdint>

extern "C" {

// One function to hook. On success the kit writes the trampoline's address into *function (the
// replacement calls the original through it) and sets hooked to a non-zero value.
struct MhookHookEntry {
    void** function;   // holds the target's address; receives the trampoline's
    void* replacement; // where calls of the target go
    int hooked;        // 0 until the kit hooked this function
};

// One function to unhook: the variable that a successful hook filled. On success the kit writes
// the target's address back into it and sets unhooked to a non-zero value.
struct MhookUnhookEntry {
    void** function;
    std::uint32_t unhooked;
};

typedef void (*MhookLogCallback)(const char* format, ...);

// Hooks what it can of the entries under one suspension of the other threads; returns the number
// of functions hooked.
int Mhook_SetHookEx(MhookHookEntry* entries, int count);

// Unhooks what it can of the entries under one suspension; returns the number unhooked.
int Mhook_UnhookEx(MhookUnhookEntry* entries, int count);

// Installs the diagnostics callback; null removes it.
void Mhook_SetLogCallback(MhookLogCallback callback);

} // extern "C"
