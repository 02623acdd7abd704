#include "tools/sample_game/ExportCaller.h"

#include <exception>
#include <utility>

namespace SampleGame {

ExportCaller::ExportCaller(std::vector<std::string> libraryPaths, GameRecord& record)
    : m_libraryPaths(std::move(libraryPaths)), m_record(record)
{
}

bool ExportCaller::load()
{
    std::lock_guard<std::mutex> lock(m_loadMutex);
    if (!m_loadTried) {
        m_loadTried = true;
        m_loaded = true;
        for (const auto& path : m_libraryPaths) {
            const HMODULE library = ::LoadLibraryA(path.c_str());
            if (library == nullptr) {
                m_record.check("LoadLibraryA", HRESULT_FROM_WIN32(::GetLastError()));
                m_loaded = false;
                break;
            }
            m_libraries.push_back(library);
            // The path goes last: it may hold blanks.
            m_record.write("loaded module=" + handleText(library) + " thread=" + threadText()
                + " library=" + path);
        }
    }
    return m_loaded;
}

HMODULE ExportCaller::find(const std::string& name) const
{
    for (const HMODULE library : m_libraries) {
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
        m_record.check(("GetProcAddress(" + call.exportName + ")").c_str(),
            HRESULT_FROM_WIN32(::GetLastError()));
        return;
    }
    const std::string when = call.beforeDevice ? "before-device" : std::to_string(call.afterFrame);
    HudlinkCaller::Outcome outcome;
    if (HudlinkCaller::knows(call.exportName)) {
        try {
            outcome = m_hudlink.call(library, call.exportName, call.argument);
        } catch (const std::exception& error) {
            m_record.fail("call=" + call.exportName + " error=" + error.what());
            return;
        }
    } else {
        const auto function = reinterpret_cast<GameExport>(
            reinterpret_cast<void*>(::GetProcAddress(library, call.exportName.c_str())));
        outcome.result = function(call.argument.c_str());
    }
    // The argument goes last: it may hold blanks.
    m_record.write("call when=" + when + " export=" + call.exportName + " result="
        + std::to_string(outcome.result) + outcome.fields + " thread=" + threadText()
        + " argument=" + call.argument);
}

} // namespace SampleGame
