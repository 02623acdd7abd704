// The Direct3D 9 device's description in the log: a real device, and a stand-in device (the
// real one's method table with three methods replaced) for values and failures Wine never gives.
#include "hudlink/impl/AdoptComPtr.h"
#include "hudlink/impl/diagnostic/DumpD3D9Device.h"

#include "tests/hudlink/diagnostic/StandInMethods.h"
#include "tests/hudlink/graphic_device_hook/fake_api/FakeModule.h"
#include "tests/log/LogCapture.h"
#include "tests/hudlink/rendering/support/D3D9TestDevice.h"

#include <gtest/gtest.h>

#include <d3d9.h>
#include <wrl/client.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Microsoft::WRL::ComPtr;

std::string narrow(const wchar_t* text)
{
    return std::string(text, text + std::wcslen(text));
}

TEST(DumpD3D9DeviceTest, DescribesARealDeviceItsAdapterAndDriver)
{
    const RenderingTest::D3D9TestDevice game(RenderingTest::D3D9TestDevice::Kind::Plain, 16, 16);
    IDirect3DDevice9* const device = game.device();
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    ComPtr<IDirect3D9> direct3D;
    ASSERT_HRESULT_SUCCEEDED(device->GetDirect3D(&direct3D));
    D3DADAPTER_IDENTIFIER9 id{};
    ASSERT_HRESULT_SUCCEEDED(direct3D->GetAdapterIdentifier(caps.AdapterOrdinal, 0, &id));
    wchar_t guid[64];
    ::StringFromGUID2(id.DeviceIdentifier, guid, 64);
    const auto version = static_cast<unsigned long long>(id.DriverVersion.QuadPart);

    LogCapture::instance().clear();
    Overlay::dumpD3D9Device(device);

    const std::vector<std::string> lines = LogCapture::instance().lines();
    ASSERT_EQ(10u, lines.size()) << LogCapture::instance().text();
    EXPECT_EQ("DEBUG === D3D9 Graphics Device Dump Start ===", lines[0]);
    EXPECT_EQ("DEBUG Adapter ord. 0, in grp. " + std::to_string(caps.AdapterOrdinalInGroup) +
                  "; n.adapters in grp: " + std::to_string(caps.NumberOfAdaptersInGroup),
              lines[1]);
    EXPECT_EQ(std::string("DEBUG Name: ") + id.DeviceName, lines[2]);
    EXPECT_EQ(std::string("DEBUG Description: ") + id.Description, lines[3]);
    EXPECT_EQ("DEBUG VID: " + std::to_string(id.VendorId) + ", DID: " + std::to_string(id.DeviceId) +
                  ", SubSysID: " + std::to_string(id.SubSysId) + ", Revision: " + std::to_string(id.Revision),
              lines[4]);
    EXPECT_EQ("DEBUG Device identifier: " + narrow(guid), lines[5]);
    EXPECT_EQ(std::string("DEBUG Driver: ") + id.Driver + ", ver: " + std::to_string(version >> 48) + "." +
                  std::to_string((version >> 32) & 0xFFFF) + "." + std::to_string((version >> 16) & 0xFFFF) + "." +
                  std::to_string(version & 0xFFFF),
              lines[6]);
    EXPECT_EQ("DEBUG Device type: HAL (1)", lines[7]);
    EXPECT_EQ(0u, lines[8].find("DEBUG Available texture mem.: ")) << lines[8];
    EXPECT_EQ("DEBUG === D3D9 Graphics Device Dump End ===", lines[9]);
}

// The stand-in device: what GetDirect3D gives (null: it fails) and the device type of its caps.
IDirect3D9* standInDirect3D = nullptr;
D3DDEVTYPE standInType = D3DDEVTYPE_HAL;

UINT STDMETHODCALLTYPE standInTextureMem(IDirect3DDevice9*)
{
    return 123456;
}

