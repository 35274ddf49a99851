/*
 * Tests extraction of gzip-compressed tar archives of scans into a folder named after the archive.
 * Each test builds an archive in memory with MakeTar, Gzip and TypedEntry and writes it beside the
 * base folder. It runs extraction with options that gather progress lines, then inspects the
 * TarExtractResult and the files below the base folder. The result counts entries written and
 * entries already present, and lists entries skipped for unsafe names or ignored for their type.
 * Its error text tells gzip-layer failures from tar-layer failures. TarWavelength keeps the
 * wavelength text as written within a range, where sorting rounds it to tens.
 */
#include "fileutils/tarhandler.h"

#include <gtest/gtest.h>

#include "core/fileutils/tarwriter.h"

namespace corvane::fileutils {
namespace {

namespace fs = std::filesystem;
using corvane::testing::FilesBelow;
using corvane::testing::Gzip;
using corvane::testing::MakeTar;
using corvane::testing::PaxRecord;
using corvane::testing::ReadBytes;
using corvane::testing::ScanText;
using corvane::testing::TarEntry;
using corvane::testing::TempFolder;
using corvane::testing::TypedEntry;
using corvane::testing::WriteBytes;

// Builds a header line from the given optics letter, cell and wavelength text; the other fields
// are fixed.
std::string Header(char letter, int cell, const std::string& wavelength) {
  return std::string(1, letter) + " " + std::to_string(cell) + " 20.0 40000 1234 1.23E10 " +
         wavelength + " 1";
}

struct TarWavelengthCase {
  const char* header;
  const char* folder;  // nullptr: no wavelength folder
};
class TarWavelengthRule : public ::testing::TestWithParam<TarWavelengthCase> {};
TEST_P(TarWavelengthRule, TakesTheDigitsBeforeTheTrailingCount) {
  auto w = TarWavelength(GetParam().header);
  if (GetParam().folder == nullptr) {
    EXPECT_FALSE(w.has_value()) << *w;
  } else {
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(*w, GetParam().folder);
  }
}
// 190 and 650 are accepted; 189, 700 and 1000 are not. The field read is the one before the final
// count, even when the count has two digits or is followed by spaces. A header of one field gives
// none.
INSTANTIATE_TEST_SUITE_P(
    Headers, TarWavelengthRule,
    ::testing::Values(TarWavelengthCase{"R 1 20.0 40000 1234 1.23E10 281 1", "281"},
                      TarWavelengthCase{"R 1 20.0 40000 1234 1.23E10 190 1", "190"},
                      TarWavelengthCase{"R 1 20.0 40000 1234 1.23E10 650 1", "650"},
                      TarWavelengthCase{"R 1 20.0 40000 1234 1.23E10 189 1", nullptr},
                      TarWavelengthCase{"R 1 20.0 40000 1234 1.23E10 700 1", nullptr},
                      // Padding after the trailing count, and a two-digit count.
                      TarWavelengthCase{"R 1 03.9  9000 0005858 3.6450E09 281 5 ", "281"},
                      TarWavelengthCase{"R 1 10.0 16000 0021864 6.1260E10 230 20", "230"},
                      // Characters that are no number are used as they stand.
                      TarWavelengthCase{"R 1 20.0 40000 1234 1.23E10 2x0 1", "2x0"},
                      TarWavelengthCase{"R 1 20.0 40000 1234 1.23E10 1000 1", nullptr},
                      TarWavelengthCase{"R", nullptr}));

// Only the exact lowercase .tar.gz ending qualifies. The base folder keeps the archive's name up
// to its first dot, so /x/a.b.gz gives /x/a.
TEST(TarNames, OnlyLowerCaseGzAndBaseFolderUpToTheFirstDot) {
  EXPECT_TRUE(IsTarGzName("/x/run1.tar.gz"));
  EXPECT_FALSE(IsTarGzName("/x/RUN.TAR.GZ"));
  EXPECT_FALSE(IsTarGzName("/x/run1.tgz"));
  EXPECT_EQ(TarBaseDirectory("/x/run1.tar.gz"), fs::path("/x/run1"));
  EXPECT_EQ(TarBaseDirectory("/x/a.b.gz"), fs::path("/x/a"));
}

class TarExtraction : public ::testing::Test {
 protected:
  TempFolder dir{"tar"};
  fs::path archive = dir.path() / "run1.tar.gz";
  fs::path base = dir.path() / "run1";
  std::vector<std::string> progress;
  TarExtractOptions options;
  void SetUp() override {
    // Each progress line is recorded so tests can check their number and text.
    options.progress = [this](const std::string& line) { progress.push_back(line); };
  }
  // Uses the fixture's archive path and options, which a test may change first.
  TarExtractResult Extract() { return ExtractBeckmanTarGz(archive, options); }
};

TEST_F(TarExtraction, PlacesScansByCellOpticsAndWavelengthAndNeverOverwrites) {
  std::vector<TarEntry> entries;
  // Each round adds xl/run/0000i.RA1 at 230 and 0001i.RA1 at 280, so the first six entries
  // alternate between the two wavelengths.
  for (int i = 1; i <= 3; ++i) {
    entries.push_back(
        {"xl/run/0000" + std::to_string(i) + ".RA1", ScanText(Header('R', 1, "230"))});
    entries.push_back({"0001" + std::to_string(i) + ".RA1", ScanText(Header('R', 1, "280"))});
  }
  // Whatever folder part this entry carries, it is placed by its own name and header alone.
  entries.push_back({"00001.RI2", ScanText(Header('I', 2, "260")), "xl/run"});
  // 700 is outside the wavelength range, so this scan lands directly in Cell1 with no optics
  // folder.
  entries.push_back({"00020.RA1", ScanText(Header('R', 1, "700"))});
  // Interference gets no wavelength folder: Cell3/Interference.
  entries.push_back({"00021.IP3", ScanText("P 3 20.0 50000 0000190 1.9906E09 675 50")});
  // A file that is no scan lands in the base folder itself.
  entries.push_back({"run.log", "log text\r\n"});
  WriteBytes(archive, Gzip(MakeTar(entries)));

  TarExtractResult r = Extract();
  ASSERT_TRUE(r.ok) << r.errorText << " " << r.detail;
  EXPECT_EQ(r.statusText, "Extracting files from run1.tar.gz");
  // countText counts every handled entry, ten here.
  EXPECT_EQ(r.countText, "Expanded 10 files from " + archive.string());
  EXPECT_EQ(r.written, 10);
  ASSERT_EQ(progress.size(), 10u);
  // Progress lines number entries from 1 and show only the file name. Entry 7 is the RI2 scan,
  // after the six absorbance scans.
  EXPECT_EQ(progress[0], "Expanding file 1: 00001.RA1");
  EXPECT_EQ(progress[6], "Expanding file 7: 00001.RI2");
  EXPECT_EQ(
      FilesBelow(base),
      (std::vector<std::string>{"Cell1/00020.RA1", "Cell1/Absorbance/230/00001.RA1",
                                "Cell1/Absorbance/230/00002.RA1", "Cell1/Absorbance/230/00003.RA1",
                                "Cell1/Absorbance/280/00011.RA1", "Cell1/Absorbance/280/00012.RA1",
                                "Cell1/Absorbance/280/00013.RA1", "Cell2/Intensity/260/00001.RI2",
                                "Cell3/Interference/00021.IP3", "run.log"}));
  // entries[3] is 00012.RA1, the second scan at 280.
  EXPECT_EQ(ReadBytes(base / "Cell1/Absorbance/280/00012.RA1"), entries[3].data);

  // The edited run.log must come through a second extraction unchanged.
  WriteBytes(base / "run.log", "kept");
  TarExtractResult again = Extract();
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(again.written, 0);
  // All ten are found already present, yet countText still says ten, so it counts entries handled,
  // not files written.
  EXPECT_EQ(again.alreadyPresent, 10);
  EXPECT_EQ(again.countText, "Expanded 10 files from " + archive.string());
  EXPECT_EQ(ReadBytes(base / "run.log"), "kept");
}

TEST_F(TarExtraction, HostileNamesNeverLeaveTheBaseFolder) {
  const std::string scan = ScanText(Header('R', 1, "280"));
  std::vector<TarEntry> entries = {
      // Only the part after the last "/" names the file: these stay inside.
      {"../up.RA1", scan},
      {"/abs.RA1", scan},
      {"a/../../deep.RA1", scan},
      {"b.RA1", scan, "../../.."},
      // Names that are no plain file name are skipped.
      {"x/..", scan},
      {"..\\..\\win.RA1", scan},
      {"C:drive.RA1", scan},
      {"dir/", scan},
      {std::string("bell\a.RA1"), scan},
      // Header characters that would open a path.
      {"cell.RA1", ScanText("R /1 20.0 40000 1234 1.23E10 280 1")},
      {"wave.RA1", ScanText("R 1 20.0 40000 1234 1.23E10 ./. 1")},
      {"dots.RA1", ScanText("R 1 20.0 40000 1234 1.23E10 .. 1")},
      {"last.RA1", scan},
  };
  WriteBytes(archive, Gzip(MakeTar(entries)));

  TarExtractResult r = Extract();
  ASSERT_TRUE(r.ok) << r.errorText << " " << r.detail;
  // Eight skipped: the five bad names, plus the three headers whose cell or wavelength would form
  // a path.
  EXPECT_EQ(r.skipped.size(), 8u);
  // Five written: the four whose folder part is dropped, plus last.RA1.
  EXPECT_EQ(r.written, 5);
  // The listing starts one level above base, so anything written beside it would show.
  EXPECT_EQ(FilesBelow(dir.path()),
            (std::vector<std::string>{
                "run1.tar.gz", "run1/Cell1/Absorbance/280/abs.RA1",
                "run1/Cell1/Absorbance/280/b.RA1", "run1/Cell1/Absorbance/280/deep.RA1",
                "run1/Cell1/Absorbance/280/last.RA1", "run1/Cell1/Absorbance/280/up.RA1"}));
  // Progress lines must not carry the control character of the skipped name.
  for (const std::string& line : progress) EXPECT_EQ(line.find('\a'), std::string::npos);
}

// GNU and pax archives name long paths in a record of their own before the
// entry; that record is no file.
TEST_F(TarExtraction, LongNamesFromGnuAndPaxRecordsNameTheNextEntry) {
  const std::string scan = ScanText(Header('R', 1, "280"));
  // A 120-letter folder pushes the full name past the 100 characters a plain tar header holds,
  // hence the cut to 100.
  const std::string deep = "xl/" + std::string(120, 'd') + "/";
  std::vector<TarEntry> entries = {
      TypedEntry('g', "pax_global_header", PaxRecord("comment", "exported")),
      TypedEntry('L', "././@LongLink", deep + "00001.RA1" + std::string(1, '\0')),
      {(deep + "00001.RA1").substr(0, 100), scan},
      TypedEntry('x', "PaxHeaders.0/00002.RA1",
                 PaxRecord("mtime", "1700000000.5") + PaxRecord("path", deep + "00002.RA1")),
      {"00002.R", scan},
      // A damaged pax record: the header's own name holds.
      TypedEntry('x', "PaxHeaders.0/00003.RA1", "99 path=elsewhere.RA1\n"),
      {"00003.RA1", scan},
      // A long name reaches only the next entry.
      {"00004.RA1", scan},
  };
  WriteBytes(archive, Gzip(MakeTar(entries)));

  TarExtractResult r = Extract();
  ASSERT_TRUE(r.ok) << r.errorText << " " << r.detail;
  // Metadata records are reported neither as ignored nor as skipped, and countText counts the four
  // files, not the records.
  EXPECT_TRUE(r.ignored.empty());
  EXPECT_TRUE(r.skipped.empty());
  EXPECT_EQ(r.countText, "Expanded 4 files from " + archive.string());
  EXPECT_EQ(FilesBelow(base),
            (std::vector<std::string>{
                "Cell1/Absorbance/280/00001.RA1", "Cell1/Absorbance/280/00002.RA1",
                "Cell1/Absorbance/280/00003.RA1", "Cell1/Absorbance/280/00004.RA1"}));
}

TEST_F(TarExtraction, OnlyRegularFilesArePlacedTheRestIsReported) {
  const std::string scan = ScanText(Header('R', 1, "280"));
  std::vector<TarEntry> entries = {
      TypedEntry('5', "xl/"),
      TypedEntry('2', "link.RA1"),
      TypedEntry('1', "hard.RA1"),
      TypedEntry('3', "tty.RA1"),
      TypedEntry('6', "fifo.RA1"),
      TypedEntry('S', "sparse.RA1", scan),  // carries data, skipped with it
      {"00001.RA1", scan},
      TarEntry("00002.RA1", scan, {}, {}, '\0'),  // pre-POSIX regular file
  };
  WriteBytes(archive, Gzip(MakeTar(entries)));

  TarExtractResult r = Extract();
  ASSERT_TRUE(r.ok) << r.errorText << " " << r.detail;
  // Each left-out entry gets a line naming its type in words; a type without such a word, like S,
  // is quoted as its letter.
  EXPECT_EQ(r.ignored,
            (std::vector<std::string>{
                "Left out xl/: a folder", "Left out link.RA1: a symbolic link",
                "Left out hard.RA1: a hard link", "Left out tty.RA1: a character device",
                "Left out fifo.RA1: a FIFO", "Left out sparse.RA1: an entry of type 'S'"}));
  // Both regular entries are placed, so the sparse entry's data was stepped over and not read as
  // the next header.
  EXPECT_EQ(FilesBelow(base), (std::vector<std::string>{"Cell1/Absorbance/280/00001.RA1",
                                                        "Cell1/Absorbance/280/00002.RA1"}));
}

TEST_F(TarExtraction, NeverWritesThroughALinkThatLeadsOutOfTheBaseFolder) {
  TempFolder outside{"tar-outside"};
  fs::create_directories(base);
  // base already exists, and its Cell1 leads out of it.
  fs::create_directory_symlink(outside.path(), base / "Cell1");
  WriteBytes(archive, Gzip(MakeTar({{"00001.RA1", ScanText(Header('R', 1, "280"))}})));
  TarExtractResult r = Extract();
  EXPECT_FALSE(r.ok);
  // The error names a path that could not be made, and nothing reaches the outside folder.
  EXPECT_EQ(r.errorText.rfind("Failed to create path: ", 0), 0u) << r.errorText;
  EXPECT_TRUE(fs::is_empty(outside.path()));
}

TEST_F(TarExtraction, ArchiveThatIsNotGzipWritesNothing) {
  // An uncompressed tar under a .tar.gz name.
  WriteBytes(archive, MakeTar({{"00001.RA1", ScanText(Header('R', 1, "280"))}}));
  TarExtractResult r = Extract();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errorText, archive.string() + " is not a tar.gz file");
  // Nothing is placed when the gzip layer fails from the start.
  EXPECT_FALSE(fs::exists(base / "Cell1"));
}

// Damage after the first entries: what was written stays, nothing is left
// half-written, and the error line names the kind of damage.
TEST_F(TarExtraction, DamagedArchivesKeepEarlierFilesAndLeaveNoPartialFile) {
  // The second entry's 200000 bytes make it far longer than the first.
  std::string big(200000, 'x');
  std::vector<TarEntry> entries = {{"00001.RA1", ScanText(Header('R', 1, "280"))},
                                   {"00002.RA1", ScanText(Header('R', 1, "280")) + big}};
  std::string tar = MakeTar(entries);
  std::string gz = Gzip(tar);
  const std::string first = "Cell1/Absorbance/280/00001.RA1";
  const std::string second = "Cell1/Absorbance/280/00002.RA1";
  struct Damage {
    std::string bytes;
    std::string error;
    std::vector<std::string> kept;
  };
  // The error text shows which layer failed. A cut gzip stream, even one lacking only the trailer,
  // is not a tar.gz file. A whole gzip stream around a tar that ends inside the second entry fails
  // at the tar layer.
  const std::vector<Damage> damages = {
      {gz.substr(0, gz.size() / 2), archive.string() + " is not a tar.gz file", {first}},
      // Only the length trailer is missing: every file came out whole.
      {gz.substr(0, gz.size() - 4), archive.string() + " is not a tar.gz file", {first, second}},
      {Gzip(tar.substr(0, 512 + 512 + 512 + 5000)), "Failed handle tar.gz file", {first}},
  };
  for (const Damage& d : damages) {
    // Each case starts from an empty base folder.
    fs::remove_all(base);
    WriteBytes(archive, d.bytes);
    TarExtractResult r = Extract();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorText, d.error);
    // The second file never appears half-written.
    EXPECT_EQ(FilesBelow(base), d.kept);
  }
}

