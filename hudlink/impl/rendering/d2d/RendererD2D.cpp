#include "hudlink/impl/rendering/d2d/RendererD2D.h"

#include "hudlink/impl/rendering/d2d/BitmapD2D.h"

#include "err/Err.h"
#include "log/Log.h"

#include <stdexcept>
#include <typeinfo>

namespace Overlay::Rendering {

namespace {

D2D1_RECT_F toRectF(const Overlay::RectI& rect)
{
    return {static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
            static_cast<float>(rect.bottom)};
}

} // namespace

RendererD2D::RendererD2D(IDXGISwapChain* swapChain) : swapChain_(swapChain)
{
    LOG_INFO(L"Create RendererD2D: %1", static_cast<const void*>(this));
    D2D1_FACTORY_OPTIONS options = {};
    options.debugLevel = D2D1_DEBUG_LEVEL_NONE;
    throwIfFailed(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), &options,
                                    reinterpret_cast<void**>(factory_.GetAddressOf())),
                  "Failed to create D2D1CreateFactory");
    createRenderTarget();
}

RendererD2D::~RendererD2D()
{
    LOG_INFO(L"Destroy RendererD2D: %1", static_cast<const void*>(this));
    brush_.Reset();
    renderTarget_.Reset();
    factory_.Reset();
    swapChain_.Reset();
}

void RendererD2D::createRenderTarget()
{
    if (renderTarget_)
        return;

    ComPtr<IDXGISurface> surface;
    throwIfFailed(swapChain_->GetBuffer(0, IID_PPV_ARGS(&surface)), "Failed to get surface from swap chain");

    D2D1_RENDER_TARGET_PROPERTIES properties = {};
    properties.type = D2D1_RENDER_TARGET_TYPE_DEFAULT;
    properties.pixelFormat = {DXGI_FORMAT_UNKNOWN, D2D1_ALPHA_MODE_IGNORE};
    properties.dpiX = 96.0f;
    properties.dpiY = 96.0f;
    properties.usage = D2D1_RENDER_TARGET_USAGE_NONE;
    properties.minLevel = D2D1_FEATURE_LEVEL_DEFAULT;
    ComPtr<ID2D1RenderTarget> target;
    throwIfFailed(factory_->CreateDxgiSurfaceRenderTarget(surface.Get(), &properties, &target),
                  "Failed to create DxgiSurfaceRenderTarget");
    LOG_DEBUG(L"Create ID2D1RenderTarget: %1", static_cast<const void*>(target.Get()));

    const D2D1_COLOR_F black = {0.0f, 0.0f, 0.0f, 1.0f};
    ComPtr<ID2D1SolidColorBrush> newBrush;
    throwIfFailed(target->CreateSolidColorBrush(&black, nullptr, &newBrush), "Failed to create CreateSolidColorBrush");
    renderTarget_ = std::move(target);
    brush_ = std::move(newBrush);
}

void RendererD2D::destroyRenderTarget()
{
    if (!renderTarget_)
        return;
    LOG_DEBUG(L"Destroy ID2D1RenderTarget: %1", static_cast<const void*>(renderTarget_.Get()));
    brush_.Reset();
    renderTarget_.Reset();
}

void RendererD2D::setSwapChain(IDXGISwapChain* swapChain)
{
    if (swapChain == swapChain_.Get())
        return;
    swapChain_ = swapChain;
    destroyRenderTarget();
}

ID2D1RenderTarget* RendererD2D::renderTarget() const
{
    if (!renderTarget_)
        throw std::logic_error("ID2D1RenderTarget is null");
    return renderTarget_.Get();
}

void RendererD2D::beginDraw()
{
    createRenderTarget();
    renderTarget_->BeginDraw();
}

void RendererD2D::endDraw()
{
    throwIfFailed(renderTarget()->EndDraw(nullptr, nullptr), "Failed to perform ID2D1RenderTarget::EndDraw");
}

std::shared_ptr<Bitmap> RendererD2D::createBitmap(const Overlay::SizeU& size)
{
    createRenderTarget();
    D2D1_BITMAP_PROPERTIES properties = {};
    properties.pixelFormat = {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_IGNORE};
    properties.dpiX = 96.0f;
    properties.dpiY = 96.0f;
    ComPtr<ID2D1Bitmap> bitmap;
    throwIfFailed(renderTarget_->CreateBitmap(D2D1::SizeU(size.width, size.height), nullptr, 0, &properties, &bitmap),
                  "Failed to create ID2D1Bitmap");
    return std::make_shared<BitmapD2D>(std::move(bitmap));
}

void RendererD2D::drawBitmap(Bitmap& bitmap, const Overlay::RectI& destination)
{
    ID2D1RenderTarget* target = renderTarget();
    auto& own = dynamic_cast<BitmapD2D&>(bitmap);
    const D2D1_RECT_F rect = toRectF(destination);
    target->DrawBitmap(own.bitmap(), &rect, 1.0f, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, nullptr);
}

void RendererD2D::fillRect(const Overlay::RectI& rect, const ColorF& color)
{
    ID2D1RenderTarget* target = renderTarget();
    const D2D1_COLOR_F colour = {color.red, color.green, color.blue, color.alpha};
    brush_->SetColor(&colour);
    const D2D1_RECT_F area = toRectF(rect);
    target->FillRectangle(&area, brush_.Get());
}

} // namespace Overlay::Rendering
