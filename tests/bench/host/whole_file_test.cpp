// Files read whole and written whole: a file being written stays under its
// .part name, so the name asked for holds the old file or the new one, never
// half of one; a writer that stops leaves nothing behind.
#include "bench/host/bench_error.h"
#include "bench/host/whole_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using gaugebench::BenchError;

std::string error_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const BenchError& e) {
        return e.what();
    }
    return "no error";
}

TEST(WholeFile, ReadsWhatWasWrittenAndNamesWhatItCannotRead)
{
    const gaugetest::ScratchFolder scratch("gaugebench_whole_file_test");
    const std::string path = (scratch / "data.bin").string();
    const std::string bytes = std::string("line\r\n\0binary", 14) + std::string(100000, 'x');
    gaugebench::write_file_whole(path, bytes);
    EXPECT_EQ(gaugebench::read_file_whole(path, "the data"), bytes);
    EXPECT_FALSE(fs::exists(path + ".part"));

    const std::string missing = (scratch / "missing.cfg").string();
    const std::string e = error_of([&] { gaugebench::read_file_whole(missing, "the panel configuration"); });
    EXPECT_NE(e.find(missing + ": cannot open the panel configuration"), std::string::npos) << e;
    const std::string nowhere = (scratch / "no_folder" / "out.png").string();
    EXPECT_NE(error_of([&] { gaugebench::write_file_whole(nowhere, std::string("x")); }).find(nowhere),
              std::string::npos);
    EXPECT_FALSE(fs::exists(nowhere + ".part"));
}

TEST(WholeFile, TheOldFileStaysUntilTheNewOneIsCompleteAndAnUnfinishedOneLeavesNothing)
{
    const gaugetest::ScratchFolder scratch("gaugebench_whole_file_test");
    const std::string path = (scratch / "trace.csv").string();
    gaugebench::write_file_whole(path, std::string("old"));
    {
        gaugebench::PartFile file(path, "the trace");
        file.stream() << "new, being written";
        file.stream().flush();
        EXPECT_EQ(gaugebench::read_file_whole(path, "the trace"), "old") << "mid-write, the name holds the old file";
        EXPECT_TRUE(fs::exists(path + ".part"));
    }  // given up: no commit
    EXPECT_EQ(gaugebench::read_file_whole(path, "the trace"), "old");
    EXPECT_FALSE(fs::exists(path + ".part"));

    gaugebench::PartFile file(path, "the trace");
    file.stream() << "new";
    file.commit();
    EXPECT_EQ(gaugebench::read_file_whole(path, "the trace"), "new");
    EXPECT_FALSE(fs::exists(path + ".part"));
}

#if defined(_WIN32)
// Windows does not remove a read-only file to make room for the new one:
// the error says it is read-only and what to do, not the rename's "File exists".
TEST(WholeFile, AReadOnlyFileIsNotReplacedAndSaysWhy)
{
    const gaugetest::ScratchFolder scratch("gaugebench_whole_file_read_only");
    const std::string path = (scratch / "summary.txt").string();
    gaugebench::write_file_whole(path, std::string("old"));
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::string e = error_of([&] { gaugebench::write_file_whole(path, std::string("new")); });
    EXPECT_NE(e.find(path + ": not replaced: the file is read-only (its Read-only attribute is set)"), std::string::npos)
        << e;
    EXPECT_NE(e.find("the earlier " + path + " is left as it was"), std::string::npos) << e;
    EXPECT_EQ(gaugebench::read_file_whole(path, "the summary"), "old");
    EXPECT_FALSE(fs::exists(path + ".part"));
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);  // for the scratch folder's removal
}
#endif

#if !defined(_WIN32)
// Write errors say why (the system's words for it) and what is left under
// the name: a device that is full, a folder on a read-only device, a device
// that fills up mid-file.
TEST(WholeFile, AWriteThatFailsSaysWhyAndWhatIsLeft)
{
    const std::string full = std::strerror(ENOSPC), read_only = std::strerror(EROFS);
    // /dev/full takes no byte: written straight (a device is not renamed over).
    std::string e = error_of([] { gaugebench::write_file_whole("/dev/full", std::string(10000, 'x')); });
    EXPECT_EQ(e, "/dev/full: cannot write the file (" + full + ")");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_FALSE(fs::exists("/dev/full.part"));

    const gaugetest::ScratchFolder scratch("gaugebench_whole_file_test");
    fs::create_directory(scratch / "small");
    gaugetest::SmallMount small(scratch / "small", 16384);
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const std::string trace = (scratch / "small" / "trace.csv").string();
    gaugebench::write_file_whole(trace, std::string("old"));
    {
        gaugebench::PartFile file(trace, "the trace");
        e = error_of([&] {
            for (int row = 0; row < 100000; ++row) {
                file.stream() << std::string(99, 'r') << '\n';
                file.check();
            }
            file.commit();
        });
    }
    EXPECT_EQ(e, trace + ": cannot write the trace (" + full + "); the earlier " + trace + " is left as it was");
    EXPECT_EQ(gaugebench::read_file_whole(trace, "the trace"), "old");
    EXPECT_FALSE(fs::exists(trace + ".part"));

    const std::string picture = (scratch / "small" / "panel_end.png").string();
    e = error_of([&] { gaugebench::write_file_whole(picture, std::string(100000, 'p')); });
    EXPECT_EQ(e, picture + ": cannot write the file (" + full + "); nothing was written under that name");
    EXPECT_FALSE(fs::exists(picture));
    EXPECT_FALSE(fs::exists(picture + ".part"));

    ASSERT_TRUE(small.make_read_only());
    e = error_of([&] { gaugebench::write_file_whole(trace, std::string("new")); });
    EXPECT_EQ(e, trace + ": cannot open the file for writing (" + read_only + "); the earlier " + trace +
                     " is left as it was");
    e = error_of([&] { gaugebench::write_file_whole(picture, std::string("new")); });
    EXPECT_EQ(e, picture + ": cannot open the file for writing (" + read_only + "); nothing was written under that name");
}
#endif

}  // namespace
