// The library's service processor: how it answers requests, good and bad.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <thrift/TApplicationException.h>

#include "overlay_common/ipc/stub/OverlayClient.h"
#include "tests/ipc/stub/WireBytes.h"

using namespace Overlay::Ipc::Stub;
using apache::thrift::TApplicationException;
using apache::thrift::protocol::TMessageType;
using apache::thrift::protocol::TProtocol;
using apache::thrift::transport::TMemoryBuffer;

namespace {

class Service : public OverlayClientIf {
public:
    bool showOverlay() override
    {
        if (failShow)
            throw std::runtime_error("window thread is gone");
        return true;
    }
    bool hideOverlay() override { return true; }
    bool ping() override { return true; }

    bool failShow = false;
};

struct Reply {
    std::string name;
    TMessageType type;
    int32_t seqid;
    TApplicationException exception;  // for T_EXCEPTION
    OverlayClient_ping_result result; // for T_REPLY: every result has the same shape
};

class ClientProcessor : public ::testing::Test {
protected:
    void request(const std::string& name, int32_t seqid, bool withUnexpectedFields = false)
    {
        const auto bytes = WireBytes::compact([&](TProtocol& out) {
            out.writeMessageBegin(name, apache::thrift::protocol::T_CALL, seqid);
            out.writeStructBegin("args");
            if (withUnexpectedFields) {
                out.writeFieldBegin("extra", apache::thrift::protocol::T_STRING, 1);
                out.writeString("not expected");
                out.writeFieldEnd();
                out.writeFieldBegin("more", apache::thrift::protocol::T_I64, 4);
                out.writeI64(-1);
                out.writeFieldEnd();
            }
            out.writeFieldStop();
            out.writeStructEnd();
            out.writeMessageEnd();
        });
        in->write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    }

    bool processOne() { return processor.process(inProtocol, outProtocol, nullptr); }

    Reply nextReply()
    {
        auto replies = Overlay::Ipc::makeCompactProtocol(out);
        Reply reply;
        replies->readMessageBegin(reply.name, reply.type, reply.seqid);
        if (reply.type == apache::thrift::protocol::T_EXCEPTION)
            reply.exception.read(replies.get());
        else
            reply.result.read(replies.get());
        replies->readMessageEnd();
        return reply;
    }

    std::shared_ptr<Service> service = std::make_shared<Service>();
    OverlayClientProcessor processor{service};
    std::shared_ptr<TMemoryBuffer> in = std::make_shared<TMemoryBuffer>();
    std::shared_ptr<TMemoryBuffer> out = std::make_shared<TMemoryBuffer>();
    std::shared_ptr<TProtocol> inProtocol = Overlay::Ipc::makeCompactProtocol(in);
    std::shared_ptr<TProtocol> outProtocol = Overlay::Ipc::makeCompactProtocol(out);
};

} // namespace

TEST_F(ClientProcessor, UnknownMethodIsAnsweredWithUnknownMethodAndTheNextRequestIsServed)
{
    request("ShowOverlay", 5);
    request("ping", 6);
    EXPECT_TRUE(processOne());
    EXPECT_TRUE(processOne());

    const Reply refused = nextReply();
    EXPECT_EQ("ShowOverlay", refused.name);
    EXPECT_EQ(apache::thrift::protocol::T_EXCEPTION, refused.type);
    EXPECT_EQ(5, refused.seqid);
    EXPECT_EQ(TApplicationException::UNKNOWN_METHOD, refused.exception.getType());
    EXPECT_STREQ("Invalid method name: 'ShowOverlay'", refused.exception.what());

    const Reply pong = nextReply();
    EXPECT_EQ("ping", pong.name);
    EXPECT_EQ(apache::thrift::protocol::T_REPLY, pong.type);
    EXPECT_EQ(6, pong.seqid);
    EXPECT_TRUE(pong.result.__isset.success);
    EXPECT_TRUE(pong.result.success);
    EXPECT_EQ(0u, out->available_read());
}

TEST_F(ClientProcessor, ThrowingImplementationGivesAnExceptionReplyAndTheConnectionStaysUsable)
{
    service->failShow = true;
    request("showOverlay", 3);
    request("hideOverlay", 4);
    EXPECT_TRUE(processOne());
    EXPECT_TRUE(processOne());

    const Reply failed = nextReply();
    EXPECT_EQ("showOverlay", failed.name);
    EXPECT_EQ(apache::thrift::protocol::T_EXCEPTION, failed.type);
    EXPECT_EQ(3, failed.seqid);
    EXPECT_EQ(TApplicationException::UNKNOWN, failed.exception.getType());
    EXPECT_STREQ("window thread is gone", failed.exception.what());

    const Reply hidden = nextReply();
    EXPECT_EQ("hideOverlay", hidden.name);
    EXPECT_EQ(apache::thrift::protocol::T_REPLY, hidden.type);
    EXPECT_TRUE(hidden.result.success);
}

TEST_F(ClientProcessor, UnexpectedArgumentsAreSkipped)
{
    request("showOverlay", 0, true);
    EXPECT_TRUE(processOne());
    EXPECT_EQ(0u, in->available_read());
    const Reply shown = nextReply();
    EXPECT_EQ(apache::thrift::protocol::T_REPLY, shown.type);
    EXPECT_TRUE(shown.result.success);
}

TEST_F(ClientProcessor, MessageThatIsNeitherCallNorOnewayEndsTheConnectionWithoutReply)
{
    const auto bytes = WireBytes::fromHex("82 41 00 04 70 69 6e 67 01 00 00"); // a reply to "ping"
    in->write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    EXPECT_FALSE(processOne());
    EXPECT_EQ(0u, out->available_read());
}
