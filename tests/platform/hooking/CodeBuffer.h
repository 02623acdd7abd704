#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

// A page of executable memory to assemble small functions in, byte by byte.
class CodeBuffer {
public:
    static constexpr std::size_t size = 4096;

    CodeBuffer()
        : base_(
              static_cast<std::uint8_t*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE)))
    {
        std::memset(base_, 0xCC, size);
    }
    ~CodeBuffer() { VirtualFree(base_, 0, MEM_RELEASE); }
    CodeBuffer(const CodeBuffer&) = delete;
    CodeBuffer& operator=(const CodeBuffer&) = delete;

    std::uint8_t* at(std::size_t offset) const { return base_ + offset; }
    std::size_t position() const { return position_; }
    void seek(std::size_t offset) { position_ = offset; }

    CodeBuffer& put(std::initializer_list<std::uint8_t> bytes)
    {
        for (auto byte : bytes)
            base_[position_++] = byte;
        return *this;
    }

    CodeBuffer& put32(std::int32_t value)
    {
        std::memcpy(base_ + position_, &value, sizeof value);
        position_ += sizeof value;
        return *this;
    }

    CodeBuffer& put64(std::uint64_t value)
    {
        std::memcpy(base_ + position_, &value, sizeof value);
        position_ += sizeof value;
        return *this;
    }

    // A rel32 or RIP-relative disp32 to offset, for an instruction that ends tail bytes later.
    CodeBuffer& rel32(std::size_t offset, std::size_t tail = 0)
    {
        return put32(static_cast<std::int32_t>(offset - (position_ + 4 + tail)));
    }

    CodeBuffer& rel8(std::size_t offset)
    {
        return put({static_cast<std::uint8_t>(static_cast<std::int8_t>(offset - (position_ + 1)))});
    }

    // Multi-byte no-ops up to offset.
    CodeBuffer& padTo(std::size_t offset)
    {
        while (position_ < offset) {
            const std::size_t gap = offset - position_;
            if (gap >= 8)
                put({0x48, 0x8D, 0xA4, 0x24, 0x00, 0x00, 0x00, 0x00}); // lea rsp, [rsp]
            else if (gap >= 5)
                put({0x0F, 0x1F, 0x44, 0x00, 0x00});
            else if (gap >= 4)
                put({0x0F, 0x1F, 0x40, 0x00});
            else if (gap >= 3)
                put({0x0F, 0x1F, 0x00});
            else if (gap >= 2)
                put({0x66, 0x90});
            else
                put({0x90});
        }
        return *this;
    }

    CodeBuffer& movEax(std::int32_t value)
    {
        put({0xB8});
        return put32(value);
    }

    CodeBuffer& ret() { return put({0xC3}); }

private:
    std::uint8_t* base_;
    std::size_t position_ = 0;
};
