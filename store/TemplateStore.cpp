/*
 * Looks a template up as a resource in the program's own image and keeps the loaded resource
 * together with a span over its bytes, which Bytes, Data and Size read; Write always throws
 * EStreamError.
 */
#include "store/TemplateStore.h"

#include <windows.h>

#include <utility>

#include "base/Exceptions.h"
#include "base/ResourceBytes.h"

namespace korventa {

TemplateImage::TemplateImage(std::wstring_view resourceName, std::wstring_view resourceType) {
    // The program's own image only: the null module.
    ResourceBytes found = FindResourceBytes(nullptr, std::wstring(resourceName), std::wstring(resourceType).c_str());
    loaded_ = std::move(found.loaded);
    bytes_ = found.bytes;
}

TemplateImage::~TemplateImage() = default;

void TemplateImage::Write(const void*, std::size_t) {
    throw EStreamError(kReadOnlyResourceStream);
}

}  // namespace korventa
