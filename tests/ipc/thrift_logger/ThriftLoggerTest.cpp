// Thrift's own diagnostics reach the log while the bridge is installed, and standard error again
// once it is reset.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <thrift/Thrift.h>
#include <thrift/transport/TBufferTransports.h>

#include "log/Core.h"
#include "log/Log.h"
#include "overlay_common/ipc/CompactProtocol.h"
#include "overlay_common/ipc/ThriftLogger.h"
#include "overlay_common/ipc/stub/OverlayClient.h"
#include "tests/log/RecordingSink.h"

namespace {

class Service : public Overlay::Ipc::Stub::OverlayClientIf {
public:
    bool showOverlay() override { return true; }
    bool hideOverlay() override { return true; }
    bool ping() override { return true; }
};

// What `report` writes to standard error.
template <typename Report>
std::string standardErrorOf(Report report)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"hudlink-thrift-stderr-" + std::to_wstring(GetCurrentProcessId());
    std::fflush(stderr);
    const int saved = _dup(_fileno(stderr));
    const int file = _wopen(path.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY, _S_IREAD | _S_IWRITE);
    _dup2(file, _fileno(stderr));
    report();
    std::fflush(stderr);
    _dup2(saved, _fileno(stderr));
    _close(saved);
    _close(file);
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    DeleteFileW(path.c_str());
    return text.str();
}

class ThriftLogger : public ::testing::Test {
protected:
    void SetUp() override
    {
        core = Log::Core::initialize(Log::Core::modeSynchronous);
        core->rootLogger()->addSink(debugSink);
        core->rootLogger()->addSink(infoSink);
        logger = Log::Logger::create("thrift-test", nullptr, 0);
    }
    void TearDown() override
    {
        Overlay::Ipc::resetThriftLogger();
        Log::Core::shutdown();
    }

    std::shared_ptr<Log::Core> core;
    std::shared_ptr<RecordingSink> debugSink = std::make_shared<RecordingSink>(Log::Level::Debug);
    std::shared_ptr<RecordingSink> infoSink = std::make_shared<RecordingSink>(Log::Level::Info);
    std::shared_ptr<Log::Logger> logger;
};

} // namespace

TEST_F(ThriftLogger, DiagnosticsBecomeDebugRecords)
{
    Overlay::Ipc::setThriftLogger(logger);
    const std::string written = standardErrorOf([] { apache::thrift::GlobalOutput("pipe is gone \xE9"); });
    EXPECT_EQ("", written);
    ASSERT_EQ(1u, debugSink->records.size());
    EXPECT_EQ(Log::Level::Debug, debugSink->records[0].level);
    EXPECT_EQ(L"Thrift: pipe is gone \xFFE9", debugSink->records[0].message) << "each byte is one character";
    EXPECT_TRUE(infoSink->records.empty());
}

TEST_F(ThriftLogger, DiagnosticWithoutALoggerIsDropped)
{
    Overlay::Ipc::thriftOutput("nobody listens");
    EXPECT_TRUE(debugSink->records.empty());
}

TEST_F(ThriftLogger, ResetPutsStandardErrorBackAndReleasesTheLogger)
{
    Overlay::Ipc::setThriftLogger(logger);
    std::weak_ptr<Log::Logger> watched = logger;
    logger.reset();
    Overlay::Ipc::resetThriftLogger();
    EXPECT_TRUE(watched.expired());
    const std::string written = standardErrorOf([] { apache::thrift::GlobalOutput("back on stderr"); });
    EXPECT_NE(std::string::npos, written.find("back on stderr")) << written;
    EXPECT_TRUE(debugSink->records.empty());
}

TEST_F(ThriftLogger, InvalidMessageTypeEndsTheConnectionAndIsLogged)
{
    Overlay::Ipc::setThriftLogger(logger);
    Overlay::Ipc::Stub::OverlayClientProcessor processor(std::make_shared<Service>());
    auto in = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    auto out = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    auto request = Overlay::Ipc::makeCompactProtocol(in);
    request->writeMessageBegin("ping", apache::thrift::protocol::T_REPLY, 0);
    EXPECT_FALSE(processor.process(request, Overlay::Ipc::makeCompactProtocol(out), nullptr));
    EXPECT_EQ(0u, out->available_read());
    ASSERT_EQ(1u, debugSink->records.size());
    EXPECT_EQ(L"Thrift: received invalid message type 2 from client", debugSink->records[0].message);
}
