/*
 * Tests the `discover` command by calling cli::Run directly with string streams for output and
 * errors. Each test gets a unique folder made by mkdtemp, with a home folder inside it. Run puts
 * the program name and --home in front of the arguments, and TearDown removes the whole tree. The
 * cases cover the JSON listing of directories and their data sets, the plain-text listing, and
 * roots that are missing or are not directories.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class DiscoverCommand : public ::testing::Test {
 protected:
  fs::path base;
  std::ostringstream out, err;

  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "corvane-cli-disc-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside the buffer itself, so tmpl must be a writable copy rather
    // than a temporary.
    base = ::mkdtemp(tmpl.data());
    fs::create_directories(base / "home");
  }
  void TearDown() override { fs::remove_all(base); }
  // Missing parent folders are created first, so a nested data-set path takes one call.
  void Touch(const std::string& relative) {
    fs::create_directories((base / relative).parent_path());
    std::ofstream(base / relative) << "x\n";
  }
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"corvane-cli", "--home", (base / "home").string()});
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    // The pointers in argv point into args, which lives until cli::Run returns.
    return cli::Run(static_cast<int>(argv.size()), argv.data(), out, err);
  }
};

TEST_F(DiscoverCommand, ListsDirectoriesAndDataSetsAsJson) {
  Touch("root/00001.RA2");
  Touch("root/00002.RA2");
  for (const char* n : {"00001.RI5", "00002.RI5", "00003.RI5"}) Touch(std::string("root/a/b/") + n);
  Touch("root/c/RUN0001.RA1");
  // The two RA2 files form one data set. The three RI5 files appear twice, as channel 1 (sample)
  // and channel 2 (reference). Folder c holds only RUN0001.RA1, and the expected output leaves it
  // out entirely.
  ASSERT_EQ(Run({"discover", (base / "root").string(), "--json"}), kOk) << err.str();
  const std::string json = out.str();
  // Directory strings in the output end with a separator, so the expected root carries a trailing
  // "/".
  const std::string root = (base / "root").string() + "/";
  EXPECT_THAT(json,
              HasSubstr("{\"root\": \"" + root +
                        "\", \"directories\": [\n"
                        "  {\"directory\": \"" +
                        root +
                        "\", \"text\": \"/root\", \"dataSets\": [\n"
                        "    {\"description\": \"Cell 2 absorbance\", \"pattern\": \"0*.RA2\", "
                        "\"channel\": 0, \"files\": 2}]},\n"
                        "  {\"directory\": \"" +
                        root +
                        "a/b/\", \"text\": \"/a/b\", \"dataSets\": [\n"
                        "    {\"description\": \"Cell 5 intensity sample channel\", "
                        "\"pattern\": \"0*.RI5\", \"channel\": 1, \"files\": 3},\n"
                        "    {\"description\": \"Cell 5 intensity reference channel\", "
                        "\"pattern\": \"0*.RI5\", \"channel\": 2, \"files\": 3}]}\n]}\n"));
  EXPECT_THAT(json, ::testing::Not(HasSubstr("/c/")));
  // The pattern list is created in the home folder as the desktop program would.
  std::ifstream types(base / "home" / "Filetypes.cfg");
  int lines = 0;
  for (std::string l; std::getline(types, l);) ++lines;
  EXPECT_EQ(lines, 222);
}

TEST_F(DiscoverCommand, TextListsEachDataSetUnderItsDirectory) {
  Touch("root/x/00001.IP1");
  ASSERT_EQ(Run({"discover", (base / "root").string()}), kOk) << err.str();
  // A single file is reported as "1 file", in the singular.
  EXPECT_EQ(out.str(), "/x\t" + (base / "root" / "x").string() +
                           "/\n  Cell 1 interference\t0*.IP1\tchannel 0\t1 file\n");
}

TEST_F(DiscoverCommand, RootThatIsNoDirectoryIsBadInput) {
  Touch("file.RA1");
  for (const fs::path& root : {base / "missing", base / "file.RA1"}) {
    // Clearing err before each root means each message is checked against that run's output alone.
    err.str("");
    EXPECT_EQ(Run({"discover", root.string()}), kBadInput);
    EXPECT_THAT(err.str(), HasSubstr("ROOT is not a directory: " + root.string()));
  }
}

}  // namespace
}  // namespace corvane::cli
