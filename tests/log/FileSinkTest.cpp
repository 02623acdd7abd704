#include "log/Errors.h"
#include "log/Format.h"
#include "log/sinks/FileFormatter.h"
#include "log/sinks/FileSink.h"
#include "tests/log/FakeClock.h"
#include "tests/log/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <windows.h>

namespace {

// 2026-12-19 12:04:05.042 UTC, 15:04:05.042 at the fake clock's local offset of +3 hours.
constexpr std::int64_t baseTime = 1797681845LL * FakeClock::ticksPerSecond + 42 * FakeClock::ticksPerMillisecond;
const std::wstring baseName = L"hudlink_20261219_150405_042";

const std::string header = " Level | Thread | Day and time    | Message\r\n" + std::string(44, '-') + "\r\n";

std::string number(unsigned long value)
{
    return std::to_string(value);
}

// One line as the file holds it, thread column padded to 6.
std::string line(const std::string& level, unsigned long thread, const std::string& time, const std::string& message)
{
    std::string threadText = number(thread);
    if (threadText.size() < 6)
        threadText.append(6 - threadText.size(), ' ');
    std::string levelText = level;
    levelText.append(5 - level.size(), ' ');
    return " " + levelText + " | " + threadText + " | " + time + " | " + message + "\r\n";
}

std::string banner(const std::string& time, const std::string& message)
{
    return line("INFO", GetCurrentThreadId(), time, message);
}

const std::string pid = number(GetCurrentProcessId());
const std::string startBanner = "Starting log session " + pid + " at 2026-12-19, Time Zone = GMT+0300";
const std::string continueBanner = "Continue log session " + pid + " at 2026-12-19, Time Zone = GMT+0300";
const std::string reachedLine = "Log session " + pid + " reached maximum allowed file size";
const std::string finishedLine = "Log session " + pid + " finished";

Log::Record makeRecord(Log::Level level, const std::wstring& message, std::int64_t time = baseTime,
                       std::uint32_t thread = 7)
{
    Log::Context context("test.cpp", 1, time);
    context.threadId = thread;
    return Log::Record(context, level, std::wstring(message));
}

class FileSinkTest : public testing::Test {
protected:
    std::unique_ptr<Log::FileSink> makeSink(std::uint64_t maxFileSize = 0x200000, std::uint32_t maxFiles = 15,
                                            const std::optional<std::filesystem::path>& sinkFolder = std::nullopt)
    {
        auto sink = std::make_unique<Log::FileSink>(sinkFolder.value_or(folder.path), clock);
        sink->setPrefix(L"hudlink_");
        sink->setExtension(L".log");
        sink->setMaxFiles(maxFiles);
        sink->setMaxFileSize(maxFileSize);
        sink->setAutoFlush(true);
        return sink;
    }

