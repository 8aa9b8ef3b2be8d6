#pragma once
// Text the program compares the way a reader would: case by the system's Unicode tables.

#include <windows.h>

#include <string>
#include <string_view>

namespace korventa {

// A letter or digit of the texts the program shows: Latin, Cyrillic (Kazakh letters
// included) and the digits. Whatever else there is separates words.
inline bool IsLetterOrDigit(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
           (c >= 0x0400 && c <= 0x04FF);
}

// Lower case by the system's Unicode tables, surrogate pairs included; the text unchanged
// where the system cannot map it.
inline std::wstring LowerCase(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int needed = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, text.data(), length, nullptr, 0, nullptr,
                                     nullptr, 0);
    if (needed <= 0) return std::wstring(text);
    std::wstring lower(static_cast<size_t>(needed), L'\0');
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, text.data(), length, lower.data(), needed, nullptr, nullptr,
                  0);
    return lower;
}

}  // namespace korventa
