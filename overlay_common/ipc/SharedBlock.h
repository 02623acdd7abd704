#pragma once

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/windows_shared_memory.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Overlay::Ipc {
// One named, page-file-backed mapping, mapped whole and read-write. Failures raise
// boost::interprocess::interprocess_exception.
class SharedBlock {
public:
    struct CreateOnly {};
    struct OpenOnly {};

    // Create-only: a name that exists already is an error.
    SharedBlock(CreateOnly, const std::string& name, std::size_t size);
    // Open-only.
    SharedBlock(OpenOnly, const std::string& name);

    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    std::uint8_t* data() const { return static_cast<std::uint8_t*>(region_.get_address()); }
    // Bytes actually mapped: what may be read, whatever the block's own size field claims.
    std::size_t size() const { return region_.get_size(); }

private:
    boost::interprocess::windows_shared_memory memory_;
    boost::interprocess::mapped_region region_;
};
} // namespace Overlay::Ipc
