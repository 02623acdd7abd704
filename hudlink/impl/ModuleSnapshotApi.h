#pragma once

#include <windows.h>

#include <tlhelp32.h>

// The system calls that list a process's modules. The listing takes them as a parameter, so that a
// test can make them fail as the system may and Wine never does.
class ModuleSnapshotApi {
public:
    virtual ~ModuleSnapshotApi() = default;

    virtual HANDLE createSnapshot(DWORD flags, DWORD processId) const = 0;
    virtual BOOL firstModule(HANDLE snapshot, MODULEENTRY32W* entry) const = 0;
    virtual BOOL nextModule(HANDLE snapshot, MODULEENTRY32W* entry) const = 0;

    // CreateToolhelp32Snapshot, Module32FirstW and Module32NextW.
    static const ModuleSnapshotApi& system();
};
