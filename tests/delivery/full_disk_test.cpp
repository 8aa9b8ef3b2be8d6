// The open-document action on a really full disk: c:\Korventa is a small file system of its
// own (full_disk.sh mounts it and says so in KORVENTA_FULL_DISK), which the test fills to
// the last byte, while a scanner opens every file that appears there. Every click checks
// the message, that no half file is at the target, that nothing is left behind, and that
// the user's edit is untouched; once there is room again the click works.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "delivery/OpenDocument.h"
#include "tests/support/Processes.h"
#include "tests/support/ShellRequests.h"
#include "tests/support/WorkingFolder.h"

namespace korventa {
namespace {

using namespace test;

// Far above what the tests need and far below any real disk: anything bigger is not the
// file system the script mounted.
constexpr unsigned long long kLargestSmallDisk = 64ull << 20;

constexpr wchar_t kFileName[] = L"НР 1.01.xls";
constexpr wchar_t kResource[] = L"DOC1";
constexpr wchar_t kFillerName[] = L"filler.bin";

// Removes what is in the working folder; the folder itself is the mount point and stays.
bool EmptyWorkingFolder() {
    bool emptied = true;
    for (const auto& name : FolderListing()) emptied = RemoveTree(InWorkingFolder(name)) && emptied;
    return emptied;
}

// Writes one file until the disk takes no more, in ever smaller pieces down to one byte.
// The error of the last refused write.
DWORD FillTheDisk() {
    const FileHandle filler(CreateFileW(InWorkingFolder(kFillerName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!filler) return GetLastError();
    const std::vector<char> chunk(1 << 16, 'x');
    DWORD lastError = ERROR_SUCCESS;
    for (DWORD size = static_cast<DWORD>(chunk.size()); size >= 1; size /= 2) {
        DWORD written = 0;
        while (WriteFile(filler.Get(), chunk.data(), size, &written, nullptr) && written == size) {
        }
        lastError = GetLastError();
    }
    return lastError;
}

// A message of the action's, or none when it went through.
std::optional<std::wstring> Click(const std::wstring& path) {
    try {
        OpenDocument(kResource, path, nullptr);
    } catch (const Exception& e) {
        return e.Message();
    }
    return std::nullopt;
}

struct FullDisk {
    const char* name;
    Before before;
    int clicks;  // many where each makes a file the scanner could catch
};
void PrintTo(const FullDisk& fullDisk, std::ostream* out) { *out << fullDisk.name; }

class FullDiskTest : public testing::TestWithParam<FullDisk> {
protected:
    void SetUp() override {
        const char* mounted = std::getenv("KORVENTA_FULL_DISK");
        if (!mounted || std::string(mounted) != "mounted")
            GTEST_SKIP() << "no small disk mounted at c:\\Korventa (" << (mounted ? mounted : "run by full_disk.sh only")
                         << "): the full-disk clicks are not tested";
        ULARGE_INTEGER total{};
        ASSERT_TRUE(GetDiskFreeSpaceExW(L"c:\\Korventa\\", nullptr, &total, nullptr));
        ASSERT_LT(total.QuadPart, kLargestSmallDisk) << "c:\\Korventa is not the small disk full_disk.sh mounted";
        ASSERT_TRUE(EmptyWorkingFolder());
        ASSERT_TRUE(association_.Registered());
    }
    void TearDown() override { EXPECT_TRUE(EmptyWorkingFolder()); }

    const std::wstring path_ = InWorkingFolder(kFileName);
    ShellLog shell_;
    ScopedAssociation association_{HostPath(KORVENTA_SHELL_RECORDER)};
};

TEST_P(FullDiskTest, NoHalfFileNoLeftoverTheEditKeptAndTheRightMessage) {
    const Before before = GetParam().before;
    const Bytes edited = TextBytes("figures the accountant entered");
    const Bytes template_ = TemplateBytes(kResource);
    std::vector<std::wstring> listing{kFillerName};
    if (before != Before::Nothing) {
        ASSERT_TRUE(SaveUserEdit(path_, before == Before::UserEdit ? edited : template_));
        listing.push_back(kFileName);
    }
    ASSERT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), FillTheDisk()) << "the disk did not fill up as a real one does";
    ULARGE_INTEGER available{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"c:\\Korventa\\", &available, nullptr, nullptr));
    ASSERT_LT(available.QuadPart, template_.size()) << "the template still fits";

    std::size_t clicksThrough = 0;
    {
        Scanner scanner;
        ASSERT_TRUE(scanner.Watching());
        for (int click = 1; click <= GetParam().clicks; ++click) {
            SCOPED_TRACE(click);
            const std::optional<std::wstring> message = Click(path_);
            if (before == Before::TemplateCopy) {
                // The same bytes over themselves take no room: the click goes through.
                EXPECT_EQ(std::nullopt, message);
                ++clicksThrough;
            } else {
                EXPECT_EQ(std::optional<std::wstring>(L"Stream write error"), message);
            }
            ASSERT_EQ(Sorted(listing), FolderListing()) << "a file of the click was left, or the target went";
            if (before == Before::Nothing) continue;
            ASSERT_EQ(before == Before::UserEdit ? edited : template_, ReadWholeFile(path_).value_or(Bytes{}));
            if (before == Before::UserEdit) {
                ASSERT_EQ(LocalToFileTime(kSavedAt), LastWriteTime(path_)) << "the user's file was touched";
            }
        }
    }

    // Room again: the click works.
    ASSERT_TRUE(DeleteFileW(InWorkingFolder(kFillerName).c_str()));
    EXPECT_EQ(std::nullopt, Click(path_));
    ++clicksThrough;
    EXPECT_EQ(std::vector<std::wstring>(clicksThrough, ShellRequestFor(path_)), shell_.Requests(clicksThrough))
        << "the shell is asked after each click that went through, and only then";
    EXPECT_EQ(template_, ReadWholeFile(path_).value_or(Bytes{}));
    if (before == Before::UserEdit) {
        const std::wstring kept = L"НР 1.01 (" + std::wstring(kSavedAtStamp) + L").xls";
        EXPECT_EQ(edited, ReadWholeFile(InWorkingFolder(kept)).value_or(Bytes{}));
        EXPECT_EQ(Sorted({kFileName, kept}), FolderListing());
    } else {
        EXPECT_EQ(std::vector<std::wstring>{kFileName}, FolderListing());
    }
}

INSTANTIATE_TEST_SUITE_P(AtTheTarget, FullDiskTest,
                         testing::Values(FullDisk{"Nothing", Before::Nothing, 20},
                                         FullDisk{"UserEdit", Before::UserEdit, 20},
                                         FullDisk{"UnchangedCopy", Before::TemplateCopy, 3}),
                         [](const testing::TestParamInfo<FullDisk>& info) { return info.param.name; });

}  // namespace
}  // namespace korventa
