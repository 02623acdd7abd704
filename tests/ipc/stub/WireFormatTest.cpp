// The compact bytes of every message the library sends to the host and of every reply it gives:
// the ids and types in these bytes are the contract with the host.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "overlay_common/ipc/CompactProtocol.h"
#include "overlay_common/ipc/stub/OverlayClient.h"
#include "overlay_common/ipc/stub/OverlayHost.h"
#include "tests/ipc/stub/WireBytes.h"

using namespace Overlay::Ipc::Stub;
using apache::thrift::transport::TMemoryBuffer;

namespace {

MouseEvent mouseEvent(int x, int y, int modifiers)
{
    MouseEvent event;
    event.point.x = x;
    event.point.y = y;
    event.modifiers = modifiers;
    return event;
}

struct HostMessage {
    const char* method;
    std::function<void(OverlayHostClient&)> call;
    const char* reply; // what the host answers, for the methods that answer
    const char* bytes;
};

const HostMessage kHostMessages[] = {
    {"onKeyEvent",
     [](OverlayHostClient& client) {
         KeyEvent event;
         event.type = KeyEventType::KEYEVENT_CHAR;
         event.modifiers = EventFlags::EVENTFLAG_SHIFT_DOWN | EventFlags::EVENTFLAG_CONTROL_DOWN;
         event.windowsKeyCode = 65;
         event.nativeKeyCode = 0x1E0001;
         event.isSystemKey = true;
         event.character = 97;
         event.unmodifiedCharacter = -1;
         client.onKeyEvent(event);
     },
     nullptr,
     "82 81 00 0a 6f 6e 4b 65 79 45 76 65 6e 74 1c 15 06 15 0c 15 82 01 15 82 80 f0 01 11 14 c2 "
     "01 14 01 00 00"},
    {"onMouseMoveEvent",
     [](OverlayHostClient& client) {
         MouseMoveEvent event;
         event.base = mouseEvent(10, -2, EventFlags::EVENTFLAG_LEFT_MOUSE_BUTTON);
         event.mouseLeave = false;
         client.onMouseMoveEvent(event);
     },
     nullptr,
     "82 81 00 10 6f 6e 4d 6f 75 73 65 4d 6f 76 65 45 76 65 6e 74 1c 1c 1c 15 14 15 03 00 15 20 "
     "00 12 00 00"},
    {"onMouseClickEvent",
     [](OverlayHostClient& client) {
         MouseClickEvent event;
         event.base = mouseEvent(-300, 70000, 0);
         event.type = MouseButtonType::MBT_RIGHT;
         event.mouseUp = true;
         event.clickCount = 2;
         client.onMouseClickEvent(event);
     },
     nullptr,
     "82 81 00 11 6f 6e 4d 6f 75 73 65 43 6c 69 63 6b 45 76 65 6e 74 1c 1c 1c 15 d7 04 15 e0 c5 "
     "08 00 15 00 00 15 04 11 15 04 00 00"},
    {"onMouseWheelEvent",
     [](OverlayHostClient& client) {
         MouseWheelEvent event;
         event.base = mouseEvent(1, 2, EventFlags::EVENTFLAG_RIGHT_MOUSE_BUTTON);
         event.deltaX = 0;
         event.deltaY = -120;
         client.onMouseWheelEvent(event);
     },
     nullptr,
     "82 81 00 11 6f 6e 4d 6f 75 73 65 57 68 65 65 6c 45 76 65 6e 74 1c 1c 1c 15 02 15 04 00 15 "
     "80 01 00 15 00 15 ef 01 00 00"},
    {"onOverlayShown", [](OverlayHostClient& client) { client.onOverlayShown(); }, nullptr,
     "82 81 00 0e 6f 6e 4f 76 65 72 6c 61 79 53 68 6f 77 6e 00"},
    {"onOverlayHidden", [](OverlayHostClient& client) { client.onOverlayHidden(); }, nullptr,
     "82 81 00 0f 6f 6e 4f 76 65 72 6c 61 79 48 69 64 64 65 6e 00"},
    {"onSurfaceBoundsChanged",
     [](OverlayHostClient& client) {
         RectI bounds;
         bounds.right = 1920;
         bounds.bottom = 1080;
         client.onSurfaceBoundsChanged(bounds);
     },
     nullptr,
     "82 81 00 16 6f 6e 53 75 72 66 61 63 65 42 6f 75 6e 64 73 43 68 61 6e 67 65 64 1c 15 00 15 "
     "00 15 80 1e 15 f0 10 00 00"},
    {"onClientStopped", [](OverlayHostClient& client) { client.onClientStopped(1); }, nullptr,
     "82 81 00 0f 6f 6e 43 6c 69 65 6e 74 53 74 6f 70 70 65 64 15 02 00"},
    {"requestShowOverlay", [](OverlayHostClient& client) { client.requestShowOverlay(); }, nullptr,
     "82 81 00 12 72 65 71 75 65 73 74 53 68 6f 77 4f 76 65 72 6c 61 79 00"},
    {"requestShowTestOverlay",
     [](OverlayHostClient& client) {
         TestOverlayInfo info;
         info.relativeSize.width = 0.5;
         info.relativeSize.height = 0.25;
         info.color = static_cast<int32_t>(0xFF00FF00u);
         info.useCef = true;
         client.requestShowTestOverlay(info);
     },
     nullptr,
     "82 81 00 16 72 65 71 75 65 73 74 53 68 6f 77 54 65 73 74 4f 76 65 72 6c 61 79 1c 1c 17 00 "
     "00 00 00 00 00 e0 3f 17 00 00 00 00 00 00 d0 3f 00 15 ff 83 f8 0f 11 00 00"},
    {"requestHideOverlay", [](OverlayHostClient& client) { client.requestHideOverlay(); }, nullptr,
     "82 81 00 12 72 65 71 75 65 73 74 48 69 64 65 4f 76 65 72 6c 61 79 00"},
    {"registerClient",
     [](OverlayHostClient& client) {
         ClientInfo info;
         info.id = -81985529216486896; // 0xFEDCBA9876543210
         info.version = "26.00.02.1046";
         info.pipeName = "00112233445566778899aabbccddeeff";
         info.shmemName = "ffeeddccbbaa99887766554433221100";
         info.scurfaceBounds.left = -8;
         info.scurfaceBounds.top = -8;
         info.scurfaceBounds.right = 1928;
         info.scurfaceBounds.bottom = 1088;
         HostInfo host;
         client.registerClient(host, info);
         EXPECT_TRUE(host.result);
         EXPECT_EQ(42, host.id);
         EXPECT_EQ("1.0", host.version);
     },
     "82 41 00 0e 72 65 67 69 73 74 65 72 43 6c 69 65 6e 74 0c 00 11 16 54 18 03 31 2e 30 00 00",
     "82 21 00 0e 72 65 67 69 73 74 65 72 43 6c 69 65 6e 74 1c 16 df b7 de 9a f1 d9 a2 a3 02 18 "
     "0d 32 36 2e 30 30 2e 30 32 2e 31 30 34 36 18 20 30 30 31 31 32 32 33 33 34 34 35 35 36 36 "
     "37 37 38 38 39 39 61 61 62 62 63 63 64 64 65 65 66 66 18 20 66 66 65 65 64 64 63 63 62 62 "
     "61 61 39 39 38 38 37 37 36 36 35 35 34 34 33 33 32 32 31 31 30 30 1c 15 0f 15 0f 15 90 1e "
     "15 80 11 00 00 00"},
    {"getId", [](OverlayHostClient& client) { EXPECT_EQ(-5, client.getId()); },
     "82 41 00 05 67 65 74 49 64 06 00 09 00", "82 21 00 05 67 65 74 49 64 00"},
    {"ping", [](OverlayHostClient& client) { EXPECT_TRUE(client.ping()); }, "82 41 00 04 70 69 6e 67 01 00 00",
     "82 21 00 04 70 69 6e 67 00"},
};

class FixedAnswers : public OverlayClientIf {
public:
    bool showOverlay() override { return true; }
    bool hideOverlay() override { return false; }
    bool ping() override { return true; }
};

struct ClientReply {
    const char* method;
    const char* request;
    const char* reply;
};

const ClientReply kClientReplies[] = {
    {"showOverlay", "82 21 07 0b 73 68 6f 77 4f 76 65 72 6c 61 79 00",
     "82 41 07 0b 73 68 6f 77 4f 76 65 72 6c 61 79 01 00 00"},
    {"hideOverlay", "82 21 07 0b 68 69 64 65 4f 76 65 72 6c 61 79 00",
     "82 41 07 0b 68 69 64 65 4f 76 65 72 6c 61 79 02 00 00"},
    {"ping", "82 21 07 04 70 69 6e 67 00", "82 41 07 04 70 69 6e 67 01 00 00"},
};

} // namespace

