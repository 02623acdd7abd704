// Mutated and random byte streams fed to the processor, the client's reply reading and every
// struct's read, with fixed seeds. Each case must end in a Thrift exception or a valid result,
// allocate nothing beyond the protocol's limits, and come to an end.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <thrift/TApplicationException.h>
#include <thrift/Thrift.h>
#include <thrift/transport/TBufferTransports.h>

#include "overlay_common/ipc/CompactProtocol.h"
#include "overlay_common/ipc/stub/OverlayClient.h"
#include "overlay_common/ipc/stub/OverlayHost.h"
#include "tests/ipc/fuzz/LargestAllocation.h"

using namespace Overlay::Ipc::Stub;
using apache::thrift::protocol::TProtocol;
using apache::thrift::transport::TMemoryBuffer;
using Bytes = std::string;

namespace {

// A string limit's buffer, the string made from it and some slack for the protocol's own needs.
constexpr std::size_t kAllocationBound = 3 * Overlay::Ipc::kCompactStringLimit;

std::shared_ptr<TMemoryBuffer> observe(const Bytes& bytes)
{
    return std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                                           static_cast<uint32_t>(bytes.size()), TMemoryBuffer::OBSERVE);
}

template <typename Write>
Bytes compact(Write write)
{
    auto buffer = std::make_shared<TMemoryBuffer>();
    auto protocol = Overlay::Ipc::makeCompactProtocol(buffer);
    write(*protocol);
    return buffer->getBufferAsString();
}

class Service : public OverlayClientIf {
public:
    bool showOverlay() override { return true; }
    bool hideOverlay() override { throw std::runtime_error("hide failed"); }
    bool ping() override { return true; }
};

// Reads a struct, and when that succeeds checks that what was read writes and reads back to
// the same bytes (a valid result).
template <typename Struct>
bool readStruct(const Bytes& bytes)
{
    Struct value;
    value.read(Overlay::Ipc::makeCompactProtocol(observe(bytes)).get());
    const Bytes written = compact([&](TProtocol& out) { value.write(&out); });
    Struct again;
    again.read(Overlay::Ipc::makeCompactProtocol(observe(written)).get());
    return written == compact([&](TProtocol& out) { again.write(&out); });
}

// Presults read into the caller's variable.
template <typename Presult, typename Value>
bool readPresult(const Bytes& bytes)
{
    Value value{};
    Presult result;
    result.success = &value;
    result.read(Overlay::Ipc::makeCompactProtocol(observe(bytes)).get());
    return true;
}

// Serves requests until the stream ends or the processor ends the connection.
bool serve(const Bytes& bytes)
{
    static OverlayClientProcessor processor(std::make_shared<Service>());
    auto in = observe(bytes);
    auto out = std::make_shared<TMemoryBuffer>();
    auto inProtocol = Overlay::Ipc::makeCompactProtocol(in);
    auto outProtocol = Overlay::Ipc::makeCompactProtocol(out);
    for (std::size_t requests = 0; in->available_read() > 0; ++requests) {
        if (requests > bytes.size())
            return false; // each request consumes bytes: more requests than bytes is a hang
        if (!processor.process(inProtocol, outProtocol, nullptr))
            break;
        out->resetBuffer();
    }
    return true;
}

template <typename Receive>
bool receive(const Bytes& bytes, Receive receiveReply)
{
    auto protocol = Overlay::Ipc::makeCompactProtocol(observe(bytes));
    OverlayHostClient client(protocol);
    receiveReply(client);
    return true;
}

struct Target {
    const char* name;
    std::function<bool(const Bytes&)> run;
};

