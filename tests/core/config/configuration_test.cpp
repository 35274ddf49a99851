/*
 * Checks Configuration, an INI-style store kept as corvane.cfg in a home folder. Section and key
 * names match without regard to case, typed reads fall back to a default, and every value survives
 * a reopen. Changes stay in memory until Flush, FlushIfDirty or destruction writes them. Damaged
 * files are copied to the next free backup name (corvane.cfg.bad2 when .bad is taken) and reported
 * through lastError or LoadNotice. Many tests open one instance in an inner scope so its
 * destructor writes the file, then open a second instance to read it back.
 */
#include "config/configuration.h"

#include <gtest/gtest.h>

#include "common/casename.h"

#include "common/locale.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "config_fixture.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace corvane {
namespace {

namespace fs = std::filesystem;
using ConfigurationTest = testing::HomeFolderTest;

// Sorted so the comparison does not depend on the order directory_iterator happens to return.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ConfigurationTest, NamesMatchWithoutCaseAndKeepTheirFirstSpellingAndOrder) {
  {
    Configuration cfg(home_);
    // The first write fixes the spelling and position of both the section and the key in the file.
    cfg.WriteFloat("CustomSettings", "DefaultCellMidPoint", 6.475);
    cfg.WriteString("Directory", "LastDirectory", "/data/run1");
    // The same names in other case address the existing key: 6.475 becomes "6.5" while the file
    // keeps the first spelling, and a read in a third spelling still finds it.
    cfg.WriteString("customsettings", "DEFAULTCELLMIDPOINT", "6.5");
    EXPECT_DOUBLE_EQ(cfg.ReadFloat("CustomSettings", "DefaultCellMidpoint", -1), 6.5);
  }
  // This second instance reads what the first one's destructor wrote, so the expected text shows
  // the saved layout: sections in first-write order, separated by a blank line.
  Configuration cfg(home_);
  EXPECT_EQ(cfg.Text(),
            "[CustomSettings]\nDefaultCellMidPoint=6.5\n\n[Directory]\nLastDirectory=/data/run1\n");
  EXPECT_TRUE(cfg.ValueExists("DIRECTORY", "lastdirectory"));
  EXPECT_FALSE(cfg.ValueExists("Directory", "LastSortDirectory"));
}

// One stored text and what ReadInteger, ReadFloat and ReadBool should each return for it.
struct StoredCase {
  const char* stored;
  int asInt;
  double asFloat;
  bool asBool;
};

class TypedReads : public testing::HomeFolderTest,
                   public ::testing::WithParamInterface<StoredCase> {};

// Defaults in the table are 7, -1.5 and true: a missing or unparsable value gives them.
TEST_P(TypedReads, GiveTheStoredValueOrTheDefault) {
  Configuration cfg(home_);
  cfg.WriteString("S", "K", GetParam().stored);
  EXPECT_EQ(cfg.ReadInteger("S", "K", 7), GetParam().asInt);
  EXPECT_EQ(cfg.ReadFloat("S", "K", -1.5), GetParam().asFloat);
  EXPECT_EQ(cfg.ReadBool("S", "K", true), GetParam().asBool);
}

// Each reader needs the whole trimmed text to parse, or it returns its default: "12abc" gives 7
// and -1.5. "0x10" reads as the integer 16 but not as a float, while "1.0E-14" and "0.5" read only
// as floats. "99999999999" is too large for an int and "1e400" for a double, so each falls back
// where it overflows. The comma in "6,475" is no decimal point, and "nan" is refused as a float.
// With a default of true, ReadBool returns false only for "0" and "false".
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedReads,
    ::testing::Values(StoredCase{"42", 42, 42.0, true}, StoredCase{" -3 ", -3, -3.0, true},
                      StoredCase{"0", 0, 0.0, false}, StoredCase{"1.0E-14", 7, 1.0E-14, true},
                      StoredCase{"0.5", 7, 0.5, true}, StoredCase{"+2.5e3", 7, 2500.0, true},
                      StoredCase{"0x10", 16, -1.5, true}, StoredCase{"", 7, -1.5, true},
                      StoredCase{"abc", 7, -1.5, true}, StoredCase{"12abc", 7, -1.5, true},
                      StoredCase{"6,475", 7, -1.5, true}, StoredCase{"1e400", 7, -1.5, true},
                      StoredCase{"nan", 7, -1.5, true},
                      StoredCase{"99999999999", 7, 99999999999.0, true},
                      StoredCase{"false", 7, -1.5, false}),
    [](const auto& i) { return corvane::testing::CaseName(i.param.stored); });

