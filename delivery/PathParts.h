#pragma once
// A path cut where the action changes a file name: the folder (with its backslash), the
// name's stem and its extension. "c:\Korventa\НР 1.01.xls" is "c:\Korventa\", "НР 1.01" and
// ".xls"; a name without a dot, or whose only dot starts it, has no extension. Pure text:
// nothing here looks at a disk.

#include <string>

namespace korventa {

struct PathParts {
    std::wstring folder;     // empty, or ending in a backslash or slash
    std::wstring stem;
    std::wstring extension;  // empty, or from the last dot of the name

    std::wstring Name() const { return stem + extension; }
};

inline PathParts SplitPath(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    auto dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot <= nameStart) dot = path.size();
    return {path.substr(0, nameStart), path.substr(nameStart, dot - nameStart), path.substr(dot)};
}

// " (n)" for the n-th of names that would otherwise be the same; nothing for the first.
inline std::wstring NumberSuffix(int n) { return n == 1 ? std::wstring() : L" (" + std::to_wstring(n) + L")"; }

}  // namespace korventa