const std::vector<Target>& targets()
{
    static const std::vector<Target> all = {
        {"processor", serve},
        {"recv_registerClient",
         [](const Bytes& b) {
             return receive(b, [](OverlayHostClient& c) {
                 HostInfo h;
                 c.recv_registerClient(h);
             });
         }},
        {"recv_getId", [](const Bytes& b) { return receive(b, [](OverlayHostClient& c) { c.recv_getId(); }); }},
        {"recv_ping", [](const Bytes& b) { return receive(b, [](OverlayHostClient& c) { c.recv_ping(); }); }},
        {"PointI", readStruct<PointI>},
        {"SizeD", readStruct<SizeD>},
        {"RectI", readStruct<RectI>},
        {"KeyEvent", readStruct<KeyEvent>},
        {"MouseEvent", readStruct<MouseEvent>},
        {"MouseMoveEvent", readStruct<MouseMoveEvent>},
        {"MouseClickEvent", readStruct<MouseClickEvent>},
        {"MouseWheelEvent", readStruct<MouseWheelEvent>},
        {"TestOverlayInfo", readStruct<TestOverlayInfo>},
        {"ClientInfo", readStruct<ClientInfo>},
        {"HostInfo", readStruct<HostInfo>},
        {"TApplicationException", readStruct<apache::thrift::TApplicationException>},
        {"OverlayHost_registerClient_presult", readPresult<OverlayHost_registerClient_presult, HostInfo>},
        {"OverlayHost_getId_presult", readPresult<OverlayHost_getId_presult, int64_t>},
        {"OverlayHost_ping_presult", readPresult<OverlayHost_ping_presult, bool>},
        {"OverlayClient_showOverlay_args", readStruct<OverlayClient_showOverlay_args>},
        {"OverlayClient_hideOverlay_args", readStruct<OverlayClient_hideOverlay_args>},
        {"OverlayClient_ping_args", readStruct<OverlayClient_ping_args>},
    };
    return all;
}

// Valid streams of every kind the targets read, to mutate from.
std::vector<Bytes> corpus()
{
    std::vector<Bytes> seeds;
    auto message = [&](const char* name, apache::thrift::protocol::TMessageType type, auto body) {
        seeds.push_back(compact([&](TProtocol& out) {
            out.writeMessageBegin(name, type, 7);
            body(out);
            out.writeMessageEnd();
        }));
    };
    auto empty = [](TProtocol& out) { OverlayClient_ping_args().write(&out); };
    message("showOverlay", apache::thrift::protocol::T_CALL, empty);
    message("hideOverlay", apache::thrift::protocol::T_CALL, empty);
    message("ping", apache::thrift::protocol::T_ONEWAY, empty);
    message("Ping", apache::thrift::protocol::T_CALL, empty);

    HostInfo host;
    host.result = true;
    host.id = -42;
    host.version = "1.2.3";
    message("registerClient", apache::thrift::protocol::T_REPLY, [&](TProtocol& out) {
        OverlayHost_registerClient_result result;
        result.success = host;
        result.__isset.success = true;
        result.write(&out);
    });
    message("getId", apache::thrift::protocol::T_EXCEPTION, [](TProtocol& out) {
        apache::thrift::TApplicationException(apache::thrift::TApplicationException::INTERNAL_ERROR, "busy")
            .write(&out);
    });
    message("ping", apache::thrift::protocol::T_REPLY, [](TProtocol& out) {
        OverlayClient_ping_result result;
        result.success = true;
        result.__isset.success = true;
        result.write(&out);
    });

    ClientInfo info;
    info.id = 0x123456789;
    info.version = "26.00.02.1046";
    info.pipeName = "00112233445566778899aabbccddeeff";
    info.scurfaceBounds.right = 1920;
    MouseClickEvent click;
    click.base.point.x = -5;
    click.type = MouseButtonType::MBT_RIGHT;
    click.clickCount = 3;
    KeyEvent key;
    key.type = KeyEventType::KEYEVENT_CHAR;
    key.character = -2;
    key.isSystemKey = true;
    TestOverlayInfo test;
    test.relativeSize.width = 0.5;
    test.useCef = true;
    MouseWheelEvent wheel;
    wheel.deltaY = -120;
    MouseMoveEvent move;
    move.mouseLeave = true;
    seeds.push_back(compact([&](TProtocol& out) { info.write(&out); }));
    seeds.push_back(compact([&](TProtocol& out) { click.write(&out); }));
    seeds.push_back(compact([&](TProtocol& out) { key.write(&out); }));
    seeds.push_back(compact([&](TProtocol& out) { test.write(&out); }));
    seeds.push_back(compact([&](TProtocol& out) { wheel.write(&out); }));
    seeds.push_back(compact([&](TProtocol& out) { move.write(&out); }));
    seeds.push_back(compact([&](TProtocol& out) { host.write(&out); }));
    // Containers and a long string in undeclared fields.
    seeds.push_back(compact([](TProtocol& out) {
        out.writeStructBegin("S");
        out.writeFieldBegin("l", apache::thrift::protocol::T_LIST, 9);
        out.writeListBegin(apache::thrift::protocol::T_STRUCT, 2);
        PointI().write(&out);
        PointI().write(&out);
        out.writeListEnd();
        out.writeFieldEnd();
        out.writeFieldBegin("m", apache::thrift::protocol::T_MAP, 10);
        out.writeMapBegin(apache::thrift::protocol::T_STRING, apache::thrift::protocol::T_DOUBLE, 1);
        out.writeString(std::string(300, 'k'));
        out.writeDouble(1.0);
        out.writeMapEnd();
        out.writeFieldEnd();
        out.writeFieldStop();
        out.writeStructEnd();
    }));
    return seeds;
}