// Reading an absent key returns the default without creating the key, so the image stays clean.
TEST_F(ConfigurationTest, MissingKeysGiveTheDefault) {
  Configuration cfg(home_);
  EXPECT_EQ(cfg.ReadString("Directory", "LastDirectory", "none"), "none");
  EXPECT_EQ(cfg.ReadInteger("Colors", "StdLines", 16776960), 16776960);
  EXPECT_FALSE(cfg.ReadBool("Options", "CenterImages", false));
  EXPECT_FALSE(cfg.IsDirty());
}

TEST_F(ConfigurationTest, FloatsComeBackExactlyAfterAReopen) {
  // The list includes a subnormal (5e-324), the largest double and negative zero, so the stored
  // text must carry every bit back.
  const std::vector<double> values = {1.23456789E-10, -1e10,  0.1,     std::log(1.0E-14),
                                      6.475,          5e-324, DBL_MAX, -0.0};
  {
    Configuration cfg(home_);
    for (size_t i = 0; i < values.size(); ++i)
      cfg.WriteFloat("F", "v" + std::to_string(i), values[i]);
  }
  Configuration cfg(home_);
  for (size_t i = 0; i < values.size(); ++i) {
    double back = cfg.ReadFloat("F", "v" + std::to_string(i), 123.0);
    EXPECT_EQ(back, values[i]) << cfg.ReadString("F", "v" + std::to_string(i), "");
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is checked on its own.
    EXPECT_EQ(std::signbit(back), std::signbit(values[i]));
  }
  // The stored text of 1.23456789E-10 has a lowercase exponent and no padding digits.
  EXPECT_EQ(cfg.ReadString("F", "v0", ""), "1.23456789e-10");
}

TEST_F(ConfigurationTest, ReadOrCreateWritesOnlyAbsentKeys) {
  Configuration cfg(home_);
  cfg.WriteString("Options", "Broken", "x");
  cfg.WriteInteger("NumberOfFiles", "Maximum", 200);
  // Flushing clears the dirty flag, so the later IsDirty checks see only what the ReadOrCreate
  // calls did.
  ASSERT_TRUE(cfg.Flush());
  EXPECT_EQ(cfg.ReadOrCreateInteger("NumberOfFiles", "Maximum", 1000), 200);
  EXPECT_TRUE(cfg.ReadOrCreateBool("Options", "Broken", true));  // unparsable: default, kept
  // Present keys are never rewritten, not even one whose text cannot be read as a bool.
  EXPECT_FALSE(cfg.IsDirty());
  EXPECT_EQ(cfg.ReadOrCreateString("Directory", "LastDirectory", ""), "");
  EXPECT_DOUBLE_EQ(cfg.ReadOrCreateFloat("WDA", "Low", 0.25), 0.25);
  // Each absent key was written with its default, which made the image dirty; an empty string
  // default still creates its key.
  EXPECT_TRUE(cfg.IsDirty());
  EXPECT_TRUE(cfg.ValueExists("Directory", "LastDirectory"));
  EXPECT_EQ(cfg.ReadString("Options", "Broken", ""), "x");
  EXPECT_EQ(cfg.ReadString("WDA", "Low", ""), "0.25");
}

// Each call stores the number it returns under [UniqueID] LastValue, so a later instance continues
// from the saved value.
TEST_F(ConfigurationTest, UniqueNumbersStartAtOneAndSurviveARestart) {
  {
    Configuration cfg(home_);
    EXPECT_EQ(cfg.NextUniqueNumber(), 1);
    EXPECT_EQ(cfg.NextUniqueNumber(), 2);
  }
  Configuration cfg(home_);
  EXPECT_EQ(cfg.NextUniqueNumber(), 3);
  EXPECT_EQ(cfg.ReadInteger("UniqueID", "LastValue", 0), 3);
}

