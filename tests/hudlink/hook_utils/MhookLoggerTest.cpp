#include "hudlink/impl/hook_utils/MhookLogger.h"

#include "platform/mhook/Mhook.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

namespace {

void append(MhookLogger& logger, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logger.append(format, arguments);
    va_end(arguments);
}

TEST(MhookLogger, EndsEachLineWithALineFeedAndGivesTheTextWithoutTheLast)
{
    auto logger = std::make_unique<MhookLogger>();
    EXPECT_EQ(logger->text(), "");
    append(*logger, "mhooks: %d of %d", 1, 2);
    append(*logger, "mhooks: %s", "done");
    EXPECT_EQ(logger->text(), "mhooks: 1 of 2\nmhooks: done");
    logger->clear();
    EXPECT_EQ(logger->text(), "");
    append(*logger, "");
    EXPECT_EQ(logger->text(), "") << "an empty line takes no room";
}

TEST(MhookLogger, CutsTheLineThatDoesNotFitThenDropsLinesUntilCleared)
{
    auto logger = std::make_unique<MhookLogger>();
    const std::string line(999, 'a'); // 1,000 bytes with its line feed
    for (int i = 0; i < 32; ++i)
        append(*logger, "%s", line.c_str());
    append(*logger, "%s", std::string(765, 'b').c_str()); // leaves exactly 2 bytes free
    ASSERT_EQ(logger->text().size(), 32766u - 1);

    append(*logger, "xyz"); // one character and its line feed still fit
    std::string text = logger->text();
    ASSERT_EQ(text.size(), MhookLogger::bufferSize - 1);
    EXPECT_EQ(text.substr(text.size() - 2), "\nx") << "the cut line must keep its first character";

    append(*logger, "dropped");
    EXPECT_EQ(logger->text(), text) << "a full buffer must drop further lines";

    logger->clear();
    append(*logger, "%s", std::string(40000, 'c').c_str());
    text = logger->text();
    EXPECT_EQ(text.size(), MhookLogger::bufferSize - 1) << "a line longer than the buffer is cut to fit";
    EXPECT_EQ(text.find_first_not_of('c'), std::string::npos);
    append(*logger, "x");
    EXPECT_EQ(logger->text(), text);
}

TEST(MhookLogger, CollectsMhooksLinesWhileItExists)
{
    MhookLogger::create();
    ASSERT_NE(MhookLogger::instance(), nullptr);
    MhookLogger::instance()->clear();
    void* nothing = nullptr;
    MhookHookEntry entry{&nothing, reinterpret_cast<void*>(&append), 0};
    Mhook_SetHookEx(&entry, 1);
    const std::string text = MhookLogger::instance()->text();
    EXPECT_EQ(text.rfind("mhooks: ", 0), 0u) << text;
    EXPECT_NE(text.find("not hooked"), std::string::npos) << text;

    MhookLogger::destroy();
    EXPECT_EQ(MhookLogger::instance(), nullptr);
    Mhook_SetHookEx(&entry, 1); // must not reach the destroyed collector
}

} // namespace