// One mutation of a seed: a few random edits of the kinds that break compact data.
Bytes mutate(const Bytes& seed, const std::vector<Bytes>& seeds, std::mt19937& random)
{
    Bytes bytes = seed;
    const int edits = 1 + static_cast<int>(random() % 4);
    static const unsigned char interesting[] = {0x00, 0x01, 0x0f, 0x7f, 0x80, 0xff, 0xf7, 0xfc, 0x1c, 0x19};
    for (int i = 0; i < edits; ++i) {
        const std::size_t at = bytes.empty() ? 0 : random() % bytes.size();
        switch (random() % 7) {
        case 0:
            if (!bytes.empty())
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
            break;
        case 1:
            if (!bytes.empty())
                bytes[at] = static_cast<char>(interesting[random() % sizeof interesting]);
            break;
        case 2: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>(random())); break;
        case 3:
            if (!bytes.empty())
                bytes.erase(at, 1 + random() % std::min<std::size_t>(8, bytes.size() - at));
            break;
        case 4: bytes.resize(at); break;
        case 5: // a large size as a varint: 2^20 and up, and -1
        {
            std::uint32_t size = (random() % 8 == 0) ? 0xFFFFFFFFu : (1u << (20 + random() % 11)) + random() % 4096;
            std::string varint;
            for (; size >= 0x80; size >>= 7)
                varint.push_back(static_cast<char>((size & 0x7f) | 0x80));
            varint.push_back(static_cast<char>(size));
            bytes.insert(at, varint);
            break;
        }
        default: // splice another seed in
        {
            const Bytes& other = seeds[random() % seeds.size()];
            bytes.insert(at, other.substr(random() % (other.size() + 1)));
            break;
        }
        }
    }
    return bytes;
}

Bytes randomBytes(std::mt19937& random)
{
    Bytes bytes(random() % 200, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random());
    if (!bytes.empty() && random() % 2)
        bytes[0] = static_cast<char>(0x82); // past the protocol id check, more often
    return bytes;
}

} // namespace

TEST(StubFuzz, MalformedStreamsEndInAThriftExceptionOrAValidResultWithinTheLimits)
{
    apache::thrift::GlobalOutput.setOutputFunction([](const char*) {}); // thousands of expected complaints
    const auto seeds = corpus();
    const auto& all = targets();
    constexpr int kCasesPerSeed = 30000;
    const std::uint32_t fixedSeeds[] = {1, 2, 3, 20261227};
    int cases = 0;
    int failures = 0;
    int exceptions = 0;
    for (const auto fixedSeed : fixedSeeds) {
        std::mt19937 random(fixedSeed);
        for (int i = 0; i < kCasesPerSeed && failures < 10; ++i, ++cases) {
            const Bytes bytes =
                (i % 5 == 0) ? randomBytes(random) : mutate(seeds[random() % seeds.size()], seeds, random);
            const Target& target = all[random() % all.size()];
            LargestAllocation::reset();
            std::string failure;
            try {
                if (!target.run(bytes))
                    failure = "invalid result";
            } catch (const apache::thrift::TException&) {
                ++exceptions;
            } catch (const std::exception& e) {
                failure = std::string("not a Thrift exception: ") + e.what();
            }
            if (LargestAllocation::get() > kAllocationBound)
                failure += " allocated " + std::to_string(LargestAllocation::get()) + " bytes at once";
            if (!failure.empty()) {
                ++failures;
                ADD_FAILURE() << target.name << ", seed " << fixedSeed << ", case " << i << ": " << failure;
            }
        }
    }
    EXPECT_GE(cases, 100000);
    EXPECT_GT(exceptions, cases / 10) << "the mutations hardly break anything";
    EXPECT_LT(exceptions, cases) << "no case was read successfully";
}
