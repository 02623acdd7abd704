#include "tools/sample_game/PageEdge.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>

namespace SampleGame {

PageEdge::PageEdge()
{
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    pageSize_ = system.dwPageSize;
    pages_ =
        static_cast<unsigned char*>(::VirtualAlloc(nullptr, 2 * pageSize_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD previous = 0;
    if (pages_ == nullptr || !::VirtualProtect(pages_ + pageSize_, pageSize_, PAGE_NOACCESS, &previous)) {
        throw std::runtime_error("cannot make a page followed by a no-access page");
    }
}

PageEdge::~PageEdge()
{
    ::VirtualFree(pages_, 0, MEM_RELEASE);
}

void* PageEdge::place(const void* bytes, std::size_t size)
{
    if (size > pageSize_) {
        throw std::invalid_argument("a block larger than a page");
    }
    unsigned char* start = pages_ + pageSize_ - size;
    std::memcpy(start, bytes, size);
    return start;
}

} // namespace SampleGame
