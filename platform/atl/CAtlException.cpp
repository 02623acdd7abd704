#include "platform/atl/CAtlException.h"

namespace ATL {

void AtlThrow(HRESULT hr)
{
    throw CAtlException(hr);
}

void AtlThrowLastWin32()
{
    const DWORD error = GetLastError();
    AtlThrow(error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error));
}

} // namespace ATL
