// The open-document action as a click runs it: real files in c:\Korventa, a real program
// holding a document open, and a real application registered for .xls and .doc that logs
// what the shell asked it to open. Every case checks the message, the bytes on disk, the
// files in the folder and whether the shell was asked.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "delivery/OpenDocument.h"
#include "delivery/OpenDocumentSteps.h"
#include "delivery/TemporaryFiles.h"
#include "delivery/EnsureWorkingFolder.h"
#include "store/TemplateStore.h"
#include "tests/support/Files.h"
#include "tests/support/Processes.h"
#include "tests/support/ShellRequests.h"
#include "tests/support/Windows.h"
#include "tests/support/WorkingFolder.h"
#include "base/Exceptions.h"

namespace korventa {
namespace {

using test::Before;
using test::Bytes;
using test::FileHolder;
using test::FolderListing;
using test::InWorkingFolder;
using test::kSavedAt;
using test::kSavedAtStamp;
using test::LastWriteTime;
using test::ShellLog;
using test::Sorted;
using test::ShellRequestFor;
using test::TemplateBytes;


// The message of the exception E that the call raised; a failure when it raised none or another.
template <class E, class Call>
std::wstring MessageOf(Call&& call) {
    // The call runs inside the try so that only its own exception is judged. E is caught first, so
    // an E that is also an Exception returns its message. Any other Exception records a failure
    // and returns an empty string, and the caller's EXPECT_EQ then fails too. Anything that is not
    // an Exception passes through to gtest.
    try {
        call();
    } catch (const E& e) {
        return e.Message();
    } catch (const Exception& e) {
        ADD_FAILURE() << "raised another exception: " << testing::PrintToString(e.Message());
        return {};
    }
    // Reached only when the call returned normally, which for these tests is itself a failure.
    ADD_FAILURE() << "raised nothing";
    return {};
}

// Every test starts from an empty working folder with the recorder registered as the application
// for the document types. shell_ collects what the shell asked that application to open, read back
// with Requests(n) for the number of requests expected.
class OpenDocumentTest : public testing::Test {
protected:
    void SetUp() override {
        // Removes whatever a previous test left, then creates the folder empty.
        ASSERT_TRUE(RemoveWorkingFolder());
        ASSERT_TRUE(CreateDirectoryW(kWorkingFolder, nullptr));  // as start-up leaves it
        // The association is set up only after the folder exists. It is held in an optional so
        // that a test can end it early, as NoApplicationForTheTypeIsNoFailure does.
        association_.emplace(test::HostPath(KORVENTA_SHELL_RECORDER));
        ASSERT_TRUE(association_->Registered());
    }
    void TearDown() override {
        // The registration is ended before the folder is removed.
        association_.reset();
        EXPECT_TRUE(RemoveWorkingFolder());
    }

    // The application the shell started runs in the working folder, which cannot be removed
    // until it has ended, as on Windows.
    static bool RemoveWorkingFolder() {
        // RemoveTree is retried through WaitUntil, because a single attempt fails while the
        // started application still runs in the folder. The result is what SetUp and TearDown
        // assert on.
        return test::WaitUntil([] { return test::RemoveTree(kWorkingFolder); });
    }

    // A file the user saved over the template, last written at kSavedAt.
    static void SaveUserEdit(const std::wstring& path, const Bytes& bytes) {
        // An ASSERT inside a void helper returns only from the helper, so a failed save is
        // reported but the calling test goes on.
        ASSERT_TRUE(test::SaveUserEdit(path, bytes));
    }

