// Every compact protocol the library makes refuses strings over 64 KiB and containers over 4096
// elements before it allocates or loops over them.
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <thrift/Thrift.h>
#include <thrift/protocol/TProtocolException.h>

#include "overlay_common/ipc/CompactProtocol.h"
#include "overlay_common/ipc/stub/Overlay_types.h"
#include "tests/ipc/stub/WireBytes.h"

using namespace Overlay::Ipc::Stub;
using apache::thrift::protocol::TProtocol;
using apache::thrift::protocol::TProtocolException;

namespace {

// A ClientInfo whose field 9 (undeclared) holds what `value` writes, and whose version is given.
std::string clientInfoWith(const std::string& version, std::function<void(TProtocol&)> value,
                           apache::thrift::protocol::TType type = apache::thrift::protocol::T_LIST)
{
    return WireBytes::compact([&](TProtocol& out) {
        out.writeStructBegin("ClientInfo");
        out.writeFieldBegin("version", apache::thrift::protocol::T_STRING, 2);
        out.writeString(version);
        out.writeFieldEnd();
        if (value) {
            out.writeFieldBegin("extra", type, 9);
            value(out);
            out.writeFieldEnd();
        }
        out.writeFieldStop();
        out.writeStructEnd();
    });
}

std::function<void(TProtocol&)> listOfI32(uint32_t count)
{
    return [count](TProtocol& out) {
        out.writeListBegin(apache::thrift::protocol::T_I32, count);
        for (uint32_t i = 0; i < count; ++i)
            out.writeI32(static_cast<int32_t>(i));
        out.writeListEnd();
    };
}

} // namespace

TEST(CompactProtocol, StringsAndContainersUpToTheLimitsAreReadAndLongerOnesRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool refused;
    };
    const Case cases[] = {
        {"string of 64 KiB", clientInfoWith(std::string(64 * 1024, 'v'), nullptr), false},
        {"string of 64 KiB + 1", clientInfoWith(std::string(64 * 1024 + 1, 'v'), nullptr), true},
        {"list of 4096", clientInfoWith("", listOfI32(4096)), false},
        {"list of 4097", clientInfoWith("", listOfI32(4097)), true},
        // Claims 2^28 doubles, the count at which Thrift's own check wraps; the bytes are absent.
        {"list of 2^28 doubles",
         clientInfoWith("",
                        [](TProtocol& out) {
                            out.writeListBegin(apache::thrift::protocol::T_DOUBLE, 1u << 28);
                            out.writeListEnd();
                        }),
         true},
        {"map of 5000",
         clientInfoWith(
             "",
             [](TProtocol& out) {
                 out.writeMapBegin(apache::thrift::protocol::T_I32, apache::thrift::protocol::T_I32, 5000);
                 out.writeMapEnd();
             },
             apache::thrift::protocol::T_MAP),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClientInfo info;
        bool consumedAll = false;
        try {
            WireBytes::readAll(info, c.bytes, consumedAll);
            EXPECT_FALSE(c.refused) << "read although over the limit";
            EXPECT_TRUE(consumedAll);
        } catch (const TProtocolException& e) {
            EXPECT_TRUE(c.refused) << e.what();
            EXPECT_EQ(TProtocolException::SIZE_LIMIT, e.getType()) << e.what();
        } catch (const apache::thrift::TException& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(CompactProtocol, TheFactoryMakesProtocolsWithTheSameLimits)
{
    auto buffer = WireBytes::bufferOf(clientInfoWith(std::string(64 * 1024 + 1, 'v'), nullptr));
    auto protocol = Overlay::Ipc::makeCompactProtocolFactory()->getProtocol(buffer);
    ClientInfo info;
    try {
        info.read(protocol.get());
        FAIL() << "read although over the limit";
    } catch (const TProtocolException& e) {
        EXPECT_EQ(TProtocolException::SIZE_LIMIT, e.getType()) << e.what();
    }
}