TEST_F(ConfigurationTest, DirtyImageReachesTheFileOnFlushOrDestruction) {
  {
    Configuration cfg(home_);
    // A clean image counts as flushed without any write, so no file appears.
    EXPECT_TRUE(cfg.FlushIfDirty());
    EXPECT_FALSE(fs::exists(CfgPath())) << "nothing written, nothing to flush";
    cfg.WriteBool("Options", "CenterImages", false);
    EXPECT_TRUE(cfg.IsDirty());
    EXPECT_TRUE(cfg.FlushIfDirty());
    EXPECT_FALSE(cfg.IsDirty());
    EXPECT_EQ(Slurp(CfgPath()), "[Options]\nCenterImages=0\n");
    cfg.WriteInteger("Colors", "StdLines", 16776960);
  }
  // The destructor wrote the second change, adding the new section after the first one.
  EXPECT_EQ(Slurp(CfgPath()), "[Options]\nCenterImages=0\n\n[Colors]\nStdLines=16776960\n");
  // The write goes through a temporary file, which must be gone afterwards.
  EXPECT_EQ(FolderEntries(home_), std::vector<std::string>{"corvane.cfg"}) << "no temporary left";
}

TEST_F(ConfigurationTest, HandEditedLayoutIsReadAndKept) {
  // The text mixes a byte order mark, CRLF, a lone CR, padded names and values, ';' and '#'
  // comments, a key before any section, a second header for the same section in other case, and a
  // repeated key.
  Spit(CfgPath(),
       "\xEF\xBB\xBF; written by hand\r\nLoose = 1\r\n\r\n[Directory]\r\n  LastDirectory = "
       "C:\\XLIDATA "
       "\r\n# note\r[directory]\nLastSortDirectory=/s\n[Directory]\nLastDirectory=second\n");
  Configuration cfg(home_);
  EXPECT_TRUE(cfg.lastError().empty()) << cfg.lastError();
  EXPECT_EQ(cfg.ReadString("Directory", "LastDirectory", ""), "C:\\XLIDATA") << "first one counts";
  EXPECT_EQ(cfg.ReadString("Directory", "LastSortDirectory", ""), "/s");
  // A key before any section belongs to the section with the empty name.
  EXPECT_EQ(cfg.ReadInteger("", "Loose", 0), 1);
  // Text() gives the normalised layout: the mark and CRs are gone, padding is trimmed, and
  // comments are kept. The repeated header is merged into the first, and the repeated key line is
  // kept even though reads ignore it.
  EXPECT_EQ(cfg.Text(),
            "; written by hand\nLoose=1\n\n[Directory]\nLastDirectory=C:\\XLIDATA\n# note\n"
            "LastSortDirectory=/s\nLastDirectory=second\n");
}

TEST_F(ConfigurationTest, ValuesWithLineBreaksCannotBreakTheFile) {
  {
    Configuration cfg(home_);
    // The expected value shows that CR and LF become spaces and that nothing after the embedded \0
    // is stored.
    cfg.WriteString("Directory", "LastDirectory", "/a\nb\r[c]\0d");
    // A key made only of blanks is refused and recorded in lastError.
    cfg.WriteString("", "  ", "no key");
    EXPECT_FALSE(cfg.lastError().empty());
  }
  Configuration cfg(home_);
  // The sanitised value left behind a file that loads without error.
  EXPECT_TRUE(cfg.lastError().empty()) << cfg.lastError();
  EXPECT_EQ(cfg.ReadString("Directory", "LastDirectory", ""), "/a b [c]");
}

struct CorruptCase {
  const char* name;
  std::string content;
};

class CorruptFile : public testing::HomeFolderTest,
                    public ::testing::WithParamInterface<CorruptCase> {};

// A file that cannot be read as text is not loaded at all: the image starts empty and the file is
// copied to the next free backup name. The next write then replaces the file, while the earlier
// backup stays as it was.
TEST_P(CorruptFile, IsKeptAsideAndNeverOverwritten) {
  const std::string earlierBackup = "[Old]\nBackup=1\n";
  Spit(home_ / "corvane.cfg.bad", earlierBackup);
  Spit(CfgPath(), GetParam().content);
  {
    Configuration cfg(home_);
    EXPECT_FALSE(cfg.ValueExists("Directory", "LastDirectory"));
    EXPECT_NE(cfg.lastError().find("corvane.cfg.bad2"), std::string::npos) << cfg.lastError();
    EXPECT_EQ(cfg.Text(), "");
    cfg.WriteString("Directory", "LastDirectory", "/new");
  }
  EXPECT_EQ(Slurp(home_ / "corvane.cfg.bad2"), GetParam().content);
  EXPECT_EQ(Slurp(home_ / "corvane.cfg.bad"), earlierBackup);
  EXPECT_EQ(Slurp(CfgPath()), "[Directory]\nLastDirectory=/new\n");
}

