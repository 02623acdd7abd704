#pragma once

// Transactional inline hooking with a 5-byte relative jump to a relay near each target. Changes
// are collected between DetourTransactionBegin and DetourTransactionCommit and written all
// together, or not at all; every function returns 0 (NO_ERROR) or a Windows error code.

#include <windows.h>

extern "C" {

// Starts collecting changes; ERROR_INVALID_OPERATION while another transaction is open.
LONG DetourTransactionBegin();

// Enlists a thread. The process's other threads are all held still during the commit, so this only
// checks the handle.
LONG DetourUpdateThread(HANDLE thread);

// Queues hooking *pointer (the target) with detour; the commit writes the trampoline's address
// into *pointer. A target that cannot be hooked fails here and fails the commit.
LONG DetourAttach(PVOID* pointer, PVOID detour);

// Queues unhooking: *pointer holds the trampoline of an earlier attach with the same detour; the
// commit writes the target's address back.
LONG DetourDetach(PVOID* pointer, PVOID detour);

// Writes every queued change, or none when any of them failed (returning the first error).
LONG DetourTransactionCommit();

} // extern "C"
