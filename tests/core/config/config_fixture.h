/*
 * Gives each test its own fresh home folder under the system temporary folder, named from the
 * suite and test name, plus helpers that read or write a whole file byte for byte. SetUp deletes
 * any leftover folder of that name before creating it. TearDown first gives the owner full
 * permissions back, so a test that made the folder read-only still leaves nothing behind.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace corvane::testing {

/// A fresh, empty home folder per test, removed afterwards.
class HomeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      // Parameterised suite and test names contain '/', which would otherwise make nested folders.
      if (c == '/') c = '_';
    }
    home_ = std::filesystem::temp_directory_path() / "corvane-config-tests" / name;
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
  }
  void TearDown() override {
    // The error_code overloads keep teardown from throwing when changing permissions or removing
    // the folder fails.
    std::error_code ec;
    std::filesystem::permissions(home_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(home_, ec);
  }

  std::filesystem::path CfgPath() const { return home_ / "corvane.cfg"; }

  static std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void Spit(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
  }

  std::filesystem::path home_;
};

}  // namespace corvane::testing