TEST_F(TarExtraction, CorruptDeflateDataIsNotATarGz) {
  std::string gz = Gzip(MakeTar({{"00001.RA1", ScanText(Header('R', 1, "280"), 200)}}));
  // Forty bytes are damaged well past the start of the stream.
  for (size_t i = 20; i < 60; ++i) gz[i] = static_cast<char>(gz[i] ^ 0x5a);
  WriteBytes(archive, gz);
  TarExtractResult r = Extract();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errorText, archive.string() + " is not a tar.gz file");
  // Nothing may be placed: base is either absent or empty.
  EXPECT_TRUE(!fs::exists(base) || FilesBelow(base).empty());
}

TEST_F(TarExtraction, DecompressedSizeHasACeiling) {
  WriteBytes(archive, Gzip(MakeTar({{"00001.RA1", ScanText(Header('R', 1, "280"))},
                                    {"00002.RA1", std::string(100000, ' ')}})));
  // 8192 bytes of tar output allow the first entry but not the 100000-byte second one.
  options.maxDecompressedBytes = 8192;
  TarExtractResult r = Extract();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errorText, "Failed handle tar.gz file");
  // detail names the ceiling.
  EXPECT_NE(r.detail.find("8192"), std::string::npos) << r.detail;
  EXPECT_EQ(FilesBelow(base), (std::vector<std::string>{"Cell1/Absorbance/280/00001.RA1"}));

  // Zeros compress a thousandfold; the ceiling holds against the stream too.
  WriteBytes(archive, Gzip(std::string(4 << 20, '\0')));
  options.maxDecompressedBytes = 1 << 20;
  r = Extract();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errorText, "Failed handle tar.gz file");
}

