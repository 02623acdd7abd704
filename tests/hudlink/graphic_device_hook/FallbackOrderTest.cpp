// The throw-away devices' fallback orders and the arguments they are asked for with, driven by a
// stand-in module for the graphics APIs.
#include "hudlink/impl/graphic_device_hook/directx/D3D9Hook.h"
#include "hudlink/impl/graphic_device_hook/directx/D3DHook.h"

#include "tests/hudlink/graphic_device_hook/DummyWindows.h"
#include "tests/hudlink/graphic_device_hook/fake_api/FakeModule.h"
#include "tests/log/LogCapture.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using FakeGraphicsApi::FakeModule;

const FakeModule& fullFake()
{
    static const FakeModule fake(L"fake_graphics_api.dll");
    return fake;
}

const FakeModule& bareFake()
{
    static const FakeModule fake(L"fake_graphics_api_bare.dll");
    return fake;
}

// A case: the script, the calls the hook must make, the log lines it must write and the error
// it must throw (empty: none).
struct FallbackCase {
    const char* name;
    bool bare;
    std::string script;
    std::string calls;
    std::vector<std::string> logLines;
    std::string error;
};

void PrintTo(const FallbackCase& c, std::ostream* out)
{
    *out << c.name;
}

template <typename Build>
void checkCase(const FallbackCase& c, Build build)
{
    const FakeModule& fake = c.bare ? bareFake() : fullFake();
    fake.script(c.script);
    LogCapture::instance().clear();
    std::string error;
    try {
        build(fake.handle());
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_EQ(c.calls, fake.calls());
    if (c.error.empty())
        EXPECT_EQ("", error);
    else
        EXPECT_EQ(0u, error.find(c.error)) << error;
    for (const auto& line : c.logLines)
        EXPECT_EQ(1u, LogCapture::instance().count(line)) << "no line \"" << line << "\"; log:\n"
                                                          << LogCapture::instance().text();
    EXPECT_EQ(0u, GraphicsHookTest::dummyWindowsOfThisProcess());
}

class D3D9FallbackTest : public ::testing::TestWithParam<FallbackCase> {};

// D3DERR_NOTAVAILABLE
const std::string refused = "-2005530518";

const FallbackCase d3d9Cases[] = {
    {"WorkingExIsTheOnlyCreation",
     false,
     "",
     "Direct3DCreate9Ex 32\nCreateDevice 1:0\n",
     {"DEBUG Created dummy device of type 1"},
     ""},
    {"FailingExFallsBackToDirect3DCreate9",
     false,
     "create9ex=0x80004005",
     "Direct3DCreate9Ex 32\nDirect3DCreate9 32\nCreateDevice 1:0\n",
     {"WARN Failed to create D3D9Ex instance: hr = -2147467259"},
     ""},
    {"MissingExFallsBackToDirect3DCreate9",
     true,
     "",
     "Direct3DCreate9 32\nCreateDevice 1:0\n",
     {"WARN Failed to obtain address of Direct3DCreate9Ex()"},
     ""},
    {"NoDirect3DObject",
     false,
     "create9ex=0x80004005;create9=0",
     "Direct3DCreate9Ex 32\nDirect3DCreate9 32\n",
     {},
     "Failed to create D3D9 instance"},
    {"TypesInOrderOverEveryAdapter",
     false,
     "adapters=2;devices=4:1",
     "Direct3DCreate9Ex 32\nCreateDevice 1:0\nCreateDevice 1:1\nCreateDevice 2:0\nCreateDevice 2:1\n"
     "CreateDevice 4:0\nCreateDevice 4:1\n",
     {"WARN Failed to create dummy device: devType = 1, adapter = 0, hr = " + refused,
      "WARN Failed to create dummy device: devType = 2, adapter = 1, hr = " + refused,
      "WARN Failed to create dummy device: devType = 4, adapter = 0, hr = " + refused,
      "DEBUG Created dummy device of type 4"},
     ""},
    {"NoAdaptersCountsAsOne",
     false,
     "adapters=0;devices=3:0",
     "Direct3DCreate9Ex 32\nCreateDevice 1:0\nCreateDevice 2:0\nCreateDevice 4:0\nCreateDevice 3:0\n",
     {"DEBUG Created dummy device of type 3"},
     ""},
    {"NoDeviceAtAll",
     false,
     "devices=",
     "Direct3DCreate9Ex 32\nCreateDevice 1:0\nCreateDevice 2:0\nCreateDevice 4:0\nCreateDevice 3:0\n",
     {"WARN Failed to create dummy device: devType = 3, adapter = 0, hr = " + refused},
     "Failed to create dummy device"},
};

INSTANTIATE_TEST_SUITE_P(Cases, D3D9FallbackTest, ::testing::ValuesIn(d3d9Cases),
                         [](const ::testing::TestParamInfo<FallbackCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(D3D9FallbackTest, ThrowAwayDevice)
{
    checkCase(GetParam(), [](HMODULE module) {
        Overlay::D3D9Hook hook(module);
        EXPECT_EQ(2u, hook.getHooks().size());
    });
    // The Direct3D object that made the throw-away device goes with it, whichever function made it.
    const FakeModule& fake = GetParam().bare ? bareFake() : fullFake();
    EXPECT_EQ(0, fake.liveDirect3D());
}

class DxgiFallbackTest : public ::testing::TestWithParam<FallbackCase> {};

std::string attempt(const char* adapter, int driver)
{
    return std::string("D3D11CreateDeviceAndSwapChain adapter=") + adapter + " driver=" + std::to_string(driver) +
           " flags=0 sdk=7\n";
}

const std::string allDrivers =
    attempt("none", 1) + attempt("none", 5) + attempt("none", 2) + attempt("none", 3) + attempt("none", 0);

const FallbackCase dxgiCases[] = {
    {"HardwareFirst", false, "attempt=1", attempt("none", 1), {}, ""},
    {"WarpAfterHardware", false, "attempt=2", attempt("none", 1) + attempt("none", 5), {}, ""},
    {"UnknownDriverLast", false, "attempt=5", allDrivers, {}, ""},
    {"FactoryAdaptersAfterTheDrivers",
     false,
     "attempt=7;factoryAdapters=3",
     allDrivers + "CreateDXGIFactory\nEnumAdapters 0\n" + attempt("0", 0) + "EnumAdapters 1\n" + attempt("1", 0),
     {},
     ""},
    // Attempt 7 (0x80040007) was the last.
    {"NothingWorks",
     false,
     "attempt=0;factoryAdapters=2",
     allDrivers + "CreateDXGIFactory\nEnumAdapters 0\n" + attempt("0", 0) + "EnumAdapters 1\n" + attempt("1", 0) +
         "EnumAdapters 2\n",
     {},
     "Failed to create D3D11 device and SwapChain: -2147221497"},
    {"NoAdapters",
     false,
     "attempt=0",
     allDrivers + "CreateDXGIFactory\nEnumAdapters 0\n",
     {},
     "Failed to create D3D11 device and SwapChain: -2147221499"},
    // A failure other than DXGI_ERROR_NOT_FOUND ends the enumeration too, rather than looping.
    {"BrokenEnumeration",
     false,
     "attempt=0;factoryAdapters=1;endOfAdapters=0x80004005",
     allDrivers + "CreateDXGIFactory\nEnumAdapters 0\n" + attempt("0", 0) + "EnumAdapters 1\n",
     {},
     "Failed to create D3D11 device and SwapChain: -2147221498"},
    {"NoFactory",
     false,
     "attempt=0;factory=0x80004005",
     allDrivers + "CreateDXGIFactory\n",
     {},
     "Failed to create IDXGIFactory: -2147467259"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DxgiFallbackTest, ::testing::ValuesIn(dxgiCases),
                         [](const ::testing::TestParamInfo<FallbackCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(DxgiFallbackTest, ThrowAwaySwapChain)
{
    checkCase(GetParam(), [](HMODULE module) {
        Overlay::D3DHook hook(module, module);
        EXPECT_EQ(5u, hook.getHooks().size());
    });
}

TEST(DxgiFallbackTest, MissingExportNamesIt)
{
    bareFake().script("");
    try {
        Overlay::D3DHook hook(bareFake().handle(), bareFake().handle());
        FAIL() << "built without D3D11CreateDevice";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Failed to get proc address: D3D11CreateDevice"))
            << e.what();
    }
}

TEST(D3D9FallbackTest, NullModuleIsRefused)
{
    EXPECT_THROW({ Overlay::D3D9Hook hook(nullptr); }, std::invalid_argument);
}

TEST(D3D9FallbackTest, ModuleWithoutEitherCreationFunction)
{
    LogCapture::instance().clear();
    try {
        Overlay::D3D9Hook hook(::GetModuleHandleW(L"kernel32.dll"));
        FAIL() << "built without a Direct3D object";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Failed to create D3D9 instance", e.what());
    }
    EXPECT_EQ(1u, LogCapture::instance().count("WARN Failed to obtain address of Direct3DCreate9Ex()"));
    EXPECT_EQ(1u, LogCapture::instance().count("WARN Failed to obtain address of Direct3DCreate9()"));
}

// One argument of a creation call against the value the hook must pass.
struct Field {
    const char* name;
    unsigned long long seen;
    unsigned long long expected;
};

void expectFields(const std::vector<Field>& fields)
{
    for (const Field& field : fields)
        EXPECT_EQ(field.expected, field.seen) << field.name;
}

// The hidden window of the throw-away objects, as it was when the creation function saw it.
void expectDummyWindow(const FakeGraphicsApi::WindowSeen& window)
{
    EXPECT_NE(nullptr, window.handle);
    EXPECT_STREQ(L"Dummy Window", window.title);
    EXPECT_EQ(0, _wcsicmp(L"STATIC", window.className)) << "class";
    EXPECT_EQ(static_cast<LONG>(WS_OVERLAPPEDWINDOW), window.style & WS_OVERLAPPEDWINDOW) << "style";
    EXPECT_EQ(0, window.style & WS_VISIBLE) << "never shown";
}

// Wine makes a device or swap chain from values that Windows refuses, so the stand-in module
// records what it was asked for.
TEST(ThrowAwayObjectsTest, TheDirect3D9DeviceIsAskedForWithItsFixedBehaviourWindowAndParameters)
{
    fullFake().script("");
    {
        Overlay::D3D9Hook hook(fullFake().handle());
    }
    const FakeGraphicsApi::DeviceRequest& request = fullFake().requests().device;
    ASSERT_EQ(1u, request.calls);
    const D3DPRESENT_PARAMETERS& parameters = request.parameters;
    expectFields({
        {"behaviour flags", request.behaviour, D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_NOWINDOWCHANGES},
        {"BackBufferWidth", parameters.BackBufferWidth, 1},
        {"BackBufferHeight", parameters.BackBufferHeight, 1},
        {"BackBufferFormat", parameters.BackBufferFormat, D3DFMT_UNKNOWN},
        {"BackBufferCount", parameters.BackBufferCount, 1},
        {"MultiSampleType", parameters.MultiSampleType, D3DMULTISAMPLE_NONE},
        {"MultiSampleQuality", parameters.MultiSampleQuality, 0},
        {"SwapEffect", parameters.SwapEffect, D3DSWAPEFFECT_DISCARD},
        {"hDeviceWindow is the focus window", parameters.hDeviceWindow == request.focus.handle, true},
        {"Windowed", static_cast<unsigned long long>(parameters.Windowed), TRUE},
        {"EnableAutoDepthStencil", static_cast<unsigned long long>(parameters.EnableAutoDepthStencil), FALSE},
        {"AutoDepthStencilFormat", parameters.AutoDepthStencilFormat, D3DFMT_UNKNOWN},
        {"Flags", parameters.Flags, 0},
        {"FullScreen_RefreshRateInHz", parameters.FullScreen_RefreshRateInHz, 0},
        {"PresentationInterval", parameters.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT},
    });
    expectDummyWindow(request.focus);
}

TEST(ThrowAwayObjectsTest, TheDxgiSwapChainIsAskedForWithItsFixedDescription)
{
    fullFake().script("attempt=1");
    {
        Overlay::D3DHook hook(fullFake().handle(), fullFake().handle());
    }
    const FakeGraphicsApi::SwapChainRequest& request = fullFake().requests().swapChain;
    ASSERT_EQ(1u, request.calls);
    ASSERT_TRUE(request.desc);
    const DXGI_SWAP_CHAIN_DESC& desc = request.description;
    expectFields({
        {"software module", request.software, false},
        {"feature-level list", request.levels, false},
        {"feature-level count", request.levelCount, 0},
        {"BufferDesc.Width", desc.BufferDesc.Width, 0},
        {"BufferDesc.Height", desc.BufferDesc.Height, 0},
        {"BufferDesc.RefreshRate.Numerator", desc.BufferDesc.RefreshRate.Numerator, 60},
        {"BufferDesc.RefreshRate.Denominator", desc.BufferDesc.RefreshRate.Denominator, 1},
        {"BufferDesc.Format", desc.BufferDesc.Format, DXGI_FORMAT_R8G8B8A8_UNORM},
        {"BufferDesc.ScanlineOrdering", desc.BufferDesc.ScanlineOrdering, DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED},
        {"BufferDesc.Scaling", desc.BufferDesc.Scaling, DXGI_MODE_SCALING_UNSPECIFIED},
        {"SampleDesc.Count", desc.SampleDesc.Count, 1},
        {"SampleDesc.Quality", desc.SampleDesc.Quality, 0},
        {"BufferUsage", desc.BufferUsage, DXGI_USAGE_RENDER_TARGET_OUTPUT},
        {"BufferCount", desc.BufferCount, 1},
        {"OutputWindow", desc.OutputWindow == request.output.handle, true},
        {"Windowed", static_cast<unsigned long long>(desc.Windowed), TRUE},
        {"SwapEffect", desc.SwapEffect, DXGI_SWAP_EFFECT_DISCARD},
        {"Flags", desc.Flags, DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH},
    });
    expectDummyWindow(request.output);
}

} // namespace
