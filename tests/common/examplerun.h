#pragma once
// The example absorbance run shipped in examples/, copied scan by scan into a
// test's folder so that a run can be grown the way the instrument grows it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "test_paths.h"

namespace corvane::testing {

inline const std::filesystem::path kAbsorbanceRun =
    std::filesystem::path(CORVANE_EXAMPLES_DIR) / "bsa-sv-ra1";

/// Gives `file` a modification time an hour ago: a scan the instrument
/// finished long since, which a live analysis reads at its first look.
inline void MakeOld(const std::filesystem::path& file) {
  std::filesystem::last_write_time(
      file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

/// Copies scans first … first+count−1 of the example absorbance run into
/// `dir`, as finished scans (see MakeOld).
inline void CopyScans(const std::filesystem::path& dir, int first, int count) {
  std::filesystem::create_directories(dir);
  for (int i = first; i < first + count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.RA1", i);
    ASSERT_TRUE(std::filesystem::exists(kAbsorbanceRun / name)) << name;
    std::filesystem::copy_file(kAbsorbanceRun / name, dir / name,
                               std::filesystem::copy_options::overwrite_existing);
    MakeOld(dir / name);
  }
}

}  // namespace corvane::testing
