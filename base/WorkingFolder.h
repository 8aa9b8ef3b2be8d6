#pragma once
// The one folder every template is written to. The catalogue's target paths are made
// from it, and the open-document action creates it before every write.

namespace korventa {

inline constexpr wchar_t kWorkingFolder[] = L"c:\\Korventa";

}  // namespace korventa
