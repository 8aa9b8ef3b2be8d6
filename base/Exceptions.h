#pragma once
// The failures that reach the user. Every one carries the message the error display
// shows; the class tells the event loop whether to show it at all (EAbort is silent).
// The class names and their English messages are those of the component library the
// program's design grew up with; users and support know the messages by heart.

#include <string>
#include <string_view>
#include <utility>

namespace korventa {

class Exception {
public:
    explicit Exception(std::wstring message) : message_(std::move(message)) {}
    virtual ~Exception() = default;
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;

    const std::wstring& Message() const noexcept { return message_; }

private:
    std::wstring message_;
};

// Abandons the current event without a message.
class EAbort : public Exception {
public:
    EAbort() : Exception(L"Operation aborted") {}
};

// Reading or writing a file or a template failed.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// What a template image answers to a write.
inline constexpr wchar_t kReadOnlyResourceStream[] = L"Can't write to a read-only resource stream";

class EFilerError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class EFCreateError : public EStreamError {
public:
    // "Cannot create file c:\Korventa\НР 1.01.xls"
    explicit EFCreateError(const std::wstring& path) : EStreamError(L"Cannot create file " + path) {}
};

class EWriteError : public EFilerError {
public:
    EWriteError() : EFilerError(L"Stream write error") {}
};

// A resource the program carries (a template, the cover picture) is not in the executable.
class EResNotFound : public Exception {
public:
    explicit EResNotFound(std::wstring_view name)
        : Exception(L"Resource " + std::wstring(name) + L" not found") {}
};

// The system refused a window, a window class or a drawing object.
class EOutOfResources : public Exception {
public:
    enum class Refused { Resources, WindowClass, Window };
    explicit EOutOfResources(Refused refused = Refused::Resources) : Exception(MessageFor(refused)) {}

private:
    static const wchar_t* MessageFor(Refused refused) noexcept {
        switch (refused) {
        case Refused::WindowClass:
            return L"Error creating window class";
        case Refused::Window:
            return L"Error creating window";
        default:
            return L"Out of system resources";
        }
    }
};

// A picture that cannot be decoded.
class EInvalidGraphic : public Exception {
public:
    EInvalidGraphic() : Exception(L"Invalid graphic format") {}
};

}  // namespace korventa
