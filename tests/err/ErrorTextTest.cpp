#include "err/Err.h"
#include "hudlink/impl/Errors.h"
#include "overlay_common/ipc/NamedMutexErrors.h"
#include "tests/err/WindowsText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using ErrorFactory = std::function<std::shared_ptr<Err::Error>()>;

std::shared_ptr<Err::Error> message(const std::string& text)
{
    return std::make_shared<Err::Error2>(text);
}

std::shared_ptr<Err::Error> caused(std::shared_ptr<Err::Error> cause, const std::string& text)
{
    return std::make_shared<Err::Error2>(std::move(cause), text);
}

struct TextCase {
    const char* name;
    ErrorFactory make;
    std::string what;
    std::string fullTypeName;
};

// Code 0x20000001 has the customer bit set, so no system has a text for it.
constexpr DWORD codeWithoutText = 0x20000001;

TEST(ErrorText, WhatAndFullTypeNameFollowTheComposition)
{
    ASSERT_FALSE(windowsText(5).empty()) << "the system should have a text for code 5";
    ASSERT_FALSE(windowsText(E_ACCESSDENIED).empty()) << "the system should have a text for E_ACCESSDENIED";
    ASSERT_TRUE(windowsText(codeWithoutText).empty());

    const TextCase cases[] = {
        {"message", [] { return message("x"); }, "[Error] x: ", "Error"},
        {"empty message: no blank after the bracket", [] { return message(""); }, "[Error]", "Error"},
        {"null cause is no cause", [] { return caused(nullptr, "x"); }, "[Error] x: ", "Error"},
        {"message with a percent sign kept", [] { return message("100% done"); }, "[Error] 100% done: ", "Error"},
        {"one cause", [] { return caused(message("inner"), "outer"); },
         "[Error] outer: \r\n+ [Error] inner: ", "Error+Error"},
        {"two levels of cause", [] { return caused(caused(message("inner"), "middle"), "outer"); },
         "[Error] outer: \r\n+ [Error] middle: \r\n+ [Error] inner: ", "Error+Error+Error"},
        {"cause with an empty message", [] { return caused(message(""), ""); }, "[Error]\r\n+ [Error]", "Error+Error"},
        {"abandoned mutex", [] { return std::make_shared<Overlay::Ipc::NamedMutexErrors::Abandon>("Abandon mutex"); },
         "[Error.NamedMutex.Abandon] Abandon mutex: ", "Error.NamedMutex.Abandon"},
        {"system error with message: two blanks before the system text", [] { return Err::makeSystemError(5, "Open"); },
         "[Error.System.AccessDenied] Open:  " + windowsText(5) + " (5)", "Error.System.AccessDenied"},
        {"system error without message", [] { return Err::makeSystemError(5, ""); },
         "[Error.System.AccessDenied] " + windowsText(5) + " (5)", "Error.System.AccessDenied"},
        {"HRESULT prints as a signed number", [] { return Err::makeSystemError(E_ACCESSDENIED, "Create"); },
         "[Error.System] Create:  " + windowsText(E_ACCESSDENIED) + " (-2147024891)", "Error.System"},
        {"code without a system text", [] { return Err::makeSystemError(codeWithoutText, "Call"); },
         "[Error.System] Call:  (536870913)", "Error.System"},
        {"code without a system text, empty message", [] { return Err::makeSystemError(codeWithoutText, ""); },
         "[Error.System] (536870913)", "Error.System"},
        {"named-mutex failure caused by a system error",
         [] {
             return std::make_shared<Overlay::Ipc::NamedMutexErrors::Failed>(Err::makeSystemError(5, ""),
                                                                             "Failed to lock mutex");
         },
         "[Error.NamedMutex.Failed] Failed to lock mutex: \r\n+ [Error.System.AccessDenied] " + windowsText(5) + " (5)",
         "Error.NamedMutex.Failed+Error.System.AccessDenied"},
        {"start-up failure with result",
         [] {
             return std::make_shared<Overlay::Errors::FailedEx>("mandatory hooks were not attached",
                                                                OverlayClientApi::Result::MandatoryHookFailed);
         },
         "[Error.Base.Failed] mandatory hooks were not attached: ", "Error.Base.Failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = c.make();
        EXPECT_EQ(error->what(), c.what);
        EXPECT_EQ(error->fullTypeName(), c.fullTypeName);
    }
}

TEST(ErrorText, TextIsBuiltOnceAndTravelsWithCopies)
{
    const Err::Error2 error(message("inner"), "outer");
    const char* first = error.what();
    EXPECT_EQ(first, error.what()) << "the second call should return the cached text";
    const Err::Error2 copy(error);
    EXPECT_STREQ(copy.what(), first);
    EXPECT_EQ(copy.fullTypeName(), "Error+Error");

    // Copied into a base, an error would rebuild its texts with the base's type name: the
    // caches must come along instead.
    const auto denied = Err::makeSystemError(5, "Open");
    const auto& system = dynamic_cast<const Err::CodeBasedError<Err::SystemError_t>&>(*denied);
    const std::string text = system.what();
    const std::string fullName = system.fullTypeName();
    const Err::CodeBasedError<Err::SystemError_t> sliced(system);
    EXPECT_EQ(sliced.what(), text);
    EXPECT_EQ(sliced.fullTypeName(), fullName);
    const Err::Error2 slicedFurther(system);
    EXPECT_STREQ(slicedFurther.what(), "[Error.System.AccessDenied] Open: ");
}

TEST(ErrorText, BaseCarriesTheMessageCodeAndComposedText)
{
    const auto& category = Err::details::ErrCategory::instance();
    const Err::Error2 withMessage("x");
    EXPECT_EQ(withMessage.code(), std::error_code(16001, category));
    EXPECT_STREQ(withMessage.std::runtime_error::what(), "x: ");
    EXPECT_EQ(withMessage.message(), "x");

    const Err::Error2 empty("");
    EXPECT_STREQ(empty.std::runtime_error::what(), "") << "no \": \" after an empty message";

    // The Windows code stays out of the base code.
    const auto system = Err::makeSystemError(5, "Open");
    EXPECT_EQ(system->code(), std::error_code(16001, category));
}

} // namespace