    TempFolder folder;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(baseTime);
};

TEST_F(FileSinkTest, WritesHeaderBannersAndRecordLinesExactly)
{
    auto sink = makeSink();
    sink->open();
    sink->write(makeRecord(Log::Level::Warn, L"caf\u00E9 %1 \U0001F600", baseTime - 37 * FakeClock::ticksPerMillisecond,
                           123456789),
                {"a", "b"});
    sink->write(makeRecord(Log::Level::Error, L"two\nlines"), {});
    ASSERT_EQ(folder.names(), std::vector<std::wstring>{baseName + L".log"});
    const std::string records = line("WARN", 123456789, "19 15:04:05.005", "[a] [b] caf\xC3\xA9 %1 \xF0\x9F\x98\x80") +
                                line("ERROR", 7, "19 15:04:05.042", "two\r\nlines");
    EXPECT_EQ(folder.read(baseName + L".log"),
              "\xEF\xBB\xBF" + header + banner("19 15:04:05.042", startBanner) + records)
        << "flushed after every record";

    sink.reset();
    EXPECT_EQ(folder.read(baseName + L".log"), "\xEF\xBB\xBF" + header + banner("19 15:04:05.042", startBanner) +
                                                   records + banner("19 15:04:05.042", finishedLine) + "\r\n");
}

// Plain ASCII is encoded eight units at a time; anything else one unit at a time, wherever it
// falls in a block of eight.
TEST_F(FileSinkTest, EncodesEveryUnitExactlyWhereverItFallsInTheLine)
{
    struct Case {
        std::wstring message;
        std::string bytes;
    } cases[] = {
        {L"1234567\u00E9x", "1234567\xC3\xA9x"},
        {L"12345678\u00E9", "12345678\xC3\xA9"},
        {L"123456789abcdefg\u20AC", "123456789abcdefg\xE2\x82\xAC"},
        {L"abcdefg\nhijklmnopq", "abcdefg\r\nhijklmnopq"},
        {L"abcdefgh\U0001F600ijklmnop", "abcdefgh\xF0\x9F\x98\x80ijklmnop"},
        {L"unpaired high at the end \xD83D", "unpaired high at the end \xEF\xBF\xBD"},
        {L"a lone low \xDE00 in the middle", "a lone low \xEF\xBF\xBD in the middle"},
        {L"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {std::wstring(L"zero\0unit", 9), std::string("zero\0unit", 9)},
        {L"\u007F\u0080\u07FF\u0800\uFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
    };
    auto sink = makeSink(0);
    sink->open();
    std::string records;
    for (const auto& c : cases) {
        sink->write(makeRecord(Log::Level::Info, c.message), {});
        records += line("INFO", 7, "19 15:04:05.042", c.bytes);
    }
    sink->write(makeRecord(Log::Level::Info, L"tag bytes"), {"caf\xC3\xA9"});
    records += line("INFO", 7, "19 15:04:05.042", "[caf\xEF\xBF\x83\xEF\xBE\xA9] tag bytes");
    EXPECT_EQ(folder.read(baseName + L".log"),
              "\xEF\xBB\xBF" + header + banner("19 15:04:05.042", startBanner) + records);
}

TEST_F(FileSinkTest, FormatterPadsColumnsAndPrintsUnknownTime)
{
    Log::FileFormatter formatter(clock);
    EXPECT_EQ(formatter.format(makeRecord(static_cast<Log::Level>(-1), L"m"), {}),
              L" DEBUG | 7      | 19 15:04:05.042 | m\n");
    EXPECT_EQ(formatter.format(makeRecord(Log::Level::Max, L""), {"t"}), L" MAX   | 7      | 19 15:04:05.042 | [t] \n");
    clock->failLocalTime = true;
    EXPECT_EQ(formatter.format(makeRecord(Log::Level::Info, L"m"), {}), L" INFO  | 7      | (unknown) | m\n");
    EXPECT_EQ(Log::FileFormatter::header().size(), 89u);
}

TEST_F(FileSinkTest, TinyLimitPutsOneRecordIntoEachFile)
{
    auto sink = makeSink(10);
    sink->open();
    for (int i = 0; i < 3; ++i) {
        clock->time += FakeClock::ticksPerMillisecond;
        sink->write(makeRecord(Log::Level::Info, L"record " + std::to_wstring(i)), {});
    }
    sink.reset();
    const std::vector<std::wstring> expectedNames{baseName + L".log", L"hudlink_20261219_150405_043.log",
                                                  L"hudlink_20261219_150405_044.log",
                                                  L"hudlink_20261219_150405_045.log"};
    ASSERT_EQ(folder.names(), expectedNames);
    EXPECT_EQ(folder.read(expectedNames[0]), "\xEF\xBB\xBF" + header + banner("19 15:04:05.042", startBanner) +
                                                 line("INFO", 7, "19 15:04:05.042", "record 0") +
                                                 banner("19 15:04:05.043", reachedLine) + "\r\n");
    EXPECT_EQ(folder.read(expectedNames[1]), "\xEF\xBB\xBF" + header + banner("19 15:04:05.043", continueBanner) +
                                                 line("INFO", 7, "19 15:04:05.042", "record 1") +
                                                 banner("19 15:04:05.044", reachedLine) + "\r\n");
    EXPECT_EQ(folder.read(expectedNames[3]), "\xEF\xBB\xBF" + header + banner("19 15:04:05.045", continueBanner) +
                                                 banner("19 15:04:05.045", finishedLine) + "\r\n");
}

TEST_F(FileSinkTest, NoLimitAndNoPruningWithZeroSettings)
{
    folder.create(L"hudlink_0.log");
    auto sink = makeSink(0, 0);
    sink->open();
    for (int i = 0; i < 200; ++i)
        sink->write(makeRecord(Log::Level::Info, std::wstring(100, L'x')), {});
    EXPECT_EQ(folder.names(), (std::vector<std::wstring>{L"hudlink_0.log", baseName + L".log"}));
}

TEST_F(FileSinkTest, TakenNameGivesTheCounterAndIsNeverOverwritten)
{
    // Held open and denying writers, like the log of another process.
    const HANDLE locked = CreateFileW((folder.path / (baseName + L".log")).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(locked, "other process", 13, &written, nullptr);
    auto sink = makeSink();
    sink->open();
    sink.reset();
    CloseHandle(locked);
    EXPECT_EQ(folder.read(baseName + L".log"), "other process");
    EXPECT_EQ(folder.read(baseName + L"_001.log").substr(0, 3 + header.size()), "\xEF\xBB\xBF" + header);

    // A name that is merely taken, not locked, is not truncated either.
    clock->time += FakeClock::ticksPerSecond;
    const std::wstring nextBase = L"hudlink_20261219_150406_042";
    folder.create(nextBase + L".log", "earlier log");
    auto second = makeSink();
    second->open();
    second.reset();
    EXPECT_EQ(folder.read(nextBase + L".log"), "earlier log");
    EXPECT_EQ(folder.read(nextBase + L"_001.log").substr(0, 3 + header.size()), "\xEF\xBB\xBF" + header);
}

TEST_F(FileSinkTest, OpenFailsWhenNoNameCanBeOpened)
{
    auto sink = std::make_unique<Log::FileSink>(folder.path / L"missing", clock);
    try {
        sink->open();
        FAIL() << "open succeeded in a folder that does not exist";
    } catch (const Log::Errors::FailedToCreateLogFile& error) {
        EXPECT_STREQ(error.what(), "Failed to open log file in folder");
        EXPECT_EQ(error.path(), (folder.path / L"missing").wstring());
    }
    sink->write(makeRecord(Log::Level::Info, L"ignored"), {});
    sink.reset();
    EXPECT_FALSE(std::filesystem::exists(folder.path / L"missing"));
}

TEST_F(FileSinkTest, FailedSwitchStaysInTheFileAndRetriesAfterAnotherFullLimit)
{
    auto sink = makeSink(300, 0);
    sink->open();
    // Every name of the next moment is taken.
    clock->time += FakeClock::ticksPerSecond;
    const std::wstring nextBase = L"hudlink_20261219_150406_042";
    folder.create(nextBase + L".log");
    for (int i = 1; i <= 100; ++i) {
        wchar_t suffix[8];
        swprintf(suffix, 8, L"_%03d", i);
        folder.create(nextBase + suffix + L".log");
    }
    const std::wstring text(60, L'x');
    // Mark, header and banner count about 190, each line 97: the second line passes 300.
    for (int i = 0; i < 2; ++i)
        sink->write(makeRecord(Log::Level::Info, text), {});
    std::filesystem::remove(folder.path / (nextBase + L".log"));
    // Fewer than another 300 characters: no new attempt, so the freed name stays unused.
    for (int i = 0; i < 2; ++i)
        sink->write(makeRecord(Log::Level::Info, text), {});
    EXPECT_FALSE(std::filesystem::exists(folder.path / (nextBase + L".log")));
    const std::string first = folder.read(baseName + L".log");
    EXPECT_EQ(first.find(header, 3 + header.size()), std::string::npos) << "header written twice";
    EXPECT_EQ(first.find("reached maximum"), std::string::npos);
    for (int i = 0; i < 2; ++i)
        sink->write(makeRecord(Log::Level::Info, text), {});
    ASSERT_TRUE(std::filesystem::exists(folder.path / (nextBase + L".log")));
    EXPECT_NE(folder.read(baseName + L".log").find(reachedLine), std::string::npos) << folder.read(baseName + L".log");
    EXPECT_NE(folder.read(nextBase + L".log").find(continueBanner.substr(0, 20)), std::string::npos);
}

TEST_F(FileSinkTest, UnknownLocalTimeGivesPlainNameWithCounterAndUnknownTexts)
{
    clock->failLocalTime = true;
    folder.create(L"hudlink_.log", "taken");
    auto sink = makeSink();
    sink->open();
    sink.reset();
    ASSERT_EQ(folder.names(), (std::vector<std::wstring>{L"hudlink_.log", L"hudlink__001.log"}));
    EXPECT_EQ(folder.read(L"hudlink__001.log"),
              "\xEF\xBB\xBF" + header + banner("(unknown)", "Starting log session " + pid + " at (unknown date)") +
                  banner("(unknown)", finishedLine) + "\r\n");
}

TEST_F(FileSinkTest, PrunesToTheNewestNamesInCaseInsensitiveOrderSkippingLockedFiles)
{
    folder.create(L"hudlink_2019_a.log");
    folder.create(L"HUDLINK_2019_b.log");
    folder.create(L"HUDLINK_2030_z.log");
    for (int i = 10; i < 23; ++i)
        folder.create(L"hudlink_2020_" + std::to_wstring(i) + L".log");
    folder.create(L"other.log");
    folder.create(L"hudlink_2000.txt");
    // The oldest one cannot be deleted: skipped, the next is still deleted.
    const HANDLE held = CreateFileW((folder.path / L"hudlink_2019_a.log").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    auto sink = makeSink();
    sink->open();
    CloseHandle(held);

    auto names = folder.names();
    EXPECT_EQ(names.size(), 18u);
    const auto has = [&](const std::wstring& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    EXPECT_TRUE(has(L"hudlink_2019_a.log"));
    EXPECT_FALSE(has(L"HUDLINK_2019_b.log"));
    EXPECT_TRUE(has(L"HUDLINK_2030_z.log")) << "upper-case name sorted as if it were older";
    EXPECT_TRUE(has(baseName + L".log"));
    EXPECT_TRUE(has(L"other.log"));
    EXPECT_TRUE(has(L"hudlink_2000.txt"));
}

TEST_F(FileSinkTest, WritesNothingBeforeOpenAndOpensOnce)
{
    auto sink = makeSink();
    sink->write(makeRecord(Log::Level::Info, L"early"), {});
    EXPECT_TRUE(folder.names().empty());
    sink->open();
    clock->time += FakeClock::ticksPerSecond;
    sink->open();
    sink.reset();
    ASSERT_EQ(folder.names(), std::vector<std::wstring>{baseName + L".log"});
    EXPECT_EQ(folder.read(baseName + L".log").find("early"), std::string::npos);
}

// The process's current directory for a scope.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& path) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~CurrentDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }

private:
    std::filesystem::path previous_;
};

TEST_F(FileSinkTest, NameKeepsTheFolderAsGivenAndRelativeFolderResolvesOnce)
{
    struct Case {
        std::wstring given;
        std::wstring resolved; // under the current directory at construction
    } cases[] = {
        {L"sub\\..\\sub\\.", L"sub"},
        // The current directory itself.
        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "folder \"" << std::string(c.given.begin(), c.given.end()) << "\"");
        TempFolder current;
        TempFolder later;
        const auto target = current.path / c.resolved;
        std::filesystem::create_directories(target);
        std::ofstream(target / L"hudlink_2000.log") << "older than the number to keep";
        std::unique_ptr<Log::FileSink> sink;
        {
            CurrentDirectory at(current.path);
            sink = makeSink(0x200000, 1, c.given);
        }
        CurrentDirectory moved(later.path);
        EXPECT_EQ(sink->name(), L"File(\"" + c.given + L"\")");
        sink->open();
        sink.reset();
        EXPECT_EQ(TempFolder::namesIn(target), std::vector<std::wstring>{baseName + L".log"})
            << "the new file, and the older one removed, in the folder resolved at construction";
        EXPECT_TRUE(later.names().empty()) << "resolved again at open";
    }
}

TEST(FileNameLess, ComparesWithoutRegardToCase)
{
    EXPECT_TRUE(Log::FileSink::fileNameLess(L"a_1", L"B_0"));
    EXPECT_FALSE(Log::FileSink::fileNameLess(L"B_0", L"a_1"));
    EXPECT_FALSE(Log::FileSink::fileNameLess(L"ABC", L"abc"));
}

} // namespace
