#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace ATL {

// A security identifier held by value.
class CSid {
public:
    CSid() = default;
    // Copies the SID; throws CAtlException when it is not a valid SID.
    explicit CSid(const SID& sid);

    bool IsValid() const noexcept { return !buffer_.empty(); }
    // nullptr for an empty CSid.
    const SID* GetPSID() const noexcept;
    DWORD GetLength() const noexcept { return static_cast<DWORD>(buffer_.size()); }
    // The "S-1-5-..." form; throws CAtlException when the SID is empty or cannot be converted.
    std::wstring Sid() const;

    bool operator==(const CSid& other) const noexcept { return buffer_ == other.buffer_; }
    bool operator!=(const CSid& other) const noexcept { return !(*this == other); }

private:
    std::vector<BYTE> buffer_;
};

} // namespace ATL
