// Files read whole and written whole: a file being written stays under its
// .part name, so the name asked for holds the old file or the new one, never
// half of one; a writer that stops leaves nothing behind.
#include "bench/host/bench_error.h"
#include "bench/host/whole_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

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

}  // namespace
