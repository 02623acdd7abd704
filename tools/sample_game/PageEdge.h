#pragma once
// Memory whose last readable byte is followed by a no-access page: a block placed here ends
// exactly at the page boundary, so a reader that goes one byte too far faults.

#include <cstddef>

namespace SampleGame {

class PageEdge {
public:
    PageEdge(); // one read-write page, then one no-access page
    PageEdge(const PageEdge&) = delete;
    PageEdge& operator=(const PageEdge&) = delete;
    ~PageEdge();

    // Copies `size` bytes (at most a page) so that they end at the no-access page; returns where
    // they begin. Each call reuses the same page.
    void* place(const void* bytes, std::size_t size);

private:
    unsigned char* pages_ = nullptr;
    std::size_t pageSize_ = 0;
};

} // namespace SampleGame
