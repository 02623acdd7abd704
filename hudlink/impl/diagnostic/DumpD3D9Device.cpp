#include "hudlink/impl/diagnostic/DumpD3D9Device.h"

#include "log/Log.h"

#include <objbase.h>
#include <wrl/client.h>

#include <cstdint>

namespace Overlay {

namespace {

const wchar_t* deviceTypeName(D3DDEVTYPE type)
{
    switch (type) {
    case D3DDEVTYPE_HAL: return L"HAL";
    case D3DDEVTYPE_REF: return L"Ref";
    case D3DDEVTYPE_SW: return L"SW";
    case D3DDEVTYPE_NULLREF: return L"NullRef";
    default: return L"Unknown";
    }
}

void dumpAdapter(IDirect3DDevice9* device, UINT adapterOrdinal)
{
    Microsoft::WRL::ComPtr<IDirect3D9> direct3D;
    HRESULT result = device->GetDirect3D(&direct3D);
    if (FAILED(result) || !direct3D) {
        LOG_ERROR(L"Failed to obtain D3D9 instance from the device: %1", result);
        return;
    }
    D3DADAPTER_IDENTIFIER9 identifier{};
    result = direct3D->GetAdapterIdentifier(adapterOrdinal, 0, &identifier);
    if (FAILED(result)) {
        LOG_ERROR(L"Failed to obtain device identifier: %1", result);
        return;
    }
    LOG_DEBUG(L"Name: %1", static_cast<const char*>(identifier.DeviceName));
    LOG_DEBUG(L"Description: %1", static_cast<const char*>(identifier.Description));
    LOG_DEBUG(L"VID: %1, DID: %2, SubSysID: %3, Revision: %4", static_cast<std::uint32_t>(identifier.VendorId),
              static_cast<std::uint32_t>(identifier.DeviceId), static_cast<std::uint32_t>(identifier.SubSysId),
              static_cast<std::uint32_t>(identifier.Revision));
    wchar_t guid[64] = {};
    ::StringFromGUID2(identifier.DeviceIdentifier, guid, 64);
    LOG_DEBUG(L"Device identifier: %1", static_cast<const wchar_t*>(guid));
    const auto version = static_cast<std::uint64_t>(identifier.DriverVersion.QuadPart);
    LOG_DEBUG(L"Driver: %1, ver: %2.%3.%4.%5", static_cast<const char*>(identifier.Driver),
              static_cast<std::uint32_t>(version >> 48), static_cast<std::uint32_t>((version >> 32) & 0xFFFF),
              static_cast<std::uint32_t>((version >> 16) & 0xFFFF), static_cast<std::uint32_t>(version & 0xFFFF));
}

} // namespace

void dumpD3D9Device(IDirect3DDevice9* device) noexcept
{
    LOG_DEBUG(L"=== D3D9 Graphics Device Dump Start ===");
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    const UINT textureMemory = device->GetAvailableTextureMem();
    LOG_DEBUG(L"Adapter ord. %1, in grp. %2; n.adapters in grp: %3", static_cast<std::uint32_t>(caps.AdapterOrdinal),
              static_cast<std::uint32_t>(caps.AdapterOrdinalInGroup),
              static_cast<std::uint32_t>(caps.NumberOfAdaptersInGroup));
    dumpAdapter(device, caps.AdapterOrdinal);
    LOG_DEBUG(L"Device type: %1 (%2)", deviceTypeName(caps.DeviceType), static_cast<std::int32_t>(caps.DeviceType));
    LOG_DEBUG(L"Available texture mem.: %1", static_cast<std::uint32_t>(textureMemory));
    LOG_DEBUG(L"=== D3D9 Graphics Device Dump End ===");
}

} // namespace Overlay
