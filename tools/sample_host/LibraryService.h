#pragma once
// The host's connection to the library's own service, opened at the first call and kept open:
// the library hides the overlay when the host leaves its pipe.

#include "overlay_common/ipc/stub/OverlayClient.h"

#include <thrift/transport/TPipe.h>

#include <memory>
#include <string>

namespace SampleHost {

class LibraryService {
public:
    // `pipeName` as in ClientInfo, without "\\.\pipe\".
    explicit LibraryService(const std::string& pipeName);
    LibraryService(const LibraryService&) = delete;
    LibraryService& operator=(const LibraryService&) = delete;
    ~LibraryService();

    bool showOverlay();
    bool hideOverlay();
    bool ping();

private:
    Overlay::Ipc::Stub::OverlayClientClient& opened();

    std::shared_ptr<apache::thrift::transport::TPipe> pipe_;
    Overlay::Ipc::Stub::OverlayClientClient client_;
};

} // namespace SampleHost
