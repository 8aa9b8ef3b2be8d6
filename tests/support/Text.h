#pragma once
// Wide text as a test message shows it: UTF-8, so that a failure reads "НР № 2.5" and not a
// row of escapes.

#include <windows.h>

#include <string>
#include <string_view>

namespace korventa::test {

inline std::string Utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

}  // namespace korventa::test