HRESULT STDMETHODCALLTYPE standInGetDirect3D(IDirect3DDevice9*, IDirect3D9** direct3D)
{
    *direct3D = standInDirect3D;
    if (standInDirect3D == nullptr)
        return D3DERR_INVALIDCALL;
    standInDirect3D->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE standInCaps(IDirect3DDevice9*, D3DCAPS9* caps)
{
    caps->AdapterOrdinal = 2;
    caps->AdapterOrdinalInGroup = 1;
    caps->NumberOfAdaptersInGroup = 3;
    caps->DeviceType = standInType;
    return S_OK;
}

// IDirect3DDevice9's methods from the real device, but GetAvailableTextureMem (4), GetDirect3D (6)
// and GetDeviceCaps (7).
struct StandInDevice {
    explicit StandInDevice(IDirect3DDevice9* real)
        : methods(real, {{4, reinterpret_cast<const void*>(&standInTextureMem)},
                         {6, reinterpret_cast<const void*>(&standInGetDirect3D)},
                         {7, reinterpret_cast<const void*>(&standInCaps)}})
    {
    }
    IDirect3DDevice9* device() { return reinterpret_cast<IDirect3DDevice9*>(&vtable); }

    DiagnosticTest::StandInMethods<119> methods;
    const void* const* vtable = methods.table();
};

// The stand-in API module's Direct3D object, whose adapter identifier holds known values.
ComPtr<IDirect3D9> fakeDirect3D()
{
    static const FakeGraphicsApi::FakeModule fake(L"..\\graphic_device_hook\\fake_graphics_api.dll");
    const auto create = fake.function<IDirect3D9*(WINAPI*)(UINT)>("Direct3DCreate9");
    ComPtr<IDirect3D9> direct3D;
    if (create != nullptr)
        direct3D = Overlay::adoptComPtr(create(D3D_SDK_VERSION));
    return direct3D;
}

TEST(DumpD3D9DeviceTest, AdapterValuesAndAnUnknownDeviceType)
{
    const RenderingTest::D3D9TestDevice real(RenderingTest::D3D9TestDevice::Kind::Plain, 16, 16);
    const ComPtr<IDirect3D9> direct3D = fakeDirect3D();
    ASSERT_TRUE(direct3D);
    StandInDevice standIn(real.device());
    standInDirect3D = direct3D.Get();
    standInType = static_cast<D3DDEVTYPE>(5);

    LogCapture::instance().clear();
    Overlay::dumpD3D9Device(standIn.device());
    standInDirect3D = nullptr;

    const std::vector<std::string> expected{
        "DEBUG === D3D9 Graphics Device Dump Start ===",
        "DEBUG Adapter ord. 2, in grp. 1; n.adapters in grp: 3",
        "DEBUG Name: \\\\.\\DISPLAY7",
        "DEBUG Description: Fake Adapter",
        "DEBUG VID: 4318, DID: 1234, SubSysID: 5678, Revision: 9",
        "DEBUG Device identifier: {01234567-89AB-CDEF-0123-456789ABCDEF}",
        "DEBUG Driver: fake.dll, ver: 1.2.3.4",
        "DEBUG Device type: Unknown (5)",
        "DEBUG Available texture mem.: 123456",
        "DEBUG === D3D9 Graphics Device Dump End ===",
    };
    EXPECT_EQ(expected, LogCapture::instance().lines());
}

TEST(DumpD3D9DeviceTest, NoDirect3DObjectGivesOnlyTheErrorLineBeforeTheDeviceType)
{
    const RenderingTest::D3D9TestDevice real(RenderingTest::D3D9TestDevice::Kind::Plain, 16, 16);
    StandInDevice standIn(real.device());
    standInDirect3D = nullptr;
    standInType = D3DDEVTYPE_REF;

    LogCapture::instance().clear();
    Overlay::dumpD3D9Device(standIn.device());

    const std::vector<std::string> expected{
        "DEBUG === D3D9 Graphics Device Dump Start ===",
        "DEBUG Adapter ord. 2, in grp. 1; n.adapters in grp: 3",
        "ERROR Failed to obtain D3D9 instance from the device: -2005530516",
        "DEBUG Device type: Ref (2)",
        "DEBUG Available texture mem.: 123456",
        "DEBUG === D3D9 Graphics Device Dump End ===",
    };
    EXPECT_EQ(expected, LogCapture::instance().lines());
}

} // namespace
