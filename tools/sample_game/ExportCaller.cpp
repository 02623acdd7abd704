#include "tools/sample_game/ExportCaller.h"

#include <utility>

namespace SampleGame {

ExportCaller::ExportCaller(std::string libraryPath, GameRecord& record)
    : m_libraryPath(std::move(libraryPath)), m_record(record)
{
}

bool ExportCaller::load()
{
    std::lock_guard<std::mutex> lock(m_loadMutex);
    if (m_library != nullptr) {
        return true;
    }
    m_library = ::LoadLibraryA(m_libraryPath.c_str());
    if (m_library == nullptr) {
        m_record.check("LoadLibraryA", HRESULT_FROM_WIN32(::GetLastError()));
        return false;
    }
    m_record.write("loaded library=" + m_libraryPath + " module=" + handleText(m_library)
        + " thread=" + threadText());
    return true;
}

void ExportCaller::call(const ExportCall& call)
{
    if (!load()) {
        return;
    }
    const auto function = reinterpret_cast<GameExport>(
        reinterpret_cast<void*>(::GetProcAddress(m_library, call.exportName.c_str())));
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
