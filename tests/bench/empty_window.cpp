// The start-up baselines of the benchmark: the least a Win32 program does to put one window on
// the screen; optionally also one JPEG decoded through WIC and one line of text drawn at its
// first paint, which is the platform's share of a window that shows a picture and captions
// (the decoder's start-up, and under Wine the font system's).
//   empty_window.exe WIDTH HEIGHT STYLE [JPEG [BUTTONS [PAGES]]]   (STYLE as a decimal number;
//                                           PAGES the buttons on each page: 4,42,12,7,20)
//   empty_window.exe --exit                                (ends at once: a no-op application)
// BUTTONS plain push buttons with a caption each, in a grid, show what the window system
// itself spends on that many child windows. With PAGES as well it is the minimal program that
// creates what the main window shows at its first paint: a tab control with a tab for each
// page, a page window for each (the first one shown), on each page as many of the buttons as
// the main window has there, the window's face in regular and bold on them, its icon and the
// cover; and nothing the first paint does not need (no tooltips, no housekeeping).
// It is linked with the program's manifest (common controls 6, DPI awareness), so that the
// window system does the same work for it as for the program.

#include <windows.h>
#include <commctrl.h>
#include <wincodec.h>

#include <cwchar>
#include <string>
#include <vector>

#include "base/UniqueHandle.h"

namespace {

constexpr wchar_t kClassName[] = L"KorventaBenchEmptyWindow";

std::wstring picturePath;
HBITMAP picture = nullptr;

// The picture as a 32-bit DIB section, decoded by WIC; null when anything fails.
HBITMAP DecodePicture(const std::wstring& path, SIZE& size) {
    korventa::ComPtr<IWICImagingFactory> factory;
    korventa::ComPtr<IWICBitmapDecoder> decoder;
    korventa::ComPtr<IWICBitmapFrameDecode> frame;
    korventa::ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Receive()))) ||
        FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  decoder.Receive())) ||
        FAILED(decoder->GetFrame(0, frame.Receive())) || FAILED(factory->CreateFormatConverter(converter.Receive())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height)))
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && FAILED(converter->CopyPixels(nullptr, width * 4, width * 4 * height, static_cast<BYTE*>(bits)))) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    size = {static_cast<LONG>(width), static_cast<LONG>(height)};
    return bitmap;
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    static SIZE size{};
    if (!picture && !picturePath.empty()) picture = DecodePicture(picturePath, size);
    if (picture) {
        const HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ previous = SelectObject(source, picture);
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, 392, 16, 161, 225, source, 0, 0, size.cx, size.cy, SRCCOPY);
        SelectObject(source, previous);
        DeleteDC(source);

        const HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
        const HGDIOBJ previousFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        TextOutW(dc, 16, 16, L"Корвента", 8);
        SelectObject(dc, previousFont);
        DeleteObject(font);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
    if (std::wcsncmp(commandLine, L"--exit", 6) == 0) return 0;
    wchar_t* rest = commandLine;
    const long width = std::wcstol(rest, &rest, 10);
    const long height = std::wcstol(rest, &rest, 10);
    const auto style = static_cast<DWORD>(std::wcstoul(rest, &rest, 10));
    if (width <= 0 || height <= 0 || style == 0) return 2;
    while (*rest == L' ') ++rest;
    if (*rest == L'"') ++rest;
    wchar_t* pathEnd = rest;
    while (*pathEnd && *pathEnd != L'"') ++pathEnd;
    picturePath.assign(rest, pathEnd);
    wchar_t* afterButtons = pathEnd;
    const long buttons = *pathEnd ? std::wcstol(pathEnd + 1, &afterButtons, 10) : 0;
    std::vector<long> buttonsOnPage;
    for (wchar_t* next = afterButtons; *next;) {
        wchar_t* end = next;
        const long count = std::wcstol(next + (*next == L',' ? 1 : 0), &end, 10);
        if (end == next) break;
        buttonsOnPage.push_back(count);
        next = end;
    }
    const auto pages = static_cast<long>(buttonsOnPage.size());
    long placed = 0;
    for (long count : buttonsOnPage) placed += count;
    if (pages > 0 && placed != buttons) return 2;
    if (!picturePath.empty() && FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    if (pages > 0) {
        // The main window's icon, which it shows from its first paint on.
        windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    }
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass)) return 1;
    const HWND window = CreateWindowExW(0, kClassName, L"Baseline", style & ~WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                        width, height, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    std::vector<HWND> parents{window};
    // What the main window shows at its first paint is drawn in its own face, bold on the
    // tabs and regular on the buttons: made and set here as the program makes and sets them.
    HFONT regular = nullptr, bold = nullptr;
    if (pages > 0) {
        regular = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
        bold = CreateFontW(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    }
    if (pages > 0) {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES};
        InitCommonControlsEx(&controls);
        const HWND tabs = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 8, 8, width - 24,
                                          height - 48, window, nullptr, instance, nullptr);
        SendMessageW(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
        parents.clear();
        for (long page = 0; page < pages; ++page) {
            std::wstring caption = L"НР " + std::to_wstring(page + 1);
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = caption.data();
            SendMessageW(tabs, TCM_INSERTITEMW, page, reinterpret_cast<LPARAM>(&item));
            parents.push_back(CreateWindowExW(0, L"STATIC", L"", WS_CHILD | (page == 0 ? WS_VISIBLE : 0), 4, 24,
                                              width - 32, height - 80, tabs, nullptr, instance, nullptr));
        }
    }
    // The page of each button: the pages' counts in turn, or the window itself without pages.
    std::vector<size_t> pageOf;
    for (size_t page = 0; page < buttonsOnPage.size(); ++page) pageOf.insert(pageOf.end(), static_cast<size_t>(buttonsOnPage[page]), page);
    for (long i = 0; i < buttons; ++i) {
        const std::wstring caption = L"НР " + std::to_wstring(i + 1);
        const HWND parent = pages > 0 ? parents[pageOf[static_cast<size_t>(i)]] : parents.front();
        const HWND button =
            CreateWindowExW(0, L"BUTTON", caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                            8 + (i % 5) * 110, 40 + (i / 5 % 12) * 20, 105, 19, parent,
                            reinterpret_cast<HMENU>(100 + i), instance, nullptr);
        if (regular) SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(regular), FALSE);
    }
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The window and its buttons are gone by now (WM_CLOSE destroyed them): the fonts can go.
    if (regular) DeleteObject(regular);
    if (bold) DeleteObject(bold);
    if (picture) DeleteObject(picture);
    if (!picturePath.empty()) CoUninitialize();
    return 0;
}
