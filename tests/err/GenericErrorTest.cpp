#include "err/Err.h"
#include "hudlink/impl/Errors.h"
#include "overlay_common/ipc/NamedMutexErrors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

namespace Mutex = Overlay::Ipc::NamedMutexErrors;
using OverlayClientApi::Result;

struct KindCase {
    const char* typeName;
    std::function<std::shared_ptr<Err::Error>()> make;
};

const KindCase kinds[] = {
    {"Error", [] { return std::make_shared<Err::Error2>("m"); }},
    {"Error.System", [] { return Err::makeSystemError(87, "m"); }},
    {"Error.System.AccessDenied", [] { return Err::makeSystemError(5, "m"); }},
    {"Error.System.FileNotFound", [] { return Err::makeSystemError(2, "m"); }},
    {"Error.System.OutOfDiskSpace", [] { return Err::makeSystemError(112, "m"); }},
    {"Error.System.Cancelled", [] { return Err::makeSystemError(1223, "m"); }},
    {"Error.System.ElevationRequired", [] { return Err::makeSystemError(740, "m"); }},
    {"Error.Base", [] { return std::make_shared<Overlay::Errors::Base>("m"); }},
    {"Error.Base.Failed", [] { return std::make_shared<Overlay::Errors::Failed>("m"); }},
    {"Error.Base.Failed",
     [] { return std::make_shared<Overlay::Errors::FailedEx>("m", Result::BlacklistedModuleLoaded); }},
    {"Error.NamedMutex", [] { return std::make_shared<Mutex::Base>("m"); }},
    {"Error.NamedMutex.Failed", [] { return std::make_shared<Mutex::Failed>(Err::makeSystemError(6, ""), "m"); }},
    {"Error.NamedMutex.Abandon", [] { return std::make_shared<Mutex::Abandon>("m"); }},
};

TEST(ErrorCopies, RaiseAndCloneKeepTheDynamicTypeAndText)
{
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.typeName);
        const std::shared_ptr<Err::Error> error = kind.make();
        const Err::Error& original = *error;
        EXPECT_EQ(error->typeName(), kind.typeName);

        try {
            error->raise();
            ADD_FAILURE() << "raise returned";
        } catch (const Err::Error& caught) {
            EXPECT_EQ(typeid(caught), typeid(original)) << "raised " << typeid(caught).name();
            EXPECT_EQ(caught.typeName(), kind.typeName);
            EXPECT_STREQ(caught.what(), error->what());
            EXPECT_EQ(caught.fullTypeName(), error->fullTypeName());
        }

        const std::shared_ptr<Err::Error> clone = error->clone();
        ASSERT_TRUE(clone);
        EXPECT_NE(clone.get(), error.get());
        const Err::Error& copy = *clone;
        EXPECT_EQ(typeid(copy), typeid(original)) << "cloned " << typeid(copy).name();
        EXPECT_STREQ(clone->what(), error->what());
    }
}

TEST(ErrorCopies, RaiseThroughTheBaseIsCaughtAsTheMostDerivedKind)
{
    const std::shared_ptr<Err::Error> error = Err::makeSystemError(5, "Open");
    EXPECT_THROW(error->raise(), Err::SpecificSystemError<Err::System::AccessDenied_t>);

    const std::shared_ptr<Err::Error> abandon = std::make_shared<Mutex::Abandon>("Abandon mutex");
    try {
        abandon->raise();
    } catch (const Mutex::Base& caught) {
        EXPECT_EQ(caught.typeName(), "Error.NamedMutex.Abandon");
    }
}

TEST(StartupFailure, CarriesItsResultThroughRaiseAndClone)
{
    const struct {
        const char* message;
        Result result;
    } cases[] = {
        {"mandatory hooks were not attached", Result::MandatoryHookFailed},
        {"blacklisted dll(s) loaded in process", Result::BlacklistedModuleLoaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Overlay::Errors::FailedEx error(c.message, c.result);
        EXPECT_EQ(error.result(), c.result);
        EXPECT_EQ(error.code().value(), 16001);

        try {
            error.raise();
        } catch (const Overlay::Errors::FailedEx& caught) {
            EXPECT_EQ(caught.result(), c.result);
        }

        const auto clone = std::dynamic_pointer_cast<Overlay::Errors::FailedEx>(error.clone());
        ASSERT_TRUE(clone) << "the clone is not the extended error";
        EXPECT_EQ(clone->result(), c.result);
    }
    EXPECT_EQ(static_cast<int>(Result::MandatoryHookFailed), 5);
    EXPECT_EQ(static_cast<int>(Result::BlacklistedModuleLoaded), 6);
}

TEST(StartupFailure, IsCaughtByTheHandlersOfItsKinds)
{
    const Overlay::Errors::FailedEx error("x", Result::MandatoryHookFailed);
    EXPECT_THROW(error.raise(), Overlay::Errors::Failed);
    EXPECT_THROW(error.raise(), Overlay::Errors::Base);
    EXPECT_THROW(error.raise(), Err::Error2);
    EXPECT_THROW(error.raise(), std::system_error);
}

} // namespace
