#include "store/TemplateStore.h"

#include <windows.h>

#include <utility>

#include "base/Exceptions.h"

namespace korventa {

TemplateImage::TemplateImage(std::wstring_view resourceName, std::wstring_view resourceType) {
    const std::wstring name(resourceName);
    const std::wstring type(resourceType);
    // A null module is the executable that started the process, and nothing else.
    HRSRC found = FindResourceW(nullptr, name.c_str(), type.c_str());
    LoadedResource loaded(found ? LoadResource(nullptr, found) : nullptr);
    const void* data = loaded ? LockResource(loaded.Get()) : nullptr;
    if (!data) throw EResNotFound(resourceName);
    loaded_ = std::move(loaded);
    bytes_ = {static_cast<const std::byte*>(data), SizeofResource(nullptr, found)};
}

TemplateImage::~TemplateImage() = default;

void TemplateImage::Write(const void*, std::size_t) {
    throw EStreamError(kReadOnlyResourceStream);
}

}  // namespace korventa