TEST_F(TarExtraction, UnreadableSizeFieldFails) {
  // 12x4 is given as the entry's size text, which does not read as a number.
  WriteBytes(archive, Gzip(MakeTar({{"00001.RA1", "abc", "", "12x4"}})));
  TarExtractResult r = Extract();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errorText, "Failed handle tar.gz file");
}

TEST_F(TarExtraction, LastEntryEndingExactlyAtTheEndIsKept) {
  // No padding and no end records: the data ends exactly where the stream does.
  std::string data = ScanText(Header('R', 1, "280"));
  // Padded to 1024 bytes, exactly two 512-byte blocks, so the data needs no block padding.
  data.resize(1024, ' ');
  WriteBytes(archive, Gzip(MakeTar({{"00001.RA1", data}}, false)));
  TarExtractResult r = Extract();
  ASSERT_TRUE(r.ok) << r.detail;
  // The entry is written even though no end records follow it.
  EXPECT_EQ(r.written, 1);
}

TEST_F(TarExtraction, ConcatenatedGzipMembersAreOneArchive) {
  std::string tar = MakeTar({{"00001.RA1", ScanText(Header('R', 1, "280"))},
                             {"00002.RA1", ScanText(Header('R', 1, "280"))}});
  // Two members split inside the second entry, and zero padding after them.
  size_t split = 512 + 1024;
  // The 64 zero bytes after the second member must be accepted as trailing padding.
  WriteBytes(archive, Gzip(tar.substr(0, split)) + Gzip(tar.substr(split)) + std::string(64, '\0'));
  TarExtractResult r = Extract();
  ASSERT_TRUE(r.ok) << r.errorText << " " << r.detail;
  // Both entries come out whole across the member boundary.
  EXPECT_EQ(r.written, 2);
}

TEST_F(TarExtraction, OtherNamesAreLeftAlone) {
  fs::path upper = dir.path() / "RUN.TAR.GZ";
  WriteBytes(upper, Gzip(MakeTar({{"00001.RA1", ScanText(Header('R', 1, "280"))}})));
  // An uppercase name fails the name check.
  TarExtractResult r = ExtractBeckmanTarGz(upper, options);
  // Not treated as an archive at all, so there is no error text and no base folder.
  EXPECT_FALSE(r.attempted);
  EXPECT_TRUE(r.errorText.empty());
  EXPECT_EQ(FilesBelow(dir.path()), (std::vector<std::string>{"RUN.TAR.GZ"}));
}

}  // namespace
}  // namespace corvane::fileutils
