// The library's pipe admits the current user alone: its access list, read back from a real pipe,
// holds one entry. Wine does not enforce pipe access lists, so the list itself is what is checked.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include "log/Core.h"
#include "log/Log.h"
#include "overlay_common/ipc/SecurityAttributes.h"
#include "tests/log/RecordingSink.h"

using Overlay::Ipc::SecurityAttributes;

namespace {

// The current user's SID, read without the code under test.
std::vector<BYTE> currentUserSid()
{
    HANDLE token = nullptr;
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    EXPECT_TRUE(GetTokenInformation(token, TokenUser, buffer.data(), size, &size));
    CloseHandle(token);
    const auto* user = reinterpret_cast<TOKEN_USER*>(buffer.data());
    const auto* sid = static_cast<const BYTE*>(user->User.Sid);
    return std::vector<BYTE>(sid, sid + GetLengthSid(user->User.Sid));
}

struct Handle {
    explicit Handle(HANDLE value) : value(value) {}
    ~Handle()
    {
        if (value != INVALID_HANDLE_VALUE)
            CloseHandle(value);
    }
    HANDLE value;
};

// Creates a pipe with the attributes and checks the access list read back from it.
void expectOnlyTheUserMayReadAndWrite(SecurityAttributes& attributes)
{
    EXPECT_EQ(24u, attributes.nLength);
    EXPECT_FALSE(attributes.bInheritHandle);
    ASSERT_NE(nullptr, attributes.lpSecurityDescriptor) << "the pipe would get the default security";

    const std::wstring name = L"\\\\.\\pipe\\hudlink-security-test-" + std::to_wstring(GetCurrentProcessId());
    Handle pipe(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, &attributes));
    ASSERT_NE(INVALID_HANDLE_VALUE, pipe.value) << GetLastError();

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
              GetSecurityInfo(pipe.value, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                              &descriptor));
    std::unique_ptr<void, decltype(&LocalFree)> owner(descriptor, &LocalFree);
    ASSERT_NE(nullptr, dacl) << "a null DACL admits everyone";
    ASSERT_EQ(1, dacl->AceCount);
    void* entry = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, &entry));
    const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, ace->Header.AceType);
    EXPECT_EQ(0, ace->Header.AceFlags);
    EXPECT_EQ(0x12019Fu, ace->Mask);
    const auto* sid = reinterpret_cast<const BYTE*>(&ace->SidStart);
    EXPECT_EQ(currentUserSid(), std::vector<BYTE>(sid, sid + GetLengthSid(const_cast<BYTE*>(sid))));
}

class PipeSecurity : public ::testing::Test {
protected:
    void SetUp() override
    {
        core = Log::Core::initialize(Log::Core::modeSynchronous);
        core->rootLogger()->addSink(sink);
    }
    void TearDown() override { Log::Core::shutdown(); }

    ATL::CSid user()
    {
        auto sid = currentUserSid();
        return ATL::CSid(*reinterpret_cast<const SID*>(sid.data()));
    }

    std::shared_ptr<Log::Core> core;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
};

} // namespace

TEST_F(PipeSecurity, PipeAdmitsOnlyTheCurrentUserForReadAndWrite)
{
    auto attributes = Overlay::Ipc::makeSecurityAttributes();
    ASSERT_NE(nullptr, attributes);
    expectOnlyTheUserMayReadAndWrite(*attributes);
    EXPECT_TRUE(sink->records.empty());
}

TEST_F(PipeSecurity, BothWaysOfBuildingTheListGiveTheSameSingleEntry)
{
    using Build = void (*)(SecurityAttributes&, const ATL::CSid&);
    const std::pair<const char*, Build> ways[] = {{"access list", &Overlay::Ipc::setUserDacl},
                                                  {"SDDL", &Overlay::Ipc::setUserDaclFromSddl}};
    for (const auto& [name, build] : ways) {
        SCOPED_TRACE(name);
        SecurityAttributes attributes;
        build(attributes, user());
        expectOnlyTheUserMayReadAndWrite(attributes);
    }
}

TEST_F(PipeSecurity, WhenNoWayWorksTheAttributesFailInsteadOfFallingBackToDefaultSecurity)
{
    const ATL::CAccessToken unopened;
    const struct {
        const char* what;
        std::function<void()> make;
        const char* error;
        const wchar_t* logged;
    } cases[] = {
        // ERROR_INVALID_HANDLE: no SID, so neither form of the list can be built.
        {"user unreadable", [&] { Overlay::Ipc::makeSecurityAttributes(unopened); },
         "Failed to read the current user's SID", L"Failed to create SecurityAttributes, hr = -2147024890"},
        // ERROR_INVALID_SID from the list, then no SDDL text for an empty SID.
        {"no list can be built", [] { Overlay::Ipc::makeSecurityAttributes(ATL::CSid()); },
         "Failed to create SecurityAttributes", L"Failed to create SecurityAttributes, hr = -2147023559"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sink->records.clear();
        try {
            c.make();
            ADD_FAILURE() << "attributes without the access list were returned";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.error)) << e.what();
        }
        ASSERT_EQ(1u, sink->records.size());
        EXPECT_EQ(Log::Level::Error, sink->records[0].level);
        EXPECT_EQ(c.logged, sink->records[0].message)
            << std::string(sink->records[0].message.begin(), sink->records[0].message.end());
    }
}