    ShellLog shell_;
    std::optional<test::ScopedAssociation> association_;
};

// Two .xls templates and one .doc template, with names that hold spaces, dots and a comma, must
// each land at exactly the path given.
TEST_F(OpenDocumentTest, WritesTheTemplateAndAsksTheShellForExactlyThatPath) {
    struct Delivery {
        const wchar_t* resourceName;
        const wchar_t* fileName;
    };
    const Delivery deliveries[] = {
        {L"DOC1", L"НР 1.01.xls"},
        {L"DOC40", L"НР 1.46.11, 100.12.xls"},
        {L"DOC75", L"Приказ об учетной политике.doc"},
    };
    std::vector<std::wstring> names, requests;
    for (const auto& delivery : deliveries) {
        const std::wstring path = InWorkingFolder(delivery.fileName);
        OpenDocument(delivery.resourceName, path, nullptr);
        // value_or turns an unreadable or missing file into empty bytes, so the comparison fails
        // instead of throwing.
        EXPECT_EQ(TemplateBytes(delivery.resourceName), test::ReadWholeFile(path).value_or(Bytes{})) << path;
        names.push_back(delivery.fileName);
        requests.push_back(ShellRequestFor(path));
    }
    // The listing must equal the sorted names alone, so no temporary or kept file may remain after
    // a plain first click.
    EXPECT_EQ(Sorted(names), FolderListing());
    // The requests run asynchronously, so their order is not fixed.
    EXPECT_EQ(Sorted(requests), Sorted(shell_.Requests(requests.size())));
}

// Korventa is often started from Downloads, where a web page can leave a DLL: the
// application the shell starts must not inherit that folder as its current one.
TEST_F(OpenDocumentTest, TheApplicationStartsInTheWorkingFolderNotInTheProgramsCurrentOne) {
    // A separate temporary folder stands in as the program's current folder for the length of one
    // click.
    wchar_t temporary[MAX_PATH];
    ASSERT_NE(0u, GetTempPathW(MAX_PATH, temporary));
    const std::wstring downloads = std::wstring(temporary) + L"Korventa-test-Downloads";
    // The result is not checked, so an existing folder of that name is simply used.
    CreateDirectoryW(downloads.c_str(), nullptr);
    wchar_t previous[MAX_PATH];
    ASSERT_NE(0u, GetCurrentDirectoryW(MAX_PATH, previous));
    ASSERT_TRUE(SetCurrentDirectoryW(downloads.c_str()));

    const std::wstring path = InWorkingFolder(L"НР 1.01.xls");
    OpenDocument(L"DOC1", path, nullptr);
    const std::vector<std::wstring> requests = shell_.Requests(1);

    // Restores the previous current folder so that TearDown and later tests are unaffected.
    SetCurrentDirectoryW(previous);
    RemoveDirectoryW(downloads.c_str());
    // The second tab-separated field is the folder the application started in. It must be the
    // working folder, not the folder made current above.
    EXPECT_EQ(std::vector<std::wstring>{L"9\t" + std::wstring(kWorkingFolder) + L"\t" + path}, requests);
}

// The first click writes the template. Each later click finds a user edit, keeps it under the
// edit's save time and writes the template again. Both edits carry the same save time, so the
// second kept name gets a " (2)" suffix.
TEST_F(OpenDocumentTest, KeepsAFileTheUserChangedUnderTheTimeItWasLastSaved) {
    const std::wstring path = InWorkingFolder(L"НР 1.01.xls");
    const std::wstring kept = InWorkingFolder(L"НР 1.01 (" + std::wstring(kSavedAtStamp) + L").xls");
    const std::wstring keptAgain = InWorkingFolder(L"НР 1.01 (" + std::wstring(kSavedAtStamp) + L") (2).xls");
    const Bytes firstEdit = test::TextBytes("the accountant's first figures");
    const Bytes secondEdit = test::TextBytes("the accountant's second figures, saved at the same second");

    OpenDocument(L"DOC1", path, nullptr);
    SaveUserEdit(path, firstEdit);
    OpenDocument(L"DOC1", path, nullptr);
    SaveUserEdit(path, secondEdit);
    OpenDocument(L"DOC1", path, nullptr);

    EXPECT_EQ(TemplateBytes(L"DOC1"), test::ReadWholeFile(path).value_or(Bytes{}));
    EXPECT_EQ(firstEdit, test::ReadWholeFile(kept).value_or(Bytes{}));
    EXPECT_EQ(secondEdit, test::ReadWholeFile(keptAgain).value_or(Bytes{}));
    // The kept copy still carries the user's save time, not the time of the click.
    EXPECT_EQ(test::LocalToFileTime(kSavedAt), LastWriteTime(kept));
    EXPECT_EQ(Sorted({L"НР 1.01.xls", L"НР 1.01 (2025-03-14 09-26-53).xls", L"НР 1.01 (2025-03-14 09-26-53) (2).xls"}),
              FolderListing());
    // All three clicks ask the shell for the same target path.
    EXPECT_EQ(std::vector<std::wstring>(3, ShellRequestFor(path)), shell_.Requests(3));
}

// The file's time is set back to kSavedAt, so a later time afterwards proves that the second click
// wrote the file again instead of leaving it.
TEST_F(OpenDocumentTest, RewritesAFileEqualToTheTemplateWithoutKeepingACopy) {
    const std::wstring path = InWorkingFolder(L"НР 1.46.11, 100.12.xls");
    OpenDocument(L"DOC40", path, nullptr);
    ASSERT_TRUE(test::SetLastWriteLocalTime(path, kSavedAt));

    OpenDocument(L"DOC40", path, nullptr);

    EXPECT_EQ(TemplateBytes(L"DOC40"), test::ReadWholeFile(path).value_or(Bytes{}));
    EXPECT_GT(LastWriteTime(path), test::LocalToFileTime(kSavedAt)) << "the file was not written again";
    // No kept copy appears, because the old file held nothing but the template.
    EXPECT_EQ(Sorted({L"НР 1.46.11, 100.12.xls"}), FolderListing());
    EXPECT_EQ(std::vector<std::wstring>(2, ShellRequestFor(path)), shell_.Requests(2));
}

// A target Windows refuses to create over, or one that another program holds open.
struct Refusal {
    const char* name;
    // An attribute of 0 selects the open-file case instead of an attribute.
    DWORD attribute;  // 0: held open with no sharing by another process
};
// Lets gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class RefusedTargetTest : public OpenDocumentTest, public testing::WithParamInterface<Refusal> {};

// Each refusal must leave the user's edit, its time and its attributes as they were, ask the shell
// nothing, and leave the next click free to work.
TEST_P(RefusedTargetTest, LeavesTheFileUntouchedAndTheNextClickWorks) {
    const std::wstring path = InWorkingFolder(L"НР 1.01.xls");
    const Bytes edited = test::TextBytes("figures the accountant entered");
    SaveUserEdit(path, edited);
    const DWORD attributes = GetParam().attribute;
    {
        std::optional<FileHolder> holder;
        // The ASSERT_EQ stops the case when the file system drops the attribute, so the case
        // cannot pass without the refusal it means to test.
        if (attributes != 0) {
            ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes));
            ASSERT_EQ(attributes, GetFileAttributesW(path.c_str()) & attributes) << "the file system keeps no such attribute";
        } else {
            // The holder lives in the inner scope, so the file is released at the closing brace,
            // before the contents are read and before the next click.
            holder.emplace(path);
            ASSERT_TRUE(holder->Holding());
        }
        // Snapshot of the attributes, so the check afterwards shows that the failed click did not
        // clear or change them.
        const DWORD before = GetFileAttributesW(path.c_str());