// The explicit length 29 keeps the bytes after the embedded NUL, which construction from a plain
// char pointer would cut off.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptFile,
    ::testing::Values(CorruptCase{"Nul", std::string("[Directory]\nLast\0Directory=x\n", 29)},
                      CorruptCase{"Binary", std::string("\x1f\x8b\x08\x00\x00\x00", 6)}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a corrupt file, a damaged line costs only that line; textAfter is the image once the rest
// is kept.
struct DamagedLineCase {
  const char* name;
  std::string content;
  const char* skippedLine;  ///< what the notice names
  std::string textAfter;    ///< the image: every readable key kept
};

class DamagedLines : public testing::HomeFolderTest,
                     public ::testing::WithParamInterface<DamagedLineCase> {};

// One stray line must not cost the user every other setting.
TEST_P(DamagedLines, AreSkippedAndTheRestKept) {
  // An earlier backup already exists, so the copy of this file must go to .bad2.
  Spit(home_ / "corvane.cfg.bad", "[Old]\nBackup=1\n");
  Spit(CfgPath(), GetParam().content);
  {
    Configuration cfg(home_);
    EXPECT_EQ(cfg.Text(), GetParam().textAfter);
    // LoadNotice names the skipped line by its number, counted from 1, and names the backup file.
    EXPECT_NE(cfg.LoadNotice().find(GetParam().skippedLine), std::string::npos) << cfg.LoadNotice();
    EXPECT_NE(cfg.LoadNotice().find("corvane.cfg.bad2"), std::string::npos) << cfg.LoadNotice();
    cfg.WriteString("Options", "CenterImages", "1");
  }
  EXPECT_EQ(Slurp(home_ / "corvane.cfg.bad2"), GetParam().content) << "the file as it was";
  EXPECT_EQ(Slurp(home_ / "corvane.cfg.bad"), "[Old]\nBackup=1\n");
  // The destructor rewrote the file from the image, so this new instance loads it with no notice.
  Configuration again(home_);
  EXPECT_EQ(again.LoadNotice(), "") << "what was written reads cleanly";
  EXPECT_EQ(again.ReadInteger("Options", "CenterImages", 0), 1);
}

// In UnclosedSection the header line is reported yet still opens [Directory], as textAfter shows.
// In NamelessSection, skipping "[ ]" leaves B in [Directory]. An empty key or a control character
// drops only its own line.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLines,
    ::testing::Values(
        DamagedLineCase{"WordWithoutEquals",
                        "[Directory]\nLastDirectory=x\nthis is no key\n[Options]\nA=1\n", "line 3",
                        "[Directory]\nLastDirectory=x\n\n[Options]\nA=1\n"},
        DamagedLineCase{"UnclosedSection", "[Directory\nLastDirectory=x\n[Options]\nA=1\n",
                        "line 1", "[Directory]\nLastDirectory=x\n\n[Options]\nA=1\n"},
        DamagedLineCase{"EmptyKey", "[Directory]\n=x\nLastDirectory=y\n", "line 2",
                        "[Directory]\nLastDirectory=y\n"},
        DamagedLineCase{"ControlCharacter",
                        "[Directory]\nLast\x01Directory=x\nLastSortDirectory=s\n", "line 2",
                        "[Directory]\nLastSortDirectory=s\n"},
        DamagedLineCase{"NamelessSection", "[Directory]\nA=1\n[ ]\nB=2\n", "line 3",
                        "[Directory]\nA=1\nB=2\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigurationTest, AByteOrderMarkBeforeTheFirstKeyIsNoPartOfIt) {
  // The byte order mark leads straight into a key, with no section header before it.
  Spit(CfgPath(), "\xEF\xBB\xBFLastValue=7\r\n[UniqueID]\r\nLastValue=3\r\n");
  {
    Configuration cfg(home_);
    EXPECT_EQ(cfg.LoadNotice(), "");
    // The mark was stripped, so this key reads as LastValue in the section with the empty name,
    // apart from [UniqueID] LastValue.
    EXPECT_EQ(cfg.ReadInteger("", "LastValue", 0), 7);
    // Continues from the stored 3.
    EXPECT_EQ(cfg.NextUniqueNumber(), 4);
  }
  Configuration cfg(home_);
  EXPECT_EQ(cfg.LoadNotice(), "") << "the rewritten file is not set aside";
  EXPECT_EQ(cfg.ReadInteger("", "LastValue", 0), 7);
  EXPECT_EQ(cfg.ReadInteger("UniqueID", "LastValue", 0), 4);
}

// Whatever a caller asks to store, the file written reads back without a
// skipped line and gives back every key that was written.
TEST_F(ConfigurationTest, NothingWrittenIsRefusedOnReading) {
  // Keys carry '=', comment characters, brackets, the byte order mark, padding and a control
  // character, and the sections carry brackets; each is a way to make a line misread.
  const std::vector<std::string> keys = {"Plain",           "a=b",   ";semi", "#hash",  "[br]",
                                         "\xEF\xBB\xBFkey", " pad ", "x]",    "\x01ctl"};
  std::vector<std::string> stored;
  {
    Configuration cfg(home_);
    for (const std::string& key : keys) {
      for (const char* section : {"", "Sec", "[Odd", "a]b"}) {
        // The value also holds '=', a line break and a comment character.
        cfg.WriteString(section, key, "v=" + key + "\r\n;x");
        // A write may refuse a name, so only pairs that were accepted are checked after the
        // reopen.
        if (cfg.ValueExists(section, key)) stored.push_back(std::string(section) + "/" + key);
      }
    }
  }
  EXPECT_FALSE(stored.empty());
  Configuration cfg(home_);
  EXPECT_EQ(cfg.LoadNotice(), "");
  for (const std::string& sk : stored) {
    const std::string section = sk.substr(0, sk.find('/'));
    const std::string key = sk.substr(sk.find('/') + 1);
    EXPECT_TRUE(cfg.ValueExists(section, key)) << sk;
  }
}

// SetText parses the whole text first. On failure it returns false, names the bad line in
// lastError and leaves the image and dirty flag untouched. On success it replaces the image and
// marks it dirty.
TEST_F(ConfigurationTest, EditedTextReplacesTheImageOnlyWhenItReads) {
  Configuration cfg(home_);
  cfg.WriteInteger("NumberOfFiles", "Maximum", 1000);
  ASSERT_TRUE(cfg.Flush());
  EXPECT_FALSE(cfg.SetText("[NumberOfFiles]\nMaximum 2000\n"));
  EXPECT_NE(cfg.lastError().find("line 2"), std::string::npos) << cfg.lastError();
  EXPECT_EQ(cfg.ReadInteger("NumberOfFiles", "Maximum", 0), 1000);
  EXPECT_FALSE(cfg.IsDirty());
  EXPECT_TRUE(cfg.SetText("[NumberOfFiles]\nMaximum=2000\n"));
  EXPECT_EQ(cfg.ReadInteger("numberoffiles", "maximum", 0), 2000);
  EXPECT_TRUE(cfg.IsDirty());
}

#ifndef _WIN32
TEST_F(ConfigurationTest, AFailedWriteLeavesTheOldFileIntact) {
  {
    Configuration cfg(home_);
    cfg.WriteString("Directory", "LastDirectory", "/old");
  }
  const std::string before = Slurp(CfgPath());
  // A folder where the temporary file should go makes the write fail even for root.
  fs::path blocker = CfgPath();
  // The test assumes the temporary file is named from the configuration path, ".tmp" and the
  // process id; a directory at that path makes creating the file fail.
  blocker += ".tmp" + std::to_string(::getpid());
  fs::create_directory(blocker);
  Configuration cfg(home_);
  cfg.WriteString("Directory", "LastDirectory", "/new");
  // The failed flush leaves the image dirty and the old file unchanged, and a later FlushIfDirty
  // writes it once the way is clear.
  EXPECT_FALSE(cfg.Flush());
  EXPECT_FALSE(cfg.lastError().empty());
  EXPECT_TRUE(cfg.IsDirty()) << "still to be written";
  EXPECT_EQ(Slurp(CfgPath()), before);
  fs::remove(blocker);
  EXPECT_TRUE(cfg.FlushIfDirty());
  EXPECT_EQ(Slurp(CfgPath()), "[Directory]\nLastDirectory=/new\n");
}

TEST_F(ConfigurationTest, AConfigurationKeptAsALinkStaysALink) {
  const fs::path shared = home_ / "shared";
  fs::create_directory(shared);
  Spit(shared / "real.cfg", "[Directory]\nLastDirectory=/old\n");
  // The relative target resolves from the home folder, reaching shared/real.cfg.
  fs::create_symlink("shared/real.cfg", CfgPath());
  {
    Configuration cfg(home_);
    EXPECT_EQ(cfg.ReadString("Directory", "LastDirectory", ""), "/old");
    cfg.WriteString("Directory", "LastDirectory", "/new");
    ASSERT_TRUE(cfg.Flush()) << cfg.lastError();
  }
  // Saving replaces the target's content, keeps the link in place and leaves no temporary beside
  // the target.
  EXPECT_TRUE(fs::is_symlink(CfgPath()));
  EXPECT_EQ(Slurp(shared / "real.cfg"), "[Directory]\nLastDirectory=/new\n");
  EXPECT_EQ(FolderEntries(shared), std::vector<std::string>{"real.cfg"}) << "no temporary left";
}

TEST_F(ConfigurationTest, ALoopOfLinksFailsToWriteAndHangsNothing) {
  fs::create_symlink("b.cfg", home_ / "a.cfg");
  fs::create_symlink("a.cfg", home_ / "b.cfg");
  // The configuration path leads into a two-link loop that never reaches a file.
  fs::create_symlink("a.cfg", CfgPath());
  Configuration cfg(home_);
  cfg.WriteString("Directory", "LastDirectory", "/new");
  // Resolving the loop fails instead of running forever, and the link is not replaced by a plain
  // file.
  EXPECT_FALSE(cfg.Flush());
  EXPECT_TRUE(fs::is_symlink(CfgPath()));
}

TEST_F(ConfigurationTest, AReadOnlyFolderFailsCleanly) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root ignores folder permissions, so the write would succeed";
  {
    Configuration cfg(home_);
    cfg.WriteString("Directory", "LastDirectory", "/old");
  }
  const std::string before = Slurp(CfgPath());
  // Without write permission on the folder no temporary file can be created, so the flush must
  // fail; TearDown restores the owner's permissions.
  fs::permissions(home_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  {
    Configuration cfg(home_);
    cfg.WriteString("Directory", "LastDirectory", "/new");
    EXPECT_FALSE(cfg.Flush());
    // The message names the configuration file.
    EXPECT_NE(cfg.lastError().find("corvane.cfg"), std::string::npos);
  }  // the destructor's write fails quietly too
  EXPECT_EQ(Slurp(CfgPath()), before);
}
#endif

TEST_F(ConfigurationTest, AVanishedHomeFolderDoesNotThrowOnDestruction) {
  // This home folder does not exist, so every write fails.
  auto cfg = std::make_unique<Configuration>(home_ / "gone");
  cfg->WriteInteger("UniqueID", "LastValue", 5);
  EXPECT_FALSE(cfg->Flush());
  // The destructor's write fails too, and it must not throw.
  EXPECT_NO_THROW(cfg.reset());
}

// Numbers in the file must not follow the user's locale.
TEST_F(ConfigurationTest, ACommaDecimalLocaleChangesNoNumber) {
  // The string is copied because the next setlocale call may overwrite the text the returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* chosen = corvane::testing::UseCommaDecimalLocale();
  if (!chosen) GTEST_SKIP() << "no comma-decimal locale (de_DE) is installed on this machine";
  {
    Configuration cfg(home_);
    cfg.WriteFloat("CustomSettings", "DefaultCellMidPoint", 6.475);
  }
  Configuration cfg(home_);
  const double back = cfg.ReadFloat("CustomSettings", "DefaultCellMidPoint", 0.0);
  // The locale is restored before any check, so the rest of the run sees the previous locale.
  std::setlocale(LC_ALL, previous.c_str());
  // The file must hold a point, not a comma, even though the process locale uses a comma.
  EXPECT_EQ(Slurp(CfgPath()), "[CustomSettings]\nDefaultCellMidPoint=6.475\n") << chosen;
  EXPECT_EQ(back, 6.475);
}

}  // namespace
}  // namespace corvane
