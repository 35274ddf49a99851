/*
 * Tests the file commands: sort, extract, compress and decompress. It also covers their handling
 * of FIFOs, the unlisted config-set command, and cleanup of temporary leftovers in the home
 * folder. Data and home live in separate TempFolders, so files that runs create in home are never
 * among the data being sorted. Each run goes through RunCli with the home folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "cli.h"
#include "common/clirun.h"
#include "core/fileutils/tarwriter.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;
using corvane::testing::FilesBelow;
using corvane::testing::Gzip;
using corvane::testing::MakeTar;
using corvane::testing::ReadBytes;
using corvane::testing::ScanText;
using corvane::testing::TempFolder;
using corvane::testing::WriteBytes;

using CliRun = corvane::testing::CliResult;

class FileUtilsCli : public ::testing::Test {
 protected:
  TempFolder dir{"cli-fileutils"};
  TempFolder home{"cli-fileutils-home"};
  CliRun Run(std::vector<std::string> args) {
    return corvane::testing::RunCli(home.path(), std::move(args));
  }
  // One header line turned by ScanText into file content. It is reused for every data file and
  // archive entry below.
  const std::string scan = ScanText("R 1 20.0 40000 1234 1.23E10 280 1");
};

TEST_F(FileUtilsCli, SortUsesTheHomePatternList) {
  WriteBytes(dir.path() / "00001.RA1", scan);
  WriteBytes(dir.path() / "00002.IP2", ScanText("P 2 20.0 50000 0000190 1.9906E09 675 50"));
  // Sort copies into Cell/type folders: the RA1 file goes under Cell1/Absorbance/280, and the IP2
  // file under Cell2/Interference. Sort also creates Filetypes.cfg in home when it is absent.
  CliRun r = Run({"sort", dir.path().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("2 copied, 0 already present"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir.path() / "Cell1/Absorbance/280/00001.RA1"));
  EXPECT_TRUE(fs::exists(dir.path() / "Cell2/Interference/00002.IP2"));
  EXPECT_TRUE(fs::exists(home.path() / "Filetypes.cfg"));

  EXPECT_EQ(Run({"sort", (dir.path() / "absent").string()}).status, kBadInput);
  // A --patterns file that does not exist is bad input, the same as a missing folder to sort.
  CliRun missing =
      Run({"sort", dir.path().string(), "--patterns", (dir.path() / "none.cfg").string()});
  EXPECT_EQ(missing.status, kBadInput);
  EXPECT_NE(missing.err.find(" isn't a valid path"), std::string::npos);
}

TEST_F(FileUtilsCli, ExtractReportsProgressOnStandardError) {
  fs::path archive = dir.path() / "run2.tar.gz";
  WriteBytes(archive, Gzip(MakeTar({{"xl/00001.RA1", scan}, {"xl/00002.RA1", scan}})));
  // The output folder is the archive name without ".tar.gz". Entries are sorted into Cell folders
  // instead of keeping their "xl/" prefix, progress goes to standard error and the summary to
  // standard output.
  CliRun r = Run({"extract", archive.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Expanding file 2: 00002.RA1"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Expanded 2 files from " + archive.string()), std::string::npos);
  EXPECT_EQ(FilesBelow(dir.path() / "run2"),
            (std::vector<std::string>{"Cell1/Absorbance/280/00001.RA1",
                                      "Cell1/Absorbance/280/00002.RA1"}));

  // Bad input: a plain tar, a name not ending in .gz, refused entry names.
  WriteBytes(dir.path() / "plain.gz", MakeTar({{"00001.RA1", scan}}));
  CliRun plain = Run({"extract", (dir.path() / "plain.gz").string()});
  EXPECT_EQ(plain.status, kBadInput);
  EXPECT_NE(plain.err.find(" is not a tar.gz file"), std::string::npos);
  // The upper-case name is refused, so the ".tar.gz" check on the name is case-sensitive.
  WriteBytes(dir.path() / "RUN.TAR.GZ", Gzip(MakeTar({{"00001.RA1", scan}})));
  EXPECT_EQ(Run({"extract", (dir.path() / "RUN.TAR.GZ").string()}).status, kBadInput);
  WriteBytes(dir.path() / "evil.tar.gz", Gzip(MakeTar({{"x/..", scan}, {"ok.RA1", scan}})));
  // The entry "x/.." is skipped and named, and ok.RA1 is still extracted. The run as a whole still
  // ends with kBadInput.
  CliRun evil = Run({"extract", (dir.path() / "evil.tar.gz").string()});
  EXPECT_EQ(evil.status, kBadInput);
  EXPECT_NE(evil.err.find("Skipped x/.."), std::string::npos) << evil.err;
  EXPECT_TRUE(fs::exists(dir.path() / "evil/Cell1/Absorbance/280/ok.RA1"));
}

TEST_F(FileUtilsCli, CompressAndDecompressRoundTrip) {
  WriteBytes(dir.path() / "Report.RTF", scan);
  // Compress writes Report.Zlib beside the source and reports the original size. Decompress writes
  // "Report" with no extension, and the source is removed first to show it is not needed.
  CliRun c = Run({"compress", (dir.path() / "Report.RTF").string()});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_NE(c.out.find("Size in bytes " + std::to_string(scan.size())), std::string::npos);
  fs::remove(dir.path() / "Report.RTF");
  CliRun d = Run({"decompress", (dir.path() / "Report.Zlib").string()});
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(ReadBytes(dir.path() / "Report"), scan);

  // A stream cut to 20 bytes fails, and no partial output file is left behind.
  WriteBytes(dir.path() / "bad.Zlib", ReadBytes(dir.path() / "Report.Zlib").substr(0, 20));
  CliRun bad = Run({"decompress", (dir.path() / "bad.Zlib").string()});
  EXPECT_EQ(bad.status, kBadInput);
  EXPECT_FALSE(fs::exists(dir.path() / "bad"));
  EXPECT_EQ(Run({"compress", (dir.path() / "absent").string()}).status, kBadInput);

  // A megabyte of zeros is a few kilobytes compressed: above the ceiling
  // the output stops and is removed.
  WriteBytes(dir.path() / "zeros.RTF", std::string(1 << 20, '\0'));
  ASSERT_EQ(Run({"compress", (dir.path() / "zeros.RTF").string()}).status, 0);
  fs::remove(dir.path() / "zeros.RTF");
  // 1 << 20 is 1,048,576 bytes, 16 times the 65,536-byte ceiling given here.
  CliRun big = Run({"decompress", (dir.path() / "zeros.Zlib").string(), "--max-size", "65536"});
  EXPECT_EQ(big.status, kBadInput);
  EXPECT_NE(big.err.find("exceeds 65536 bytes"), std::string::npos) << big.err;
  EXPECT_FALSE(fs::exists(dir.path() / "zeros"));
}

TEST_F(FileUtilsCli, EveryCommandRefusesOrSkipsAFifoWithoutBlocking) {
  // 00002.RA1 is a FIFO placed next to a real scan. Info refuses it, and sort copies only the
  // regular file ("1 copied").
  for (const char* name : {"00002.RA1", "fifo.Zlib", "fifo.RTF", "fifo.tar.gz"})
    ASSERT_EQ(::mkfifo((dir.path() / name).c_str(), 0600), 0);
  WriteBytes(dir.path() / "00001.RA1", scan);
  ::alarm(30);  // a blocking open would end the test program here
  EXPECT_EQ(Run({"info", (dir.path() / "00002.RA1").string()}).status, kBadInput);
  EXPECT_EQ(Run({"info", "--json", (dir.path() / "00002.RA1").string()}).status, kBadInput);
  EXPECT_EQ(Run({"decompress", (dir.path() / "fifo.Zlib").string()}).status, kBadInput);
  EXPECT_EQ(Run({"compress", (dir.path() / "fifo.RTF").string()}).status, kBadInput);
  EXPECT_EQ(Run({"extract", (dir.path() / "fifo.tar.gz").string()}).status, kBadInput);
  CliRun sorted = Run({"sort", dir.path().string()});
  EXPECT_EQ(sorted.status, 0) << sorted.err;
  EXPECT_NE(sorted.out.find("1 copied"), std::string::npos) << sorted.out;
  EXPECT_EQ(Run({"discover", dir.path().string()}).status, 0);
  ::alarm(0);
  // The refused decompression of fifo.Zlib must not have created its output file.
  EXPECT_FALSE(fs::exists(dir.path() / "fifo"));
}

// The maintenance command the kill test drives: not listed, but it writes.
TEST_F(FileUtilsCli, HiddenConfigSetWritesTheConfigurationAtOnce) {
  // The key is written as soon as the command runs, with "\n" line ends. --help must not mention
  // the command.
  CliRun set = Run({"config-set", "Crash", "Trial", "7"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_NE(ReadBytes(home.path() / "corvane.cfg").find("[Crash]\nTrial=7\n"), std::string::npos);
  EXPECT_EQ(Run({"--help"}).out.find("config-set"), std::string::npos);
}

TEST_F(FileUtilsCli, EveryRunClearsLeftoversOfKilledRunsFromTheHomeFolder) {
  // Files named "<config>.tmp" followed by a process id that is no longer running are removed.
  // "corvane.cfg.tmpnotes" does not end in a process id and is kept. Cleanup happens even though
  // this info run fails.
  const std::string gone = "99999999";  // above any process id
  WriteBytes(home.path() / ("corvane.cfg.tmp" + gone), "[Directory]\nLast");
  WriteBytes(home.path() / ("Filetypes.cfg.tmp" + gone), "0*.RA1\n");
  WriteBytes(home.path() / "corvane.cfg.tmpnotes", "the user's");
  ASSERT_EQ(Run({"info", (dir.path() / "absent.RA1").string()}).status, kBadInput);
  EXPECT_EQ(FilesBelow(home.path()), (std::vector<std::string>{"corvane.cfg.tmpnotes"}));
}

}  // namespace
}  // namespace corvane::cli
