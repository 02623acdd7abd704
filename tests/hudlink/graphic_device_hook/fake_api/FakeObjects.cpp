#include "tests/hudlink/graphic_device_hook/fake_api/FakeDirect3D9.h"
#include "tests/hudlink/graphic_device_hook/fake_api/FakeDxgi.h"
#include "tests/hudlink/graphic_device_hook/fake_api/FakeRequests.h"
#include "tests/hudlink/graphic_device_hook/fake_api/FakeScript.h"

#include <cstring>
#include <string>

namespace FakeGraphicsApi {

namespace {

using Direct3DCreate9Function = IDirect3D9*(WINAPI*)(UINT);

// The real d3d9.dll, by name: this module's own exports carry the same names.
IDirect3D9* createRealDirect3D()
{
    const auto create = reinterpret_cast<Direct3DCreate9Function>(
        reinterpret_cast<void*>(::GetProcAddress(::LoadLibraryW(L"d3d9.dll"), "Direct3DCreate9")));
    return create != nullptr ? create(D3D_SDK_VERSION) : nullptr;
}

template <typename Object>
ULONG releaseOne(Object* object, LONG& references)
{
    const LONG left = InterlockedDecrement(&references);
    if (left == 0)
        delete object;
    return static_cast<ULONG>(left);
}

} // namespace

FakeDirect3D9::FakeDirect3D9()
{
    InterlockedIncrement(&alive);
}

FakeDirect3D9::~FakeDirect3D9()
{
    InterlockedDecrement(&alive);
}

LONG FakeDirect3D9::live()
{
    return alive;
}

HRESULT STDMETHODCALLTYPE FakeDirect3D9::QueryInterface(REFIID riid, void** object)
{
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDirect3D9) || riid == __uuidof(IDirect3D9Ex)) {
        *object = this;
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE FakeDirect3D9::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&references));
}

ULONG STDMETHODCALLTYPE FakeDirect3D9::Release()
{
    return releaseOne(this, references);
}

UINT STDMETHODCALLTYPE FakeDirect3D9::GetAdapterCount()
{
    return script().adapterCount;
}

// Values the diagnostics tests look for.
HRESULT STDMETHODCALLTYPE FakeDirect3D9::GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    std::strcpy(identifier->Driver, "fake.dll");
    std::strcpy(identifier->Description, "Fake Adapter");
    std::strcpy(identifier->DeviceName, "\\\\.\\DISPLAY7");
    identifier->DriverVersion.QuadPart = (1LL << 48) | (2LL << 32) | (3LL << 16) | 4LL;
    identifier->VendorId = 4318;
    identifier->DeviceId = 1234;
    identifier->SubSysId = 5678;
    identifier->Revision = 9;
    identifier->DeviceIdentifier = {0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                                                      D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device)
{
    const std::string attempt = std::to_string(static_cast<int>(type)) + ":" + std::to_string(adapter);
    recordCall("CreateDevice " + attempt);
    DeviceRequest& request = requests().device;
    ++request.calls;
    request.behaviour = behaviour;
    request.focus = windowSeen(focusWindow);
    if (parameters != nullptr)
        request.parameters = *parameters;
    if (script().acceptedDevices.find(" " + attempt + " ") == std::string::npos)
        return D3DERR_NOTAVAILABLE;
    IDirect3D9* real = createRealDirect3D();
    if (real == nullptr)
        return E_FAIL;
    const HRESULT result = real->CreateDevice(0, D3DDEVTYPE_HAL, focusWindow, behaviour, parameters, device);
    real->Release();
    return result;
}

HRESULT STDMETHODCALLTYPE FakeAdapter::QueryInterface(REFIID riid, void** object)
{
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDXGIObject) || riid == __uuidof(IDXGIAdapter)) {
        *object = this;
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE FakeAdapter::Release()
{
    return releaseOne(this, references);
}

HRESULT STDMETHODCALLTYPE FakeFactory::QueryInterface(REFIID riid, void** object)
{
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDXGIObject) || riid == __uuidof(IDXGIFactory)) {
        *object = this;
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE FakeFactory::Release()
{
    return releaseOne(this, references);
}

HRESULT STDMETHODCALLTYPE FakeFactory::EnumAdapters(UINT index, IDXGIAdapter** adapter)
{
    recordCall("EnumAdapters " + std::to_string(index));
    if (index >= script().factoryAdapters) {
        *adapter = nullptr;
        return script().endOfAdapters;
    }
    *adapter = new FakeAdapter(index);
    return S_OK;
}

} // namespace FakeGraphicsApi
