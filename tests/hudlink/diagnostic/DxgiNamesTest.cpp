// The diagnostics' name tables and the module list.
#include "hudlink/impl/diagnostic/DxgiNames.h"
#include "hudlink/impl/diagnostic/LogModules.h"

#include "tests/log/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct NameCase {
    std::function<std::wstring(int)> name;
    int value;
    const wchar_t* expected;
};

TEST(DxgiNamesTest, ValuesByNameAndOthersAsSignedNumbers)
{
    const auto format = [](int v) { return Overlay::dxgiFormatName(static_cast<DXGI_FORMAT>(v)); };
    const auto scanline = [](int v) { return Overlay::scanlineOrderName(static_cast<DXGI_MODE_SCANLINE_ORDER>(v)); };
    const auto scaling = [](int v) { return Overlay::scalingName(static_cast<DXGI_MODE_SCALING>(v)); };
    const auto effect = [](int v) { return Overlay::swapEffectName(static_cast<DXGI_SWAP_EFFECT>(v)); };
    const auto level = [](int v) { return Overlay::featureLevelName(static_cast<D3D_FEATURE_LEVEL>(v)); };
    const NameCase cases[] = {
        {format, 0, L"DXGI_FORMAT_UNKNOWN"},
        {format, 1, L"DXGI_FORMAT_R32G32B32A32_TYPELESS"},
        {format, 28, L"DXGI_FORMAT_R8G8B8A8_UNORM"},
        {format, 87, L"DXGI_FORMAT_B8G8R8A8_UNORM"},
        {format, 115, L"DXGI_FORMAT_B4G4R4A4_UNORM"},
        {format, 116, L"116"},
        {format, 130, L"130"},
        {format, -1, L"DXGI_FORMAT_FORCE_UINT"},
        {format, -2, L"-2"},
        {scanline, 0, L"DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED"},
        {scanline, 1, L"DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE"},
        {scanline, 2, L"DXGI_MODE_SCANLINE_ORDER_UPPER_FIELD_FIRST"},
        {scanline, 3, L"DXGI_MODE_SCANLINE_ORDER_LOWER_FIELD_FIRST"},
        {scanline, 4, L"4"},
        {scaling, 0, L"DXGI_MODE_SCALING_UNSPECIFIED"},
        {scaling, 1, L"DXGI_MODE_SCALING_CENTERED"},
        {scaling, 2, L"DXGI_MODE_SCALING_STRETCHED"},
        {scaling, -3, L"-3"},
        {effect, 0, L"DXGI_SWAP_EFFECT_DISCARD"},
        {effect, 1, L"DXGI_SWAP_EFFECT_SEQUENTIAL"},
        {effect, 2, L"2"},
        {effect, 3, L"DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL"},
        {effect, 4, L"4"},
        {level, 0x9100, L"D3D_FEATURE_LEVEL_9_1"},
        {level, 0x9200, L"D3D_FEATURE_LEVEL_9_2"},
        {level, 0x9300, L"D3D_FEATURE_LEVEL_9_3"},
        {level, 0xA000, L"D3D_FEATURE_LEVEL_10_0"},
        {level, 0xA100, L"D3D_FEATURE_LEVEL_10_1"},
        {level, 0xB000, L"D3D_FEATURE_LEVEL_11_0"},
        {level, 0xB100, L"D3D_FEATURE_LEVEL_11_1"},
        {level, 0xC000, L"49152"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.name(c.value)) << c.value;
}

TEST(DxgiNamesTest, EveryFormatUpTo115HasItsOwnName)
{
    for (int value = 1; value <= 115; ++value) {
        const std::wstring name = Overlay::dxgiFormatName(static_cast<DXGI_FORMAT>(value));
        EXPECT_EQ(0u, name.find(L"DXGI_FORMAT_")) << value;
        EXPECT_NE(Overlay::dxgiFormatName(static_cast<DXGI_FORMAT>(value - 1)), name) << value;
    }
}

TEST(DxgiNamesTest, LuidIsLowPartThenHighPartInHexadecimal)
{
    const struct {
        DWORD low;
        LONG high;
        const wchar_t* expected;
    } cases[] = {
        {255, 1, L"ff1"},
        {0, 0, L"00"},
        {0xABCDEF01, 0x10, L"abcdef0110"},
        {1, -1, L"1ffffffff"},
    };
    for (const auto& c : cases) {
        LUID luid{};
        luid.LowPart = c.low;
        luid.HighPart = c.high;
        EXPECT_EQ(c.expected, Overlay::toHexText(luid)) << c.low << " " << c.high;
    }
}

TEST(LogModulesTest, OneLinePerModuleUnchangedAndEmptyTextsSkipped)
{
    const std::vector<ModuleInfo> modules{
        {nullptr, L"game.exe", L"C:\\Games\\100% game\\game.exe"},
        {nullptr, L"nopath.dll", L""},
        {nullptr, L"", L"C:\\noname.dll"},
    };
    LogCapture::instance().clear();
    Overlay::logModules(modules, true, Log::Level::Info);
    const std::vector<std::string> paths{"INFO C:\\Games\\100% game\\game.exe", "INFO C:\\noname.dll"};
    EXPECT_EQ(paths, LogCapture::instance().lines());

    LogCapture::instance().clear();
    Overlay::logModules(modules, false, Log::Level::Warn);
    const std::vector<std::string> names{"WARN game.exe", "WARN nopath.dll"};
    EXPECT_EQ(names, LogCapture::instance().lines());
}

} // namespace
