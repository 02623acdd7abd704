#include "overlay_common/ipc/Guarded.h"
#include "overlay_common/ipc/Id128.h"
#include "overlay_common/ipc/NamedMutex.h"
#include "tests/ipc/test_host/HostProcess.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Overlay {
namespace {
struct Counter {
    int value = 0;
};

TEST(Guarded, RecursiveFormSerialisesThreadsAndLetsTheHolderLockAgain)
{
    GuardedRecursive<Counter> counter;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                auto outer = counter.lock();
                auto inner = counter.lock(); // same thread again: must not deadlock
                ++inner->value;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const auto& constant = counter;
    EXPECT_EQ(40000, constant.lock()->value);
}

TEST(Guarded, AMovedGuardUnlocksOnce)
{
    GuardedRecursive<int> value(5);
    {
        auto first = value.lock();
        auto second = std::move(first);
        EXPECT_FALSE(first.ownsLock());
        EXPECT_TRUE(second.ownsLock());
        *second = 6;
    }
    // Were the lock still held (or released twice), another thread could not take it now.
    std::thread other([&] { EXPECT_EQ(6, *value.lock()); });
    other.join();
}

TEST(Guarded, NamedFormHoldsTheSharedMutexForTheGuardsLifetime)
{
    Ipc::TestHost::HostProcess host;
    const std::string name = Ipc::idToName(Ipc::randomId128());
    Counter owner;
    Guarded<Ipc::NamedMutex, Counter*> guarded(Ipc::NamedMutex(name, false, nullptr, nullptr, false), &owner);
    host.must("mutex " + name);
    {
        auto guard = guarded.lock();
        guard->value = 7; // reaches the pointee
        EXPECT_EQ("timeout", host.send("trylock " + name));
    }
    EXPECT_EQ("ok", host.send("trylock " + name));
    host.must("unlock " + name);
    EXPECT_EQ(7, owner.value);
}
} // namespace
} // namespace Overlay
