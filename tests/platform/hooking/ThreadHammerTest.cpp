#include "CodeBuffer.h"
#include "KitUnderTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

std::atomic<std::int64_t> originalCalls{0};
std::atomic<std::int64_t> replacementCalls{0};
void* hammeredFunction = nullptr;

void replacement()
{
    ++replacementCalls;
    // The attaching thread writes the variable while this runs.
    auto real = *static_cast<void* volatile*>(&hammeredFunction);
    reinterpret_cast<void (*)()>(real)();
}

// lea rsp,[rsp]; mov rax, &originalCalls; lock inc qword [rax]; ret. Both kits move whole
// instructions here, so a thread stopped between them must be carried into the trampoline.
void writeCountingFunction(CodeBuffer& code)
{
    code.padTo(8);
    code.put({0x48, 0xB8}).put64(reinterpret_cast<std::uintptr_t>(&originalCalls));
    code.put({0xF0, 0x48, 0xFF, 0x00});
    code.ret();
}

class ThreadHammer : public testing::TestWithParam<KitUnderTest> {};

TEST_P(ThreadHammer, CallersNeitherCrashNorLoseCallsWhileHooksComeAndGo)
{
    const KitUnderTest& kit = GetParam();
    CodeBuffer code;
    writeCountingFunction(code);
    auto* target = code.at(0);
    const std::vector<std::uint8_t> original(target, target + 32);
    originalCalls = 0;
    replacementCalls = 0;
    hammeredFunction = target;

    constexpr int callers = 4;
    constexpr int cycles = 100;
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> callsMade{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < callers; ++i) {
        threads.emplace_back([&] {
            auto function = reinterpret_cast<void (*)()>(target);
            std::int64_t made = 0;
            while (!stop) {
                function();
                ++made;
            }
            callsMade += made;
        });
    }
    int done = 0;
    bool failed = false;
    for (; done < cycles && !failed; ++done) {
        failed = !kit.attach(&hammeredFunction, reinterpret_cast<void*>(&replacement)) ||
                 !kit.detach(&hammeredFunction, reinterpret_cast<void*>(&replacement));
    }
    stop = true;
    for (auto& thread : threads)
        thread.join();

    EXPECT_FALSE(failed) << "attach or detach failed after " << done << " cycles";
    EXPECT_EQ(originalCalls.load(), callsMade.load()) << "calls lost or doubled over " << done << " cycles";
    EXPECT_GT(replacementCalls.load(), 0) << "no call met the hook";
    EXPECT_EQ(hammeredFunction, target);
    EXPECT_EQ(std::vector<std::uint8_t>(target, target + 32), original);
}

INSTANTIATE_TEST_SUITE_P(BothKits, ThreadHammer, testing::Values(mhookKit, detoursKit), kitName);

} // namespace
