#pragma once
// Loads the DLLs of --load, in their order, at the first call (as a launcher loads its library
// into a game that already runs) and calls exports by name, each from the first DLL that has it.
//
// The contract of an export the game calls (a test DLL's or a library's):
//     extern "C" __declspec(dllexport) int NAME(const char* argument);
// `argument` is the text after the second colon of --call (empty, never null); the int comes
// back into the record as "call ... result=N". The exports of hudlink.dll itself are called with
// their own signatures and parameter blocks instead (HudlinkCaller.h).

#include "tools/sample_game/GameOptions.h"
#include "tools/sample_game/GameRecord.h"
#include "tools/sample_game/HudlinkCaller.h"

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

namespace SampleGame {

using GameExport = int (*)(const char* argument);

class ExportCaller {
public:
    ExportCaller(std::vector<std::string> libraryPaths, GameRecord& record);
    ExportCaller(const ExportCaller&) = delete;
    ExportCaller& operator=(const ExportCaller&) = delete;
    ~ExportCaller() = default; // the libraries stay loaded: their hooks may outlive any call

    // Writes "call when=W export=E result=N [id=N] thread=T argument=A", or a failure. Any
    // thread.
    void call(const ExportCall& call);

private:
    // Once; false when a library could not be loaded.
    bool load();
    // The first library that has the export; null when none has it.
    HMODULE find(const std::string& name) const;

    const std::vector<std::string> libraryPaths_;
    GameRecord& record_;
    std::mutex loadMutex_;
    bool loadTried_ = false;
    bool loaded_ = false;
    std::vector<HMODULE> libraries_;
    HudlinkCaller hudlink_;
};

} // namespace SampleGame
