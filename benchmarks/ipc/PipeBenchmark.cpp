// Measures, in one run, a ping round trip through the host connection against a raw named-pipe
// round trip of the same bytes, and a oneway onKeyEvent against a raw pipe write of the same
// bytes. Both sides talk to the same raw host thread, so only the client ends differ.

#include "overlay_common/ipc/HostConnection.h"
#include "overlay_common/ipc/Pipe.h"
#include "overlay_common/ipc/PipePath.h"
#include "overlay_common/ipc/stub/OverlayHost.h"

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::string;
using Clock = std::chrono::steady_clock;

constexpr int blocks = 15;
constexpr int roundTripsPerBlock = 200;
constexpr int writesPerBlock = 1000;

// The bytes a host client writes for one call, or a host writes for the ping reply.
Bytes pingRequest()
{
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    Overlay::Ipc::Stub::OverlayHostClient client(std::make_shared<apache::thrift::protocol::TCompactProtocol>(buffer));
    client.send_ping();
    return buffer->getBufferAsString();
}

Bytes pingReply()
{
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    apache::thrift::protocol::TCompactProtocol protocol(buffer);
    Overlay::Ipc::Stub::OverlayHost_ping_result result;
    result.success = true;
    result.__isset.success = true;
    protocol.writeMessageBegin("ping", apache::thrift::protocol::T_REPLY, 0);
    result.write(&protocol);
    protocol.writeMessageEnd();
    return buffer->getBufferAsString();
}

Overlay::Ipc::Stub::KeyEvent sampleKey()
{
    Overlay::Ipc::Stub::KeyEvent key;
    key.__set_type(Overlay::Ipc::Stub::KeyEventType::KEYEVENT_KEYDOWN);
    key.__set_modifiers(2);
    key.__set_windowsKeyCode(65);
    key.__set_nativeKeyCode(0x1E0001);
    key.__set_character(65);
    key.__set_unmodifiedCharacter(97);
    return key;
}

Bytes keyEventMessage()
{
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    Overlay::Ipc::Stub::OverlayHostClient client(std::make_shared<apache::thrift::protocol::TCompactProtocol>(buffer));
    client.send_onKeyEvent(sampleKey());
    return buffer->getBufferAsString();
}

bool readExactly(HANDLE pipe, char* data, DWORD length)
{
    DWORD done = 0;
    while (done < length) {
        DWORD got = 0;
        if (!::ReadFile(pipe, data + done, length - done, &got, nullptr) || got == 0) {
            return false;
        }
        done += got;
    }
    return true;
}

bool writeAll(HANDLE pipe, const Bytes& bytes)
{
    DWORD written = 0;
    return ::WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// A raw host: serves one client after another; reads each request whole and, when it has a
// reply, answers it.
class RawHost {
public:
    RawHost(std::string path, Bytes request, Bytes reply)
        : path_(std::move(path)), request_(std::move(request)), reply_(std::move(reply))
    {
        pipe_ = createInstance();
        thread_ = std::thread([this] { serve(); });
    }

    ~RawHost()
    {
        stopping_ = true;
        // Wake a waiting connect with a client that leaves at once.
        HANDLE wake = ::CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (wake != INVALID_HANDLE_VALUE) {
            ::CloseHandle(wake);
        }
        thread_.join();
        ::CloseHandle(pipe_);
    }

private:
    HANDLE createInstance()
    {
        HANDLE pipe = ::CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_DUPLEX,
                                         PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) {
            throw std::runtime_error("cannot create " + path_);
        }
        return pipe;
    }

    void serve()
    {
        std::vector<char> request(request_.size());
        while (!stopping_) {
            if (!::ConnectNamedPipe(pipe_, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) {
                ::DisconnectNamedPipe(pipe_);
                continue;
            }
            while (readExactly(pipe_, request.data(), static_cast<DWORD>(request.size()))) {
                if (!reply_.empty() && !writeAll(pipe_, reply_)) {
                    break;
                }
            }
            ::DisconnectNamedPipe(pipe_);
        }
    }

    std::string path_;
    Bytes request_;
    Bytes reply_;
    HANDLE pipe_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

HANDLE openRaw(const std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        HANDLE pipe = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) {
            return pipe;
        }
        ::WaitNamedPipeA(path.c_str(), 1000);
    }
    throw std::runtime_error("cannot open " + path);
}

template <typename Operation>
double microsecondsPerOperation(int count, Operation operation)
{
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        operation();
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Medians {
    double ours;
    double raw;
};

// The host has one instance: the two clients take turns, a block each, so that drifts of the
// machine fall on both alike. The first block warms up.
template <typename Ours, typename Raw>
Medians takeTurns(Overlay::Ipc::HostConnection& connection, const std::string& name, int perBlock, Ours ours, Raw raw)
{
    std::vector<double> oursTimes;
    std::vector<double> rawTimes;
    for (int block = 0; block <= blocks; ++block) {
        connection.client().open();
        const double a = microsecondsPerOperation(perBlock, ours);
        connection.client().close();
        HANDLE pipe = openRaw(Overlay::Ipc::pipePath(name));
        const double b = microsecondsPerOperation(perBlock, [&] { raw(pipe); });
        ::CloseHandle(pipe);
        if (block > 0) {
            oursTimes.push_back(a);
            rawTimes.push_back(b);
        }
    }
    return {median(oursTimes), median(rawTimes)};
}

std::string uniqueName(const char* what)
{
    return std::string("hudlink_bench_") + what + "_" + std::to_string(::GetCurrentProcessId());
}

} // namespace

int main()
{
    try {
        const Bytes request = pingRequest();
        const Bytes reply = pingReply();
        const Bytes key = keyEventMessage();
        std::printf("ping request %zu bytes, reply %zu bytes; onKeyEvent %zu bytes\n\n", request.size(), reply.size(),
                    key.size());

        {
            const std::string name = uniqueName("ping");
            RawHost host(Overlay::Ipc::pipePath(name), request, reply);
            Overlay::Ipc::HostConnection connection(name);
            connection.client().pipe().setConnectTimeout(5000);
            auto& service = connection.host();
            std::vector<char> answer(reply.size());
            const Medians m = takeTurns(
                connection, name, roundTripsPerBlock, [&] { service.ping(); },
                [&](HANDLE raw) {
                    writeAll(raw, request);
                    readExactly(raw, answer.data(), static_cast<DWORD>(answer.size()));
                });
            std::printf("%-34s %9.1f us\n%-34s %9.1f us\nratio %.2f (goal at most 1.3)\n\n",
                        "ping through HostConnection", m.ours, "raw pipe round trip", m.raw, m.ours / m.raw);
        }
        {
            const std::string name = uniqueName("key");
            RawHost host(Overlay::Ipc::pipePath(name), key, Bytes());
            Overlay::Ipc::HostConnection connection(name);
            connection.client().pipe().setConnectTimeout(5000);
            auto& service = connection.host();
            const auto event = sampleKey();
            const Medians m = takeTurns(
                connection, name, writesPerBlock, [&] { service.onKeyEvent(event); },
                [&](HANDLE raw) { writeAll(raw, key); });
            std::printf("%-34s %9.1f us\n%-34s %9.1f us\nratio %.2f (goal at most 1.2)\n", "oneway onKeyEvent", m.ours,
                        "raw pipe write", m.raw, m.ours / m.raw);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
}
