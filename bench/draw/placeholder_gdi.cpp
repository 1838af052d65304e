// Placeholders in the Windows build (no cairo there): the label set in the
// system's type by GDI, over the box, in a bitmap of the box's part.
#include "bench/draw/placeholder.h"
#include "bench/draw/placeholder_box.h"

#include <algorithm>
#include <cstring>
#include <windows.h>

namespace gaugebench {
namespace {

std::wstring utf16(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(std::max(0, n)), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// A GDI object deleted when it goes.
struct GdiObject {
    HGDIOBJ object;
    ~GdiObject()
    {
        if (object != nullptr)
            DeleteObject(object);
    }
};

HFONT label_font(int size, bool bold)
{
    return CreateFontW(-size, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

}  // namespace

Surface placeholder_picture(const std::vector<std::string>& lines, int width, int height, const PixelRect& part,
                            bool night)
{
    Surface surface = placeholder_box(width, height, part, night);
    const size_t pixels = static_cast<size_t>(surface.width()) * surface.height();
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr)
        return surface;  // the box without its label
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = surface.width();
    info.bmiHeader.biHeight = -surface.height();  // top row first, as the surface
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;  // B, G, R, X bytes: the surface's words in memory
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const GdiObject bitmap{CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)};
    if (bitmap.object == nullptr || bits == nullptr) {
        DeleteDC(dc);
        return surface;
    }
    const HGDIOBJ was = SelectObject(dc, bitmap.object);
    std::memcpy(bits, surface.data(), pixels * 4);
    const GdiObject inside{CreateRectRgn(3 - part.x, 3 - part.y, width - 3 - part.x, height - 3 - part.y)};
    SelectClipRgn(dc, static_cast<HRGN>(inside.object));
    SetBkMode(dc, TRANSPARENT);
    const uint32_t ink = placeholder_colour(kPlaceholderText, night);
    SetTextColor(dc, RGB((ink >> 16) & 0xFF, (ink >> 8) & 0xFF, ink & 0xFF));
    // Type that fits the box: 12 px, smaller in a small box, at least 8.
    const int size = static_cast<int>(
        std::clamp(std::min(width / 8.0, height / (lines.size() * 1.3 + 0.5)), 8.0, 12.0));
    auto text_width = [&](const std::string& text) {
        const std::wstring wide = utf16(text);
        SIZE extent{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
        return static_cast<double>(extent.cx);
    };
    const double room = width - 2.0 * kPlaceholderTextInset;
    int y = 4;
    for (size_t i = 0; i < lines.size(); ++i) {
        const GdiObject font{label_font(size, i == 0)};
        const HGDIOBJ font_was = SelectObject(dc, font.object);
        for (const std::string& line : lines_that_fit({lines[i]}, room, text_width)) {
            const std::wstring wide = utf16(line);
            TextOutW(dc, kPlaceholderTextInset - part.x, y - part.y, wide.c_str(), static_cast<int>(wide.size()));
            y += size * 13 / 10;
        }
        SelectObject(dc, font_was);
    }
    GdiFlush();
    std::memcpy(surface.data(), bits, pixels * 4);
    SelectObject(dc, was);
    DeleteDC(dc);
    for (size_t i = 0; i < pixels; ++i)
        surface.data()[i] |= 0xFF000000u;  // GDI leaves the X byte of what it drew at 0: the box is opaque
    return surface;
}

}  // namespace gaugebench
