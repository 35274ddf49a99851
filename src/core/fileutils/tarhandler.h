#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileutils/filewrite.h"

namespace corvane::fileutils {

struct TarExtractOptions {
  std::uint64_t maxDecompressedBytes = kDefaultMaxDecompressedBytes;
  /// Called before each file with "Expanding file " + number + ": " + name.
  std::function<void(const std::string&)> progress;
};

/// What one extraction did, with the texts its dialog shows.
struct TarExtractResult {
  /// False when the archive's name does not end in ".gz": nothing was done
  /// and no failure is reported.
  bool attempted = false;
  bool ok = false;
  /// The folder the scans were placed below.
  std::filesystem::path baseDirectory;
  /// "Extracting files from " + the archive's file name.
  std::string statusText;
  /// "Expanded " + n + " files from " + the archive's path, after success.
  std::string countText;
  /// The error line when !ok: the archive's path + " is not a tar.gz file",
  /// "Failed to create path: " + folder, or "Failed handle tar.gz file".
  std::string errorText;
  /// Why, in more words, when !ok (for the command line).
  std::string detail;
  /// Files expanded (written, or already present and left alone).
  int expanded = 0;
  int written = 0;
  int alreadyPresent = 0;
  /// One line per entry that was not placed because its name, or the cell
  /// or wavelength of its scan header, could not name a file safely below
  /// the base folder.
  std::vector<std::string> skipped;
  /// One line per entry left out because it is not a regular file ("Left
  /// out " + name + ": a symbolic link", a folder, a device, ...). Long
  /// names ('L') and pax paths ('x') name the entry after them; pax global
  /// headers ('g') are skipped.
  std::vector<std::string> ignored;
};

/// True when `archive`'s name ends in exactly ".gz" (lower case).
bool IsTarGzName(const std::filesystem::path& archive);

/// The folder an archive is extracted into: its folder followed by its file
/// name up to the first dot (run1.tar.gz in /x gives /x/run1).
std::filesystem::path TarBaseDirectory(const std::filesystem::path& archive);

/// The wavelength folder of an extracted scan: the last three characters of
/// the scan header's wavelength field (the field before the trailing count),
/// unrounded. Nothing when they read as an integer outside 190–650 nm or the
/// header has fewer than two fields; otherwise the characters as they stand.
std::optional<std::string> TarWavelength(std::string_view headerLine);

/// Extracts every regular file of a gzip-compressed tar archive of scan
/// files into folders below `TarBaseDirectory(archive)`, separated by cell,
/// optical system and wavelength. The archive is decompressed as a stream;
/// existing files are never overwritten; files written before a failure
/// stay. Leftovers of killed runs are cleared from the folders written to.
TarExtractResult ExtractBeckmanTarGz(const std::filesystem::path& archive,
                                     const TarExtractOptions& options = {});

}  // namespace corvane::fileutils
