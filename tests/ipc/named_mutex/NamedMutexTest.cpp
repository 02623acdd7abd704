#include "overlay_common/ipc/Id128.h"
#include "overlay_common/ipc/NamedMutex.h"
#include "overlay_common/ipc/NamedMutexErrors.h"
#include "overlay_common/ipc/SecurityAttributes.h"
#include "tests/ipc/test_host/HostProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Overlay::Ipc {
namespace {
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string freshName()
{
    return idToName(randomId128());
}

// A host process opens the mutex, takes it and dies holding it.
void abandonByDeadHost(const std::string& name)
{
    TestHost::HostProcess host;
    host.must("mutex " + name);
    host.must("lock " + name);
    host.die();
}

// Runs the call, requires it to throw E, and returns the error's what() text.
template <class E, class F>
std::string errorText(F&& call)
{
    try {
        call();
    } catch (const E& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error raised";
    return std::string();
}

TEST(NamedMutex, CreateReportsWhetherTheHostMadeItFirst)
{
    TestHost::HostProcess host;
    const std::string existing = freshName();
    host.must("mutex " + existing);

    bool existed = false;
    NamedMutex opened(existing, false, &existed, nullptr, false);
    EXPECT_TRUE(existed);

    NamedMutex created(freshName(), false, &existed, nullptr, false);
    EXPECT_FALSE(existed);
    EXPECT_EQ("ok existed", host.send("mutex " + created.name()));
}

TEST(NamedMutex, CreatedWithTheCurrentUsersAttributesOpensInTheHost)
{
    bool existed = true;
    NamedMutex mutex(freshName(), true, &existed, makeSecurityAttributes(), false);
    EXPECT_FALSE(existed);
    TestHost::HostProcess host;
    EXPECT_EQ("ok existed", host.send("mutex " + mutex.name()));
    EXPECT_EQ("timeout", host.send("trylock " + mutex.name())) << "created initially owned";
    EXPECT_TRUE(mutex.unlock());
    EXPECT_EQ("ok", host.send("trylock " + mutex.name()));
}

TEST(NamedMutex, OpenOfAMissingMutexFailsWithTheSystemCause)
{
    const std::string text = errorText<NamedMutexErrors::Failed>([] { NamedMutex(freshName(), false); });
    EXPECT_THAT(text, StartsWith("[Error.NamedMutex.Failed] Failed to open mutex"));
    EXPECT_THAT(text, HasSubstr("(2)")) << "the cause carries ERROR_FILE_NOT_FOUND";
}

TEST(NamedMutex, EmptyNamesAreRefusedWithInvalidParameter)
{
    const std::string created =
        errorText<NamedMutexErrors::Failed>([] { NamedMutex(std::string(), false, nullptr, nullptr, false); });
    EXPECT_THAT(created, HasSubstr("Unspecified mutex name (create)"));
    EXPECT_THAT(created, HasSubstr("(87)"));
    const std::string opened = errorText<NamedMutexErrors::Failed>([] { NamedMutex(std::string(), false); });
    EXPECT_THAT(opened, HasSubstr("Unspecified name (open)"));
    EXPECT_THAT(opened, HasSubstr("(87)"));
}

TEST(NamedMutex, WaitZeroOnAMutexHeldByTheHostReturnsFalseAtOnce)
{
    TestHost::HostProcess host;
    const std::string name = freshName();
    host.must("mutex " + name);
    host.must("lock " + name);

    NamedMutex mutex(name, false);
    const ULONGLONG before = GetTickCount64();
    EXPECT_FALSE(mutex.wait(0));
    EXPECT_LT(GetTickCount64() - before, 1000u);

    host.must("unlock " + name);
    EXPECT_TRUE(mutex.wait(0));
    EXPECT_EQ("timeout", host.send("trylock " + name)) << "the library holds it now";
    EXPECT_TRUE(mutex.unlock());
    EXPECT_EQ("ok", host.send("trylock " + name));
}

TEST(NamedMutex, AbandonedByADeadHostCountsAsAcquiredWhenNotThrowing)
{
    const std::string name = freshName();
    NamedMutex mutex(name, false, nullptr, nullptr, false);
    abandonByDeadHost(name);
    mutex.lock();
    TestHost::HostProcess next;
    next.must("mutex " + name);
    EXPECT_EQ("timeout", next.send("trylock " + name)) << "lock returned without holding the mutex";
    EXPECT_TRUE(mutex.unlock());
    EXPECT_EQ("ok", next.send("trylock " + name));
}

TEST(NamedMutex, AbandonedWithThrowOnAbandonRaisesAndLeavesTheMutexFree)
{
    const std::string name = freshName();
    NamedMutex mutex(name, false, nullptr, nullptr, true);
    abandonByDeadHost(name);
    // Caught as the common base of Failed and Abandon.
    const std::string text = errorText<NamedMutexErrors::Base>([&] { mutex.wait(1000); });
    EXPECT_THAT(text, StartsWith("[Error.NamedMutex.Abandon] Abandon mutex"));

    TestHost::HostProcess next;
    next.must("mutex " + name);
    EXPECT_EQ("ok", next.send("trylock " + name)) << "the abandoned mutex was left held";
}

TEST(NamedMutex, AMovedFromMutexHasNoHandle)
{
    NamedMutex source(freshName(), false, nullptr, nullptr, false);
    const std::string name = source.name();
    NamedMutex target(std::move(source));
    EXPECT_EQ(name, target.name());
    EXPECT_TRUE(target.wait(0));
    EXPECT_TRUE(target.unlock());

    const std::string text = errorText<NamedMutexErrors::Failed>([&] { source.wait(0); });
    EXPECT_EQ("[Error.NamedMutex.Failed] Handle is null: ", text);
    EXPECT_FALSE(source.unlock());
}
} // namespace
} // namespace Overlay::Ipc