TEST(WireFormat, EveryHostMessageHasItsGoldenBytes)
{
    for (const auto& message : kHostMessages) {
        SCOPED_TRACE(message.method);
        auto in = WireBytes::bufferOf(message.reply ? WireBytes::fromHex(message.reply) : "");
        auto out = std::make_shared<TMemoryBuffer>();
        OverlayHostClient client(Overlay::Ipc::makeCompactProtocol(in), Overlay::Ipc::makeCompactProtocol(out));
        message.call(client);
        EXPECT_EQ(message.bytes, WireBytes::toHex(out->getBufferAsString()));
        EXPECT_EQ(0u, in->available_read()) << "the reply was not read to its end";
    }
}

TEST(WireFormat, EveryClientReplyHasItsGoldenBytesAndTheRequestsSequenceId)
{
    OverlayClientProcessor processor(std::make_shared<FixedAnswers>());
    for (const auto& reply : kClientReplies) {
        SCOPED_TRACE(reply.method);
        auto in = WireBytes::bufferOf(WireBytes::fromHex(reply.request));
        auto out = std::make_shared<TMemoryBuffer>();
        EXPECT_TRUE(
            processor.process(Overlay::Ipc::makeCompactProtocol(in), Overlay::Ipc::makeCompactProtocol(out), nullptr));
        EXPECT_EQ(reply.reply, WireBytes::toHex(out->getBufferAsString()));
    }
}
