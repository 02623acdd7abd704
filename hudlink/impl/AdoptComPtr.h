#pragma once

#include <wrl/client.h>

namespace Overlay {

// Takes over a reference that a creation function handed out. mingw's ComPtr::Attach adds a
// reference of its own, so an attached object would never be freed.
template <typename T>
Microsoft::WRL::ComPtr<T> adoptComPtr(T* object)
{
    Microsoft::WRL::ComPtr<T> owner;
    *owner.GetAddressOf() = object;
    return owner;
}

} // namespace Overlay
