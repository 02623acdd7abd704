#pragma once
// Loads the DLL of --load on its first call (as a launcher loads its library into a game that
// already runs) and calls its exports by name.
//
// The contract of an export the game calls (a test DLL's or a library's):
//     extern "C" __declspec(dllexport) int NAME(const char* argument);
// `argument` is the text after the second colon of --call (empty, never null); the int comes
// back into the record as "call ... result=N".

#include "tools/sample_game/GameOptions.h"
#include "tools/sample_game/GameRecord.h"

#include <windows.h>

#include <mutex>
#include <string>

namespace SampleGame {

using GameExport = int (*)(const char* argument);

class ExportCaller {
public:
    ExportCaller(std::string libraryPath, GameRecord& record);
    ExportCaller(const ExportCaller&) = delete;
    ExportCaller& operator=(const ExportCaller&) = delete;
    ~ExportCaller() = default; // the library stays loaded: its hooks may outlive any call

    // Writes "call when=W export=E result=N thread=T argument=A", or a failure. Any thread.
    void call(const ExportCall& call);

private:
    bool load();

    std::string m_libraryPath;
    GameRecord& m_record;
    std::mutex m_loadMutex;
    HMODULE m_library = nullptr;
};

} // namespace SampleGame
