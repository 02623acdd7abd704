#include "hudlink/impl/ModuleSnapshotApi.h"

namespace {

class SystemModuleSnapshotApi : public ModuleSnapshotApi {
public:
    HANDLE createSnapshot(DWORD flags, DWORD processId) const override
    {
        return CreateToolhelp32Snapshot(flags, processId);
    }

    BOOL firstModule(HANDLE snapshot, MODULEENTRY32W* entry) const override { return Module32FirstW(snapshot, entry); }

    BOOL nextModule(HANDLE snapshot, MODULEENTRY32W* entry) const override { return Module32NextW(snapshot, entry); }
};

} // namespace

const ModuleSnapshotApi& ModuleSnapshotApi::system()
{
    static const SystemModuleSnapshotApi api;
    return api;
}