        EXPECT_EQ(L"Cannot create file " + path, MessageOf<EFCreateError>([&] { OpenDocument(L"DOC1", path, nullptr); }));

        EXPECT_EQ(before, GetFileAttributesW(path.c_str()));
    }
    // The attribute is cleared here. Otherwise the next click would be refused again, and TearDown
    // could not remove the file.
    if (attributes != 0) {
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    }
    EXPECT_EQ(edited, test::ReadWholeFile(path).value_or(Bytes{}));
    // An unchanged time shows that the file was never opened for writing.
    EXPECT_EQ(test::LocalToFileTime(kSavedAt), LastWriteTime(path));
    EXPECT_EQ(Sorted({L"НР 1.01.xls"}), FolderListing());
    EXPECT_TRUE(shell_.Requests(0).empty());

    OpenDocument(L"DOC1", path, nullptr);
    EXPECT_EQ(TemplateBytes(L"DOC1"), test::ReadWholeFile(path).value_or(Bytes{}));
    // The working click finds the user's edit, which differs from the template, so it keeps the
    // edit under its save time.
    EXPECT_EQ(Sorted({L"НР 1.01.xls", L"НР 1.01 (2025-03-14 09-26-53).xls"}), FolderListing());
    EXPECT_EQ(std::vector<std::wstring>{ShellRequestFor(path)}, shell_.Requests(1));
}

