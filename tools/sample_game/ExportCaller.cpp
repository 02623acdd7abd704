#include "tools/sample_game/ExportCaller.h"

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

GameExport ExportCaller::find(const std::string& name) const
{
    for (const HMODULE library : m_libraries) {
        if (const FARPROC found = ::GetProcAddress(library, name.c_str())) {
            return reinterpret_cast<GameExport>(reinterpret_cast<void*>(found));
        }
    }
    return nullptr;
}

void ExportCaller::call(const ExportCall& call)
{
    if (!load()) {
        return;
    }
    const GameExport function = find(call.exportName);
    if (function == nullptr) {
        m_record.check(("GetProcAddress(" + call.exportName + ")").c_str(),
            HRESULT_FROM_WIN32(::GetLastError()));
        return;
    }
    const std::string when = call.beforeDevice ? "before-device" : std::to_string(call.afterFrame);
    const int result = function(call.argument.c_str());
    // The argument goes last: it may hold blanks.
    m_record.write("call when=" + when + " export=" + call.exportName + " result="
        + std::to_string(result) + " thread=" + threadText() + " argument=" + call.argument);
}

} // namespace SampleGame
