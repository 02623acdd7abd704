#include "tools/sample_game/ExportCaller.h"

#include <exception>
#include <utility>

namespace SampleGame {

ExportCaller::ExportCaller(std::vector<std::string> libraryPaths, GameRecord& record)
    : libraryPaths_(std::move(libraryPaths)), record_(record)
{
}

bool ExportCaller::load()
{
    std::lock_guard<std::mutex> lock(loadMutex_);
    if (!loadTried_) {
        loadTried_ = true;
        loaded_ = true;
        for (const auto& path : libraryPaths_) {
            const HMODULE library = ::LoadLibraryA(path.c_str());
            if (library == nullptr) {
                record_.check("LoadLibraryA", HRESULT_FROM_WIN32(::GetLastError()));
                loaded_ = false;
                break;
            }
            libraries_.push_back(library);
            // The path goes last: it may hold blanks.
            record_.write("loaded module=" + handleText(library) + " thread=" + threadText() + " library=" + path);
        }
    }
    return loaded_;
}

HMODULE ExportCaller::find(const std::string& name) const
{
    for (const HMODULE library : libraries_) {
        if (::GetProcAddress(library, name.c_str()) != nullptr) {
            return library;
        }
    }
    return nullptr;
}

void ExportCaller::call(const ExportCall& call)
{
    if (!load()) {
        return;
    }
    const HMODULE library = find(call.exportName);
    if (library == nullptr) {
        record_.check(("GetProcAddress(" + call.exportName + ")").c_str(), HRESULT_FROM_WIN32(::GetLastError()));
        return;
    }
    const std::string when = call.beforeDevice ? "before-device" : std::to_string(call.afterFrame);
    HudlinkCaller::Outcome outcome;
    if (HudlinkCaller::knows(call.exportName)) {
        try {
            outcome = hudlink_.call(library, call.exportName, call.argument);
        } catch (const std::exception& error) {
            record_.fail("call=" + call.exportName + " error=" + error.what());
            return;
        }
    } else {
        const auto function =
            reinterpret_cast<GameExport>(reinterpret_cast<void*>(::GetProcAddress(library, call.exportName.c_str())));
        outcome.result = function(call.argument.c_str());
    }
    // The argument goes last: it may hold blanks.
    record_.write("call when=" + when + " export=" + call.exportName + " result=" + std::to_string(outcome.result) +
                  outcome.fields + " thread=" + threadText() + " argument=" + call.argument);
}

} // namespace SampleGame