// The lambda names each instance by its name field, so these names must be valid gtest names.
INSTANTIATE_TEST_SUITE_P(Refusals, RefusedTargetTest,
                         testing::Values(Refusal{"ReadOnly", FILE_ATTRIBUTE_READONLY},
                                         Refusal{"Hidden", FILE_ATTRIBUTE_HIDDEN},
                                         Refusal{"System", FILE_ATTRIBUTE_SYSTEM},
                                         Refusal{"OpenInAnotherProgram", 0}),
                         [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// A plain file occupies the working folder's own path, so no file can be created inside it. Each
// click fails, and the file stays as it is until it is removed.
TEST_F(OpenDocumentTest, AFileNamedLikeTheWorkingFolderFailsEveryClickUntilItIsGone) {
    ASSERT_TRUE(RemoveWorkingFolder());
    const Bytes inTheWay = test::TextBytes("a file, not a folder");
    ASSERT_TRUE(test::WriteWholeFile(kWorkingFolder, inTheWay));
    const std::wstring path = InWorkingFolder(L"НР 1.01.xls");

    // A second click shows that the first failure changed nothing: the second click must fail in
    // the same way and still leave the file alone.
    for (int click = 0; click < 2; ++click)
        EXPECT_EQ(L"Cannot create file " + path, MessageOf<EFCreateError>([&] { OpenDocument(L"DOC1", path, nullptr); }));

    EXPECT_EQ(inTheWay, test::ReadWholeFile(kWorkingFolder).value_or(Bytes{}));
    EXPECT_TRUE(shell_.Requests(0).empty());

    // Once the file is gone, the same click brings the folder back and writes the template.
    ASSERT_TRUE(RemoveWorkingFolder());
    OpenDocument(L"DOC1", path, nullptr);
    EXPECT_EQ(TemplateBytes(L"DOC1"), test::ReadWholeFile(path).value_or(Bytes{}));
    EXPECT_EQ(std::vector<std::wstring>{ShellRequestFor(path)}, shell_.Requests(1));
}

// The folder is removed between two clicks. The second click must recreate it and leave only the
// template.
TEST_F(OpenDocumentTest, AWorkingFolderDeletedWhileRunningComesBackAtTheNextClick) {
    const std::wstring path = InWorkingFolder(L"Приказ об учетной политике.doc");
    OpenDocument(L"DOC75", path, nullptr);
    // RemoveWorkingFolder waits until the application started by the first click has released the
    // folder.
    ASSERT_TRUE(RemoveWorkingFolder());

    OpenDocument(L"DOC75", path, nullptr);

    EXPECT_EQ(TemplateBytes(L"DOC75"), test::ReadWholeFile(path).value_or(Bytes{}));
    EXPECT_EQ(Sorted({L"Приказ об учетной политике.doc"}), FolderListing());
    EXPECT_EQ(std::vector<std::wstring>(2, ShellRequestFor(path)), shell_.Requests(2));
}

// The folder is removed first, to show that the click creates it before it looks up the template.
TEST_F(OpenDocumentTest, AMissingTemplateWritesNothingButTheFolderIsCreated) {
    ASSERT_TRUE(RemoveWorkingFolder());
    const std::wstring path = InWorkingFolder(L"НР 9.99.xls");

    EXPECT_EQ(L"Resource DOC999 not found",
              MessageOf<EResNotFound>([&] { OpenDocument(L"DOC999", path, nullptr); }));

    // INVALID_FILE_ATTRIBUTES is checked first because it has every bit set, the directory bit
    // included, so a missing folder would otherwise pass the next check.
    const DWORD folder = GetFileAttributesW(kWorkingFolder);
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, folder);
    EXPECT_TRUE(folder & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(FolderListing().empty());
    EXPECT_TRUE(shell_.Requests(0).empty());

    // The failed click leaves the path usable: a click with a real template works at once.
    OpenDocument(L"DOC1", path, nullptr);
    EXPECT_EQ(std::vector<std::wstring>{ShellRequestFor(path)}, shell_.Requests(1));
}

// Write requests as the action makes them, passed on to WriteFile.
struct WriteRequest {
    const void* data;
    DWORD size;
};
// Global because RecordedWrite is a plain function with no state. Each test that uses it clears it
// first.
std::vector<WriteRequest> writeRequests;

// Records the request and still performs it, so the click goes on as normal.
BOOL RecordedWrite(HANDLE file, const void* data, DWORD size, DWORD* written) {
    writeRequests.push_back({data, size});
    return WriteFile(file, data, size, written, nullptr);
}

// A single request whose pointer equals the store image's data shows that the bytes are passed
// straight from the store and not first copied into a buffer. The test expects a new TemplateImage
// of the same resource to expose the same address.
TEST_F(OpenDocumentTest, WritesTheWholeTemplateInOneRequestStraightFromTheStore) {
    writeRequests.clear();
    const std::wstring path = InWorkingFolder(L"НР 1.01.xls");
    detail::OpenDocumentWith(L"DOC1", path, nullptr, RecordedWrite);

    const TemplateImage image(L"DOC1");
    ASSERT_EQ(1u, writeRequests.size());
    EXPECT_EQ(image.Data(), writeRequests[0].data);
    EXPECT_EQ(image.Size(), writeRequests[0].size);
    EXPECT_EQ(std::vector<std::wstring>{ShellRequestFor(path)}, shell_.Requests(1));
}

// A zero-size template must produce an existing, empty file without any call to the write
// function.
TEST_F(OpenDocumentTest, AnEmptyTemplateMakesAnEmptyFileWithoutAWriteRequest) {
    writeRequests.clear();
    const std::wstring path = InWorkingFolder(L"Пустой.xls");
    detail::OpenDocumentWith(L"EMPTY", path, nullptr, RecordedWrite);

    EXPECT_TRUE(writeRequests.empty());
    const auto written = test::ReadWholeFile(path);
    // Asserting that the read succeeded tells a missing file apart from an empty one, which
    // value_or would hide.
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->empty());
    EXPECT_EQ(Sorted({L"Пустой.xls"}), FolderListing());
    EXPECT_EQ(std::vector<std::wstring>{ShellRequestFor(path)}, shell_.Requests(1));
}

// Writes the first half, then reports the short count (a full disk) or a failure.
BOOL WriteHalf(HANDLE file, const void* data, DWORD size, DWORD* written) {
    return WriteFile(file, data, size / 2, written, nullptr);
}
// Half of the bytes reach the file, then failure is reported whatever WriteFile returned.
BOOL WriteHalfThenFail(HANDLE file, const void* data, DWORD size, DWORD* written) {
    WriteFile(file, data, size / 2, written, nullptr);
    return FALSE;
}

// A write that breaks, and what stood at the target before the click.
struct FailedWrite {
    const char* name;
    detail::WriteRequest write;
    Before before;
};
void PrintTo(const FailedWrite& failure, std::ostream* out) { *out << failure.name; }

class BrokenWriteTest : public OpenDocumentTest, public testing::WithParamInterface<FailedWrite> {};

// Every broken write must raise the write error, leave the old target as it was, remove the
// temporary file and ask the shell nothing.
TEST_P(BrokenWriteTest, LeavesTheOldFileAndNoTemporaryFile) {
    const std::wstring path = InWorkingFolder(L"НР 1.01.xls");
    // A template copy is also saved with SaveUserEdit, so every existing target starts with the
    // kSavedAt time. Only the user's edit has its time checked afterwards.
    const Bytes before = GetParam().before == Before::UserEdit ? test::TextBytes("figures the accountant entered")
                                                               : TemplateBytes(L"DOC1");
    // With Nothing, no target exists before the click.
    if (GetParam().before != Before::Nothing) SaveUserEdit(path, before);

    EXPECT_EQ(L"Stream write error",
              MessageOf<EWriteError>([&] { detail::OpenDocumentWith(L"DOC1", path, nullptr, GetParam().write); }));

    if (GetParam().before != Before::Nothing) {
        EXPECT_EQ(before, test::ReadWholeFile(path).value_or(Bytes{}));
        if (GetParam().before == Before::UserEdit) {
            EXPECT_EQ(test::LocalToFileTime(kSavedAt), LastWriteTime(path)) << "the user's file was not touched";
        }
        // The target alone is listed, so the temporary file the click wrote into was removed.
        EXPECT_EQ(Sorted({L"НР 1.01.xls"}), FolderListing());
    } else {
        EXPECT_TRUE(FolderListing().empty());
    }
    EXPECT_TRUE(shell_.Requests(0).empty());

    // Nothing the failed click did may block a normal click afterwards.
    OpenDocument(L"DOC1", path, nullptr);
    EXPECT_EQ(TemplateBytes(L"DOC1"), test::ReadWholeFile(path).value_or(Bytes{}));
    EXPECT_EQ(std::vector<std::wstring>{ShellRequestFor(path)}, shell_.Requests(1));
}

INSTANTIATE_TEST_SUITE_P(PartWay, BrokenWriteTest,
                         testing::Values(FailedWrite{"ShortOverUserFile", WriteHalf, Before::UserEdit},
                                         FailedWrite{"FailedOverUserFile", WriteHalfThenFail, Before::UserEdit},
                                         FailedWrite{"ShortOverTemplateCopy", WriteHalf, Before::TemplateCopy},
                                         FailedWrite{"FailedOverTemplateCopy", WriteHalfThenFail, Before::TemplateCopy},
                                         FailedWrite{"ShortIntoEmptyFolder", WriteHalf, Before::Nothing},
                                         FailedWrite{"FailedIntoEmptyFolder", WriteHalfThenFail, Before::Nothing}),
                         [](const testing::TestParamInfo<FailedWrite>& info) { return info.param.name; });

// Writes all of the template, then reports a failure: the new file is complete but the
// click fails all the same.
BOOL WriteAllThenFail(HANDLE file, const void* data, DWORD size, DWORD* written) {
    WriteFile(file, data, size, written, nullptr);
    return FALSE;
}

// A failing click while an indexer or antivirus opens every new file the moment it can.
class ScannedFailureTest : public OpenDocumentTest, public testing::WithParamInterface<FailedWrite> {};

// Twenty clicks give the scanner many chances to open a temporary file while it exists. Every
// failed click must still leave the folder exactly as before.
TEST_P(ScannedFailureTest, LeavesNothingBehindForTheScannerToKeep) {
    constexpr int kClicks = 20;
    const std::wstring path = InWorkingFolder(L"НР 1.01.xls");
    const Bytes edited = test::TextBytes("figures the accountant entered");
    const bool hasEdit = GetParam().before == Before::UserEdit;
    if (hasEdit) SaveUserEdit(path, edited);
    // Expected listing after each failed click: the user's file, or nothing.
    const std::vector<std::wstring> listing = hasEdit ? std::vector<std::wstring>{L"НР 1.01.xls"}
                                                      : std::vector<std::wstring>{};
    test::Scanner scanner;
    ASSERT_TRUE(scanner.Watching());

    for (int click = 1; click <= kClicks; ++click) {
        // Adds the click number to any failure inside this iteration.
        SCOPED_TRACE(click);
        EXPECT_EQ(L"Stream write error",
                  MessageOf<EWriteError>([&] { detail::OpenDocumentWith(L"DOC1", path, nullptr, GetParam().write); }));
        // ASSERT stops at the first click that leaves something, so leftovers do not pile up
        // through later clicks.
        ASSERT_EQ(listing, FolderListing()) << "a file of the failed click was left";
        if (hasEdit) {
            ASSERT_EQ(edited, test::ReadWholeFile(path).value_or(Bytes{}));
            ASSERT_EQ(test::LocalToFileTime(kSavedAt), LastWriteTime(path));
        }
    }

    // The scanner was at work: it takes the new file a working click leaves, the template
    // or, where the target's name stays taken, the kept edit.
    OpenDocument(L"DOC1", path, nullptr);
    // Waiting until the new file is held by another process shows that the scanner was live during
    // the failed clicks.
    const std::wstring appeared = hasEdit ? InWorkingFolder(L"НР 1.01 (" + std::wstring(kSavedAtStamp) + L").xls") : path;
    EXPECT_TRUE(test::WaitUntilHeldByAnother(appeared)) << "the scanner never opened the new file";
    // An empty result counts as zero files opened.
    EXPECT_GE(scanner.FilesOpened().value_or(0), 1u);
    EXPECT_EQ(TemplateBytes(L"DOC1"), test::ReadWholeFile(path).value_or(Bytes{}));
    EXPECT_EQ(std::vector<std::wstring>{ShellRequestFor(path)}, shell_.Requests(1)) << "only the working click asks";
}

INSTANTIATE_TEST_SUITE_P(
    WhileScanning, ScannedFailureTest,
    testing::Values(FailedWrite{"ShortIntoEmptyFolder", WriteHalf, Before::Nothing},
                    FailedWrite{"FailedIntoEmptyFolder", WriteHalfThenFail, Before::Nothing},
                    FailedWrite{"CompleteButFailedIntoEmptyFolder", WriteAllThenFail, Before::Nothing},
                    FailedWrite{"ShortOverUserFile", WriteHalf, Before::UserEdit},
                    FailedWrite{"FailedOverUserFile", WriteHalfThenFail, Before::UserEdit},
                    FailedWrite{"CompleteButFailedOverUserFile", WriteAllThenFail, Before::UserEdit}),
    [](const testing::TestParamInfo<FailedWrite>& info) { return info.param.name; });

// Another instance of the program puts its copy at the target while this click writes.
const std::wstring kRacedTarget = InWorkingFolder(L"НР 1.01.xls");
// At namespace scope so that the plain write function below can reach it.
const Bytes kOtherInstancesCopy = test::TextBytes("the other instance's copy, placed first");
// Places the other copy at the target while the click is writing its temporary file, then lets the
// click's own write succeed. The click can fail only when it tries to put its file at the target.
BOOL WriteWhileAnotherInstancePlacesItsCopy(HANDLE file, const void* data, DWORD size, DWORD* written) {
    test::WriteWholeFile(kRacedTarget, kOtherInstancesCopy);
    return WriteFile(file, data, size, written, nullptr);
}

// Five rounds with a scanner running. Each must end with the other instance's copy kept and no
// temporary file of the click left.
TEST_F(OpenDocumentTest, AClickThatLosesTheTargetToAnotherInstanceReplacesNothingAndLeavesNothing) {
    test::Scanner scanner;
    ASSERT_TRUE(scanner.Watching());
    for (int click = 1; click <= 5; ++click) {
        SCOPED_TRACE(click);
        // The scanner may still hold the previous round's copy, so deletion waits until the file
        // is free.
        ASSERT_TRUE(test::DeleteWhenFree(kRacedTarget)) << "the scanner kept the other copy";

        EXPECT_EQ(L"Cannot create file " + kRacedTarget, MessageOf<EFCreateError>([&] {
                      detail::OpenDocumentWith(L"DOC1", kRacedTarget, nullptr, WriteWhileAnotherInstancePlacesItsCopy);
                  }));

        // The copy that got there first survives: the click never replaces a target that appeared
        // after the click began.
        EXPECT_EQ(kOtherInstancesCopy, test::ReadWholeFile(kRacedTarget).value_or(Bytes{}));
        EXPECT_EQ(Sorted({L"НР 1.01.xls"}), FolderListing());
    }
    // None of the failed clicks asked the shell for anything.
    EXPECT_TRUE(shell_.Requests(0).empty());
}

// What interrupted clicks leave: each target's temporary file, named after it, holding the
// start of the target's template.
struct Leftover {
    // Target name, its template resource, and the first temporary name of that target.
    const wchar_t* target;
    const wchar_t* resource;
    const wchar_t* temporary;
};
// Used below as a zero-byte leftover, which still counts as a start of its template.
const Leftover kEmptyLeftover{L"НР 1.01.xls", L"DOC1", L"~Korventa-НР 1.01.xls.tmp"};
const Leftover kPartialLeftover{L"НР 1.02.1.xls", L"DOC2", L"~Korventa-НР 1.02.1.xls.tmp"};
const Leftover kWholeLeftover{L"Приказ об учетной политике.doc", L"DOC75",
                              L"~Korventa-Приказ об учетной политике.doc.tmp"};
// Used below as a leftover that another instance holds open during removal.
const Leftover kHeldLeftover{L"НР 1.03.xls", L"DOC3", L"~Korventa-НР 1.03.xls.tmp"};
// A folder where a target's temporary file would be: not the program's, left alone.
const Leftover kFolderInTheWay{L"НР 1.04.xls", L"DOC4", L"~Korventa-НР 1.04.xls.tmp"};

// The name of a path without its folder.
std::wstring SplitPathName(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

// The first bytes of a template, as a click killed during its write leaves them.
Bytes StartOf(const wchar_t* resource, std::size_t size = 4096) {
    Bytes bytes = TemplateBytes(resource);
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

// Names that are not the program's, however close: never removed, renamed or changed.
const wchar_t* const kBystanders[] = {
    L"~Korventa-notes.tmp", L"~Korventa-НР 1.01.xls", L"~Korventa-НР 9.99.xls.tmp", L"Korventa-НР 1.01.xls.tmp",
    L"~kvA1B2.tmp",         L"~$НР 1.01.xls",
};

// What start-up does for every button before the first click.
TEST_F(OpenDocumentTest, RemovingLeftoversTakesWhatInterruptedClicksLeftAndNothingElse) {
    // The same bytes fill the held leftover and the file inside the folder in the way, so each can
    // be checked as unchanged.
    const Bytes partial = StartOf(kHeldLeftover.resource);
    ASSERT_TRUE(test::WriteWholeFile(InWorkingFolder(kEmptyLeftover.temporary), {}));
    ASSERT_TRUE(test::WriteWholeFile(InWorkingFolder(kPartialLeftover.temporary), StartOf(kPartialLeftover.resource)));
    // A complete template under the temporary name is also a leftover and must go.
    ASSERT_TRUE(test::WriteWholeFile(InWorkingFolder(kWholeLeftover.temporary), TemplateBytes(kWholeLeftover.resource)));
    ASSERT_TRUE(test::WriteWholeFile(InWorkingFolder(kHeldLeftover.temporary), partial));
    std::vector<std::wstring> bystanders;
    for (const wchar_t* name : kBystanders) {
        // Bystanders are saved with SaveUserEdit so that their times can be checked against
        // kSavedAt at the end.
        SaveUserEdit(InWorkingFolder(name), test::TextBytes("someone else's file"));
        bystanders.push_back(name);
    }
    const std::wstring folder = InWorkingFolder(kFolderInTheWay.temporary);
    // A folder under a temporary name, with a file inside it, must survive, and so must what it
    // holds.
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(test::WriteWholeFile(folder + L"\\inside.tmp", partial));
    bystanders.push_back(kFolderInTheWay.temporary);
    // One call per target and resource pair, as start-up makes them.
    const auto removeEveryLeftover = [] {
        for (const Leftover& each : {kEmptyLeftover, kPartialLeftover, kWholeLeftover, kHeldLeftover, kFolderInTheWay})
            RemoveLeftoverTemporaryOf(InWorkingFolder(each.target), each.resource);
    };
    {
        // Held for the first pass only, so that pass must skip this file. It is released at the
        // closing brace.
        FileHolder otherInstance(InWorkingFolder(kHeldLeftover.temporary));  // a click of another instance in progress
        ASSERT_TRUE(otherInstance.Holding());

        removeEveryLeftover();
    }
    auto expected = bystanders;
    // The held leftover survives the first pass alongside the bystanders.
    expected.push_back(kHeldLeftover.temporary);
    EXPECT_EQ(Sorted(expected), FolderListing()) << "a file held by another click was removed";
    EXPECT_EQ(partial, test::ReadWholeFile(InWorkingFolder(kHeldLeftover.temporary)).value_or(Bytes{}));

    // The same pass now removes the file, since it is no longer held.
    removeEveryLeftover();  // nobody holds it any more

    EXPECT_EQ(Sorted(bystanders), FolderListing());
    for (const wchar_t* name : kBystanders) {
        EXPECT_EQ(test::TextBytes("someone else's file"), test::ReadWholeFile(InWorkingFolder(name)).value_or(Bytes{}))
            << testing::PrintToString(std::wstring(name));
        EXPECT_EQ(test::LocalToFileTime(kSavedAt), LastWriteTime(InWorkingFolder(name)))
            << testing::PrintToString(std::wstring(name));
    }
    // The file inside the folder shows that removal did not reach into it.
    EXPECT_EQ(partial, test::ReadWholeFile(folder + L"\\inside.tmp").value_or(Bytes{}));
}

// Without any start-up pass, the click itself clears its target's leftover before leaving only the
// written target.
TEST_F(OpenDocumentTest, AClickRemovesTheLeftoverOfItsOwnInterruptedClick) {
    const std::wstring path = InWorkingFolder(kPartialLeftover.target);
    ASSERT_TRUE(test::WriteWholeFile(InWorkingFolder(kPartialLeftover.temporary), StartOf(kPartialLeftover.resource)));

    OpenDocument(kPartialLeftover.resource, path, nullptr);

    EXPECT_EQ(TemplateBytes(kPartialLeftover.resource), test::ReadWholeFile(path).value_or(Bytes{}));
    EXPECT_EQ(Sorted({kPartialLeftover.target}), FolderListing());
    EXPECT_EQ(std::vector<std::wstring>{ShellRequestFor(path)}, shell_.Requests(1));
}

// Leftovers under later temporary names, with earlier ones free: clicks that ran while the
// earlier names were held left them there. Start-up and a click remove every one.
struct LaterLeftovers {
    const char* name;
    // Each number n is passed to TemporaryPathOf as the name's position.
    std::vector<int> numbers;  // of the temporary names holding a leftover
};
void PrintTo(const LaterLeftovers& leftovers, std::ostream* out) { *out << leftovers.name; }

class LaterLeftoversTest : public OpenDocumentTest, public testing::WithParamInterface<LaterLeftovers> {
protected:
    // Leftover n holds the first 1000 × n bytes of the template; for n = 3 that is 3000 bytes, or
    // the whole template if it is shorter. The ASSERT_EQ shows that each leftover got its own name
    // and nothing else is in the folder.
    void LeaveLeftovers() {
        for (int n : GetParam().numbers)
            ASSERT_TRUE(test::WriteWholeFile(TemporaryPathOf(path_, n), StartOf(L"DOC2", 1000u * n)));
        ASSERT_EQ(GetParam().numbers.size(), FolderListing().size());
    }
    // The path of the target whose leftovers are laid down.
    const std::wstring path_ = InWorkingFolder(kPartialLeftover.target);
};

// A click must remove leftovers under later names even when the names before them are free.
TEST_P(LaterLeftoversTest, AreAllRemovedByAClick) {
    LeaveLeftovers();
    OpenDocument(kPartialLeftover.resource, path_, nullptr);
    EXPECT_EQ(TemplateBytes(kPartialLeftover.resource), test::ReadWholeFile(path_).value_or(Bytes{}));
    EXPECT_EQ(Sorted({kPartialLeftover.target}), FolderListing());
    EXPECT_EQ(std::vector<std::wstring>{ShellRequestFor(path_)}, shell_.Requests(1));
}

// Start-up removal must not stop at the first free name.
TEST_P(LaterLeftoversTest, AreAllRemovedAtStartUp) {
    LeaveLeftovers();
    RemoveLeftoverTemporaryOf(path_, kPartialLeftover.resource);
    EXPECT_TRUE(FolderListing().empty());
}

// Number 10 also marks the last name: with names 1 to 10 taken, a click fails.
INSTANTIATE_TEST_SUITE_P(FirstNamesFree, LaterLeftoversTest,
                         testing::Values(LaterLeftovers{"Second", {2}}, LaterLeftovers{"ThirdAndLast", {3, 10}},
                                         LaterLeftovers{"FirstAndFifth", {1, 5}}),
                         [](const testing::TestParamInfo<LaterLeftovers>& info) { return info.param.name; });

// Another program has the first temporary name open (another instance's click, an editor, a
// scanner): the click goes on to the next name and writes its file, leaving that one alone.
TEST_F(OpenDocumentTest, AClickGoesOnPastATemporaryNameAnotherProgramHolds) {
    const std::wstring path = InWorkingFolder(kHeldLeftover.target);
    const Bytes partial = test::TextBytes("half of what the other instance writes");
    // The file is written before it is held, so the holder opens a file that already exists.
    ASSERT_TRUE(test::WriteWholeFile(InWorkingFolder(kHeldLeftover.temporary), partial));
    {
        FileHolder otherInstance(InWorkingFolder(kHeldLeftover.temporary));
        ASSERT_TRUE(otherInstance.Holding());

        // Being unable to use the first name must not fail the click.
        EXPECT_NO_THROW(OpenDocument(kHeldLeftover.resource, path, nullptr));
    }
    EXPECT_EQ(TemplateBytes(kHeldLeftover.resource), test::ReadWholeFile(path).value_or(Bytes{}));
    // The held file was neither removed nor written to.
    EXPECT_EQ(partial, test::ReadWholeFile(InWorkingFolder(kHeldLeftover.temporary)).value_or(Bytes{}));
    EXPECT_EQ(Sorted({kHeldLeftover.target, kHeldLeftover.temporary}), FolderListing());
    EXPECT_EQ(std::vector<std::wstring>{ShellRequestFor(path)}, shell_.Requests(1));
}

// With every temporary name held or taken the click has nowhere to write: it fails with the
// message for a file that cannot be created, touching nothing and asking the shell nothing.
TEST_F(OpenDocumentTest, AClickWithEveryTemporaryNameHeldOrTakenSaysItCannotCreateTheFile) {
    const std::wstring path = InWorkingFolder(kHeldLeftover.target);
    const Bytes edited = test::TextBytes("figures the accountant entered");
    SaveUserEdit(path, edited);
    // Name 1 is an empty file, and it is held below. Names 2 to 10 are taken by folders.
    ASSERT_TRUE(test::WriteWholeFile(TemporaryPathOf(path, 1), {}));
    std::vector<std::wstring> expected{kHeldLeftover.target, SplitPathName(TemporaryPathOf(path, 1))};
    for (int n = 2; n <= 10; ++n) {
        ASSERT_TRUE(CreateDirectoryW(TemporaryPathOf(path, n).c_str(), nullptr));
        expected.push_back(SplitPathName(TemporaryPathOf(path, n)));
    }
    {
        // Holding name 1 stops the click from removing it as a leftover and from writing into it.
        FileHolder otherProgram(TemporaryPathOf(path, 1));
        ASSERT_TRUE(otherProgram.Holding());

        // The message names the target, not any temporary name.
        EXPECT_EQ(L"Cannot create file " + path,
                  MessageOf<EFCreateError>([&] { OpenDocument(kHeldLeftover.resource, path, nullptr); }));
    }
    EXPECT_EQ(Sorted(expected), FolderListing());
    EXPECT_EQ(edited, test::ReadWholeFile(path).value_or(Bytes{}));
    EXPECT_EQ(test::LocalToFileTime(kSavedAt), LastWriteTime(path));
    EXPECT_TRUE(shell_.Requests(0).empty());
}

// Under a temporary name, what an interrupted click cannot have left: a user's own file of
// that name and look-alikes of a leftover. Start-up and a click leave each exactly as it was,
// and the click writes its file all the same.
struct NotALeftover {
    const char* what;
    // A function, so that each case builds its bytes when the test runs and not during static
    // initialization.
    Bytes (*bytes)();  // under the temporary name of НР 1.01.xls, whose template is DOC1
};
// Lets gtest print each case by its description.
void PrintTo(const NotALeftover& notALeftover, std::ostream* out) { *out << notALeftover.what; }

const NotALeftover kNotLeftovers[] = {
    {"a user's own notes", [] { return test::TextBytes("notes of the accountant"); }},
    {"the template and more",
     [] {
         // One byte longer than the template, so the bytes are no start of it.
         Bytes bytes = TemplateBytes(L"DOC1");
         bytes.push_back(std::byte{0});
         return bytes;
     }},
    {"the start of the template with one byte changed",
     [] {
         // The byte flipped sits at index 4000 of a 4096-byte start, which requires DOC1 to have
         // more than 4000 bytes.
         Bytes bytes = StartOf(L"DOC1");
         bytes[4000] ^= std::byte{1};
         return bytes;
     }},
    {"the start of another template", [] { return StartOf(L"DOC75"); }},
};

class NotALeftoverTest : public OpenDocumentTest, public testing::WithParamInterface<NotALeftover> {};

TEST_P(NotALeftoverTest, StaysUntouchedAndTheClickWritesAllTheSame) {
    const std::wstring path = InWorkingFolder(L"НР 1.01.xls");
    const std::wstring temporary = InWorkingFolder(L"~Korventa-НР 1.01.xls.tmp");
    const Bytes stranger = GetParam().bytes();
    // Saved with kSavedAt as its time, so the check afterwards shows that the file was never
    // written.
    SaveUserEdit(temporary, stranger);

    // The start-up pass must keep the file. The listing right after it proves that.
    RemoveLeftoverTemporaryOf(path, L"DOC1");  // as start-up does
    EXPECT_EQ(Sorted({L"~Korventa-НР 1.01.xls.tmp"}), FolderListing());
    // The first temporary name is taken, so the click has to use another name and still remove its
    // own temporary file.
    OpenDocument(L"DOC1", path, nullptr);

    EXPECT_EQ(TemplateBytes(L"DOC1"), test::ReadWholeFile(path).value_or(Bytes{}));
    EXPECT_EQ(stranger, test::ReadWholeFile(temporary).value_or(Bytes{}));
    EXPECT_EQ(test::LocalToFileTime(kSavedAt), LastWriteTime(temporary));
    EXPECT_EQ(Sorted({L"НР 1.01.xls", L"~Korventa-НР 1.01.xls.tmp"}), FolderListing());
    EXPECT_EQ(std::vector<std::wstring>{ShellRequestFor(path)}, shell_.Requests(1));
}

// With no name generator, gtest numbers these instances and uses PrintTo only to show the
// parameters.
INSTANTIATE_TEST_SUITE_P(UnderTheTemporaryName, NotALeftoverTest, testing::ValuesIn(kNotLeftovers));

TEST_F(OpenDocumentTest, NoApplicationForTheTypeIsNoFailure) {
    // Ends the registration for this test, so the shell has no application for .xls. TearDown's
    // reset then does nothing.
    association_.reset();
    const std::wstring path = InWorkingFolder(L"НР 1.01.xls");

    // Having no application is not an error: the file is still written and the click raises
    // nothing.
    EXPECT_NO_THROW(OpenDocument(L"DOC1", path, nullptr));

    EXPECT_EQ(TemplateBytes(L"DOC1"), test::ReadWholeFile(path).value_or(Bytes{}));
    EXPECT_EQ(Sorted({L"НР 1.01.xls"}), FolderListing());
}

}  // namespace
}  // namespace korventa
