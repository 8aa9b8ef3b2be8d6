/*
 * Shows a JPEG from an RCDATA resource, stretched over the control's whole client area. The
 * constructor keeps only a pointer into the module's resource bytes and creates the child window.
 * The first WM_PAINT decodes the bytes with WIC into a 32-bit DIB section, and every paint blits
 * that bitmap. If decoding throws, it is not tried again, and the control paints the button-face
 * colour.
 */
#include "ui/Picture.h"

#include <wincodec.h>

#include "base/Exceptions.h"
#include "base/ResourceBytes.h"
#include "base/SystemLibraries.h"

namespace korventa::ui {
namespace {

constexpr wchar_t kPictureClass[] = L"KorventaPicture";

void Check(HRESULT result) {
    // Every failing HRESULT of the decode becomes EInvalidGraphic, and the code itself is not
    // kept.
    if (FAILED(result)) throw EInvalidGraphic();
}

}  // namespace

Picture::Picture(Form& form, Control& parent, const Bounds& bounds, HMODULE module, const wchar_t* resourceName)
    : Control(form, &parent, bounds, FontChoice::Parent()) {
    // The bytes stay in the executable's image; only a pointer to them is kept.
    const ResourceBytes found = FindResourceBytes(module, resourceName, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    jpeg_ = reinterpret_cast<const BYTE*>(found.bytes.data());
    jpegSize_ = static_cast<DWORD>(found.bytes.size());

    // Returns at once when the class already exists, so only the first picture registers it. With
    // no class brush, WM_ERASEBKGND below leaves the background to the paint.
    RegisterOwnClass(kPictureClass, 0, nullptr, nullptr, nullptr);
    CreateOwn(kPictureClass, 0, WS_CHILD | WS_VISIBLE, L"", PlacementAt(form.Dpi()), parent.Handle(),
              form.NextControlId());
}

LRESULT Picture::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT;  // a picture takes no input
    case WM_ERASEBKGND:
        return 1;  // the paint covers the whole control
    case WM_PAINT:
        Paint();
        return 0;
    }
    return Control::HandleMessage(message, wParam, lParam);
}

void Picture::Paint() {
    PaintScope paint(Handle());
    RECT client{};
    GetClientRect(Handle(), &client);
    if (!decoded_ && !decodeFailed_) {
        // Once only: a picture that cannot be decoded is reported once, not at every paint.
        decodeFailed_ = true;
        Decode();
        decodeFailed_ = false;
    }
    if (!decoded_) {
        FillRect(paint.Dc(), &client, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    MemoryDc source(CreateCompatibleDC(paint.Dc()));
    // Destroyed before source, so the bitmap is selected back out of the memory DC before that DC
    // goes.
    Selection selected(source.Get(), decoded_.Get());
    SetStretchBltMode(paint.Dc(), HALFTONE);
    // After choosing HALFTONE the brush origin has to be set again.
    SetBrushOrgEx(paint.Dc(), 0, 0, nullptr);
    // The whole image goes to the whole client area, so a 640x480 image in a 320x120 control is
    // halved across and quartered down.
    StretchBlt(paint.Dc(), 0, 0, client.right, client.bottom, source.Get(), 0, 0, decodedSize_.cx, decodedSize_.cy,
               SRCCOPY);
}

void Picture::Decode() {
    // OLE32 from System32 (base/SystemLibraries.h); COM itself takes WIC from the path registered for it.
    const auto createInstance = SystemFunction<decltype(&CoCreateInstance)>(L"ole32.dll", "CoCreateInstance");
    if (!createInstance) throw EInvalidGraphic();
    ComPtr<IWICImagingFactory> factory;
    Check(createInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(factory.Receive())));
    ComPtr<IWICStream> stream;
    Check(factory->CreateStream(stream.Receive()));
    // The stream reads the resource bytes in place, with no copy made.
    Check(stream->InitializeFromMemory(const_cast<BYTE*>(jpeg_), jpegSize_));
    ComPtr<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Receive()));
    ComPtr<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, frame.Receive()));
    ComPtr<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(converter.Receive()));
    // 32bppBGR has the byte order of a 32-bit BI_RGB DIB, so the rows copy straight in.
    Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom));
    UINT width = 0, height = 0;
    Check(converter->GetSize(&width, &height));

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, as WIC delivers the rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    BitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) throw EOutOfResources();
    // Four bytes per pixel and no row padding: width 300 gives a stride of 1200 and, at 200 rows,
    // a buffer of 240000 bytes.
    const UINT stride = width * 4;
    Check(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)));
    // Stored only after CopyPixels succeeded, so a throw never leaves a half-filled bitmap for
    // Paint.
    decoded_ = std::move(bitmap);
    decodedSize_ = {static_cast<LONG>(width), static_cast<LONG>(height)};
}

}  // namespace korventa::ui
