#pragma once
// The one lookup of a resource a module carries: its bytes stay where they are, in the
// module's loaded image, and a name that is not there fails with the name as given.

#include <windows.h>

#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "base/Exceptions.h"
#include "base/UniqueHandle.h"

namespace korventa {

struct ResourceBytes {
    LoadedResource loaded;  // released when done with; the bytes belong to the module
    std::span<const std::byte> bytes;
};

// module null: the executable that started the process, and nothing else. Throws
// EResNotFound(name) when the module has no such resource or it cannot be loaded.
inline ResourceBytes FindResourceBytes(HMODULE module, const std::wstring& name, const wchar_t* type) {
    const HRSRC found = FindResourceW(module, name.c_str(), type);
    LoadedResource loaded(found ? LoadResource(module, found) : nullptr);
    const void* data = loaded ? LockResource(loaded.Get()) : nullptr;
    if (!data) throw EResNotFound(name);
    return {std::move(loaded), {static_cast<const std::byte*>(data), SizeofResource(module, found)}};
}

}  // namespace korventa
