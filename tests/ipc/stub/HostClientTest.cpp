// How the host service client reads the host's answers.
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <thrift/TApplicationException.h>

#include "overlay_common/ipc/stub/OverlayHost.h"
#include "tests/ipc/stub/WireBytes.h"

using namespace Overlay::Ipc::Stub;
using apache::thrift::TApplicationException;
using apache::thrift::protocol::TMessageType;
using apache::thrift::protocol::TProtocol;
using apache::thrift::transport::TMemoryBuffer;

namespace {

class HostClient : public ::testing::Test {
protected:
    // Queues a message from the host; `body` writes its struct.
    void answer(const std::string& name, TMessageType type, int32_t seqid, std::function<void(TProtocol&)> body)
    {
        const auto bytes = WireBytes::compact([&](TProtocol& out) {
            out.writeMessageBegin(name, type, seqid);
            body(out);
            out.writeMessageEnd();
        });
        in->write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    }

    static std::function<void(TProtocol&)> result(std::function<void(TProtocol&)> success)
    {
        return [success](TProtocol& out) {
            out.writeStructBegin("result");
            if (success)
                success(out);
            out.writeFieldStop();
            out.writeStructEnd();
        };
    }

    std::shared_ptr<TMemoryBuffer> in = std::make_shared<TMemoryBuffer>();
    std::shared_ptr<TMemoryBuffer> out = std::make_shared<TMemoryBuffer>();
    OverlayHostClient client{Overlay::Ipc::makeCompactProtocol(in), Overlay::Ipc::makeCompactProtocol(out)};
};

} // namespace

TEST_F(HostClient, ExceptionReplyIsThrownWithTheHostsTextAndKindAndNothingMoreIsRead)
{
    answer("getId", apache::thrift::protocol::T_EXCEPTION, 0, [](TProtocol& out) {
        TApplicationException(TApplicationException::INTERNAL_ERROR, "host is busy").write(&out);
    });
    const uint32_t exceptionBytes = in->available_read();
    answer("getId", apache::thrift::protocol::T_REPLY, 0, result([](TProtocol& out) {
               out.writeFieldBegin("success", apache::thrift::protocol::T_I64, 0);
               out.writeI64(42);
               out.writeFieldEnd();
           }));
    const uint32_t replyBytes = in->available_read() - exceptionBytes;
    try {
        client.getId();
        FAIL() << "no exception";
    } catch (const TApplicationException& e) {
        EXPECT_STREQ("host is busy", e.what());
        EXPECT_EQ(TApplicationException::INTERNAL_ERROR, e.getType());
    }
    EXPECT_EQ(replyBytes, in->available_read());
}

TEST_F(HostClient, ReplyWithoutItsResultFieldIsAMissingResult)
{
    struct Case {
        const char* method;
        std::function<void(OverlayHostClient&)> call;
        std::function<void(TProtocol&)> body;
        const char* text;
    };
    const auto wrongType = result([](TProtocol& out) {
        out.writeFieldBegin("success", apache::thrift::protocol::T_I32, 0);
        out.writeI32(1);
        out.writeFieldEnd();
    });
    const Case cases[] = {
        {"registerClient",
         [](OverlayHostClient& c) {
             HostInfo host;
             c.registerClient(host, ClientInfo());
         },
         result(nullptr), "registerClient failed: unknown result"},
        {"getId", [](OverlayHostClient& c) { c.getId(); }, result(nullptr), "getId failed: unknown result"},
        {"ping", [](OverlayHostClient& c) { c.ping(); }, result(nullptr), "ping failed: unknown result"},
        {"ping", [](OverlayHostClient& c) { c.ping(); }, wrongType, "ping failed: unknown result"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        answer(c.method, apache::thrift::protocol::T_REPLY, 0, c.body);
        try {
            c.call(client);
            ADD_FAILURE() << "no exception";
        } catch (const TApplicationException& e) {
            EXPECT_STREQ(c.text, e.what());
            EXPECT_EQ(TApplicationException::MISSING_RESULT, e.getType());
        }
        EXPECT_EQ(0u, in->available_read());
    }
}

TEST_F(HostClient, RegistrationFillsOnlyTheFieldsThatArriveAndIgnoresTheSequenceId)
{
    answer("registerClient", apache::thrift::protocol::T_REPLY, 99, result([](TProtocol& out) {
               out.writeFieldBegin("success", apache::thrift::protocol::T_STRUCT, 0);
               out.writeStructBegin("HostInfo");
               out.writeFieldBegin("version", apache::thrift::protocol::T_STRING, 3);
               out.writeString("3.1");
               out.writeFieldEnd();
               out.writeFieldStop();
               out.writeStructEnd();
               out.writeFieldEnd();
           }));
    HostInfo host;
    host.id = 77;
    client.registerClient(host, ClientInfo());
    EXPECT_EQ("3.1", host.version);
    EXPECT_FALSE(host.result);
    EXPECT_EQ(77, host.id) << "a field the host did not send keeps the caller's value";
}

TEST_F(HostClient, TwoOnewayCallsWriteTwoCompleteMessagesAndReadNothing)
{
    in->write(reinterpret_cast<const uint8_t*>("\x82"), 1); // would break a read
    client.onClientStopped(1);
    client.requestHideOverlay();
    EXPECT_EQ("82 81 00 0f 6f 6e 43 6c 69 65 6e 74 53 74 6f 70 70 65 64 15 02 00 "
              "82 81 00 12 72 65 71 75 65 73 74 48 69 64 65 4f 76 65 72 6c 61 79 00",
              WireBytes::toHex(out->getBufferAsString()));
    EXPECT_EQ(1u, in->available_read());
}
