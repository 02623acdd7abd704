#include "hudlink/impl/ProcessModules.h"

#include "err/MakeSystemError.h"

#include <memory>
#include <type_traits>

namespace {

constexpr const char* failedText = "Failed to get process modules";
// The snapshot may fail with ERROR_BAD_LENGTH while the loader changes the module list; the
// system's own advice is to ask again.
constexpr int snapshotAttempts = 5;
constexpr std::size_t reservedEntries = 1024;

struct SnapshotCloser {
    void operator()(HANDLE snapshot) const { CloseHandle(snapshot); }
};
using Snapshot = std::unique_ptr<std::remove_pointer_t<HANDLE>, SnapshotCloser>;

void raiseLastError()
{
    const DWORD code = GetLastError();
    Err::makeSystemError(code, failedText)->raise();
}

Snapshot takeSnapshot(const ModuleSnapshotApi& api)
{
    for (int attempt = 1;; ++attempt) {
        const HANDLE snapshot = api.createSnapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
        if (snapshot != INVALID_HANDLE_VALUE)
            return Snapshot(snapshot);
        if (GetLastError() != ERROR_BAD_LENGTH || attempt == snapshotAttempts)
            raiseLastError();
    }
}

} // namespace

std::vector<ModuleInfo> getProcessModules(const ModuleSnapshotApi& api)
{
    const Snapshot snapshot = takeSnapshot(api);

    std::vector<ModuleInfo> modules;
    modules.reserve(reservedEntries);
    static_assert(sizeof(MODULEENTRY32W) == 1080, "the snapshot checks the size it is given");
    MODULEENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL found = api.firstModule(snapshot.get(), &entry); found; found = api.nextModule(snapshot.get(), &entry))
        modules.push_back({entry.hModule, entry.szModule, entry.szExePath});
    // Only the end of the list ends the walk; any other failure would leave the list short.
    if (GetLastError() != ERROR_NO_MORE_FILES)
        raiseLastError();
    return modules;
}
