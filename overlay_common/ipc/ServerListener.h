#pragma once

namespace Overlay::Ipc {

// Told about host connections; called on the serve task.
class ServerListener {
public:
    virtual ~ServerListener() = default;
    virtual void onClientConnected() = 0;
    virtual void onClientDisconnected() = 0;
};

} // namespace Overlay::Ipc
