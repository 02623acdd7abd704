#include "err/Err.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <typeinfo>

namespace {

using Err::System::AccessDenied_t;
using Err::System::Cancelled_t;
using Err::System::ElevationRequired_t;
using Err::System::FileNotFound_t;
using Err::System::OutOfDiskSpace_t;

struct MappingCase {
    DWORD code;
    const std::type_info& type;
    const char* typeName;
};

TEST(MakeSystemError, MapsEachCodeToTheMostSpecificKind)
{
    using Denied = Err::SpecificSystemError<AccessDenied_t>;
    const MappingCase cases[] = {
        {5, typeid(Denied), "Error.System.AccessDenied"},
        {32, typeid(Denied), "Error.System.AccessDenied"},
        {33, typeid(Denied), "Error.System.AccessDenied"},
        {65, typeid(Denied), "Error.System.AccessDenied"},
        {83, typeid(Denied), "Error.System.AccessDenied"},
        {108, typeid(Denied), "Error.System.AccessDenied"},
        {132, typeid(Denied), "Error.System.AccessDenied"},
        {158, typeid(Denied), "Error.System.AccessDenied"},
        {167, typeid(Denied), "Error.System.AccessDenied"},
        {1392, typeid(Denied), "Error.System.AccessDenied"},
        {1393, typeid(Denied), "Error.System.AccessDenied"},
        {2, typeid(Err::SpecificSystemError<FileNotFound_t>), "Error.System.FileNotFound"},
        {3, typeid(Err::SpecificSystemError<FileNotFound_t>), "Error.System.FileNotFound"},
        {112, typeid(Err::SpecificSystemError<OutOfDiskSpace_t>), "Error.System.OutOfDiskSpace"},
        {1223, typeid(Err::SpecificSystemError<Cancelled_t>), "Error.System.Cancelled"},
        {740, typeid(Err::SpecificSystemError<ElevationRequired_t>), "Error.System.ElevationRequired"},
        // Unlisted codes, among them neighbours of listed ones and access errors in HRESULT form.
        {0, typeid(Err::CodeBasedError<Err::SystemError_t>), "Error.System"},
        {1, typeid(Err::CodeBasedError<Err::SystemError_t>), "Error.System"},
        {4, typeid(Err::CodeBasedError<Err::SystemError_t>), "Error.System"},
        {6, typeid(Err::CodeBasedError<Err::SystemError_t>), "Error.System"},
        {15, typeid(Err::CodeBasedError<Err::SystemError_t>), "Error.System"},
        {1394, typeid(Err::CodeBasedError<Err::SystemError_t>), "Error.System"},
        {static_cast<DWORD>(E_ACCESSDENIED), typeid(Err::CodeBasedError<Err::SystemError_t>), "Error.System"},
        {0xFFFFFFFF, typeid(Err::CodeBasedError<Err::SystemError_t>), "Error.System"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        const auto error = Err::makeSystemError(c.code, "m");
        ASSERT_TRUE(error);
        const Err::Error& object = *error;
        EXPECT_EQ(typeid(object), c.type) << "made " << typeid(object).name();
        EXPECT_EQ(error->typeName(), c.typeName);
        const auto* system = dynamic_cast<const Err::CodeBasedError<Err::SystemError_t>*>(error.get());
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->code(), c.code);
        EXPECT_EQ(system->message(), "m");
    }
}

TEST(ThrowIfFailed, ReturnsOnSuccessAndThrowsTheGeneralKindOnFailure)
{
    for (HRESULT ok : {S_OK, S_FALSE, static_cast<HRESULT>(0x7FFFFFFF)})
        EXPECT_NO_THROW(throwIfFailed(ok, "call")) << "result " << ok;

    // A negative result is never in a set of a specific kind, even when its low word is 5.
    try {
        throwIfFailed(E_ACCESSDENIED, "Create device");
        FAIL() << "no exception";
    } catch (const Err::Error& error) {
        EXPECT_EQ(typeid(error), typeid(Err::CodeBasedError<Err::SystemError_t>));
        const std::string text = error.what();
        EXPECT_EQ(text.rfind("[Error.System] Create device: ", 0), 0u) << text;
        EXPECT_EQ(text.substr(text.size() - 14), " (-2147024891)") << text;
    }
}

struct LastErrorCase {
    DWORD lastError;
    const char* typeName;
};

const LastErrorCase lastErrorCases[] = {
    {5, "Error.System.AccessDenied"},
    {32, "Error.System.AccessDenied"},
    {2, "Error.System.FileNotFound"},
    {3, "Error.System.FileNotFound"},
    {87, "Error.System"},
};

template <typename Call>
void expectLastErrorThrown(Call call)
{
    for (const auto& c : lastErrorCases) {
        SCOPED_TRACE("last error " + std::to_string(c.lastError));
        SetLastError(c.lastError);
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const Err::CodeBasedError<Err::SystemError_t>& error) {
            EXPECT_EQ(error.typeName(), c.typeName);
            EXPECT_EQ(error.code(), c.lastError);
            EXPECT_EQ(error.message(), "Open file");
        }
    }
}

TEST(ThrowIfFalse, ThrowsTheKindOfTheLastError)
{
    expectLastErrorThrown([] { throwIfFalse(FALSE, "Open file"); });
    SetLastError(5);
    EXPECT_NO_THROW(throwIfFalse(TRUE, "Open file"));
    EXPECT_NO_THROW(throwIfFalse(-1, "Open file")) << "any non-zero BOOL is success";
}

TEST(ThrowIfNull, ThrowsTheKindOfTheLastError)
{
    expectLastErrorThrown([] { throwIfNull(nullptr, "Open file"); });
    int object = 0;
    SetLastError(5);
    EXPECT_NO_THROW(throwIfNull(&object, "Open file"));
}

TEST(ThrowIfFalse, ReportsTheCodeOfARealFailedCall)
{
    const BOOL deleted = DeleteFileW(L"C:\\hudlink-no-such-folder\\no-such-file.txt");
    ASSERT_FALSE(deleted);
    try {
        throwIfFalse(deleted, "Delete file");
        FAIL() << "no exception";
    } catch (const Err::SpecificSystemError<FileNotFound_t>& error) {
        EXPECT_TRUE(error.code() == ERROR_PATH_NOT_FOUND || error.code() == ERROR_FILE_NOT_FOUND) << error.code();
    }
}

} // namespace
