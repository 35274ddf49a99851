/*
 * Exercises the file utility dialogs for sorting scans into cell folders, extracting tar.gz
 * archives and zlib compression, through their button handlers, with the file and folder choosers
 * replaced by lambdas. Each test works in Folder instances under the system temporary directory,
 * which are removed when they go out of scope.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "config/configuration.h"
#include "discovery/filetypes.h"
#include "fileutils/compressfrm.h"
#include "fileutils/sortdirfrm.h"
#include "fileutils/tarfrm.h"
#include "test_paths.h"
#include "widgets/browseforfolder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Temporary folder named from the process id and a per-process counter, so folders within one run
// and across parallel runs get different names.
struct Folder {
  fs::path path;
  Folder() {
    static int n = 0;
    path = fs::temp_directory_path() /
           ("corvane-util-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
            std::to_string(n++));
    // Any leftover folder with the same name is removed before it is created again.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() {
    // The error_code form of remove_all keeps a failed removal from throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void WriteFile(const fs::path& path, const std::string& text) {
  // Binary mode writes the text byte for byte, with no newline conversion.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SortDialog, CopiesIntoCellFoldersAndSaysWhenPatternsAreMissing) {
  Folder home, data;
  {
    Configuration config(home.path);
    // Without a pattern list in home, the dialog shows its path error.
    TSortDir noPatterns(config);
    EXPECT_FALSE(noPatterns.ErrorTxt->isHidden());
    EXPECT_TRUE(noPatterns.ErrorTxt->text().endsWith(QStringLiteral(" isn't a valid path")));
  }
  // Once LoadFiletypes succeeds on home, a newly built dialog reads 222 patterns and shows no
  // error.
  ASSERT_TRUE(LoadFiletypes(home.path).ok);
  fs::copy_file(fs::path(CORVANE_EXAMPLES_DIR) / "bsa-sv-ra1" / "00001.RA1",
                data.path / "00001.RA1");
  Configuration config(home.path);
  TSortDir dialog(config);
  EXPECT_TRUE(dialog.ErrorTxt->isHidden());
  EXPECT_EQ(dialog.Patterns().size(), 222u);
  QString folder = QString::fromStdString(data.path.string());
  dialog.Browser().SetChooser(
      [folder](QWidget*, const QString&, const QString&) { return folder; });
  dialog.OpenBtnClick();
  // The example RA1 scan is copied under Cell1/Absorbance/280 below the chosen folder.
  EXPECT_TRUE(fs::exists(data.path / "Cell1" / "Absorbance" / "280" / "00001.RA1"));
  EXPECT_EQ(dialog.ExptTxt->text().toStdString(), data.path.string() + "/");
  // LastSortDirectory is stored without a trailing slash, while ExptTxt shows one.
  EXPECT_EQ(config.ReadString("Directory", "LastSortDirectory", ""), data.path.string());
  EXPECT_TRUE(dialog.ErrorTxt->isHidden());
  EXPECT_TRUE(dialog.OpenBtn->isEnabled());
}

TEST(TarDialog, OnlyGzNamesAreTriedAndBadArchivesAreReported) {
  Folder dir;
  TTarFrm dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Extract files from Beckman tar.gz"));
  fs::path upper = dir.path / "RUN.TAR.GZ";
  WriteFile(upper, "not an archive");
  // The upper-case name is refused before extraction: no error line and no folder.
  EXPECT_FALSE(dialog.ExtractArchive(QString::fromStdString(upper.string())));
  EXPECT_TRUE(dialog.ErrorTxt->isHidden());
  EXPECT_FALSE(fs::exists(dir.path / "RUN"));

  fs::path plain = dir.path / "run.tar.gz";
  // 1024 zero bytes under a lower-case .tar.gz name are tried, and the failure is reported in
  // ErrorTxt.
  WriteFile(plain, std::string(1024, '\0'));
  QString chosen = QString::fromStdString(plain.string());
  dialog.SetFileChooser([chosen](QWidget*) { return chosen; });
  dialog.OpenBtnClick();
  EXPECT_FALSE(dialog.ErrorTxt->isHidden());
  EXPECT_EQ(dialog.ErrorTxt->text(), chosen + QStringLiteral(" is not a tar.gz file"));
  EXPECT_EQ(dialog.ExptTxt->text(), QStringLiteral("Extracting files from run.tar.gz"));
}

TEST(CompressDialog, RoundTripShowsTheSizes) {
  Folder dir;
  std::string text(5000, 'a');
  WriteFile(dir.path / "Report.RTF", text);
  TCompressFrm dialog;
  fs::path next = dir.path / "Report.RTF";
  // next is captured by reference, so reassigning it chooses the file for the following click.
  dialog.SetFileChooser([&next](QWidget*) { return QString::fromStdString(next.string()); });
  dialog.InBtnClick();
  ASSERT_TRUE(fs::exists(dir.path / "Report.Zlib"));
  EXPECT_EQ(dialog.CIn->text(), QStringLiteral("5000"));
  EXPECT_EQ(dialog.COut->text().toULongLong(), fs::file_size(dir.path / "Report.Zlib"));

  next = dir.path / "Report.Zlib";
  // Decompressing drops the extension and gives Report, which is 5000 bytes again.
  dialog.OutBtnClick();
  ASSERT_TRUE(fs::exists(dir.path / "Report"));
  EXPECT_EQ(fs::file_size(dir.path / "Report"), 5000u);
  EXPECT_EQ(dialog.DOut->text(), QStringLiteral("5000"));
  EXPECT_EQ(dialog.OutTxt->text().toStdString(), next.string());

  // A file that is no zlib stream leaves the sizes as they were.
  WriteFile(dir.path / "junk.Zlib", "plain text");
  next = dir.path / "junk.Zlib";
  dialog.OutBtnClick();
  EXPECT_EQ(dialog.DOut->text(), QStringLiteral("5000"));
  EXPECT_FALSE(dialog.StatusTxt->text().isEmpty());

  // Compressing "Copy.Zlib" would write over itself: refused and said.
  const std::string packed = ReadFile(dir.path / "Report.Zlib");
  fs::copy_file(dir.path / "Report.Zlib", dir.path / "Copy.Zlib");
  next = dir.path / "Copy.Zlib";
  dialog.InBtnClick();
  EXPECT_TRUE(dialog.StatusTxt->text().contains(QStringLiteral("would replace")));
  // The copy is compared byte for byte with the bytes read before the refused compression.
  EXPECT_EQ(ReadFile(dir.path / "Copy.Zlib"), packed);
}

}  // namespace
}  // namespace corvane
