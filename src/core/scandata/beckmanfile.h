#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scandata/corvanescandata.h"
#include "scandata/sedchannelheader.h"

namespace corvane {

/// What a scan file holds, told by the first two characters of its extension.
enum class ScanFileKind {
  kNone,          ///< not a type the reader parses (for example .FLS)
  kInterference,  ///< IP: radius, fringe displacement
  kAbsorbance,    ///< RA, R0: radius, absorbance, standard deviation
  kIntensity,     ///< RI: radius, intensity A, intensity B
  kFluorescence,  ///< FI: radius, signal, standard deviation
};

/// The kind of scan file at `path`, from its extension (case-insensitive).
ScanFileKind ScanFileKindOf(const std::filesystem::path& path);

/// The record's `dataType` for a kind: 3 interference, 1 absorbance and
/// intensity, 2 fluorescence, 0 none.
int DataTypeOf(ScanFileKind kind);

/// Plain lower-case name of a kind ("interference", "absorbance", ...).
const char* KindName(ScanFileKind kind);

/// A scan record that reads instrument scan files. Reused for many files:
/// each read replaces the record's points and header. Each reader owns its
/// read buffer, so readers may be used on different threads.
class BeckmanFile : public CorvaneScanData {
 public:
  /// Largest file accepted, in bytes; scan files are tens of kilobytes.
  static constexpr std::size_t kBufferBytes = 1048576;
  /// Full-scale intensity of the detector, the reference of channel modes 1 and 2.
  static constexpr double kFullScaleIntensity = 66000.0;

  /// `ignoreTag` is the standard deviation given to an intensity point whose
  /// pseudo-absorbance cannot be computed (the "DefaultIgnoreTag" setting).
  explicit BeckmanFile(double ignoreTag = -2.0E10);
  ~BeckmanFile() override = default;
  /// A copy takes the record and header; the read buffer is scratch and
  /// is not shared.
  BeckmanFile(const BeckmanFile& other);
  BeckmanFile& operator=(const BeckmanFile& other);
  BeckmanFile(BeckmanFile&&) = default;
  BeckmanFile& operator=(BeckmanFile&&) = default;

  /// Run parameters of the last file read. Set `header.useApparentTime`
  /// before a read to choose between apparent (ω²t/ω²) and recorded time.
  SedChannelHeader header;

  /// Reads one scan file into this record. `channelMode` matters for
  /// intensity files only: 0 log10(A/B), 1 log10(66000/A), 2 log10(66000/B).
  /// Returns the file's size in bytes, or -1 when the file cannot be opened,
  /// is not a regular file (a FIFO or device named like a scan is refused
  /// without blocking), is larger than `kBufferBytes`, or its header is rejected (letter not
  /// R, I, F or P; rotor speed or ω²t not a positive finite number, or an
  /// infinite or NaN elapsed or apparent time); lastError() then says
  /// why. A file of an unknown type returns its size and leaves points and
  /// header untouched.
  int ReadScanFile(const std::filesystem::path& path, int channelMode);

  /// Why the last read failed; empty after a successful read.
  const std::string& lastError() const { return lastError_; }

  double ignoreTag() const { return ignoreTag_; }
  void SetIgnoreTag(double tag) { ignoreTag_ = tag; }

 private:
  /// Bytes after the file's text that the number scanner may look at
  /// without an end check: NUL, which no number, blank or line end matches.
  static constexpr std::size_t kSentinelBytes = 8;

  /// kBufferBytes + 1 + kSentinelBytes, allocated on the first read and left
  /// uninitialised, so that a small file touches only the pages it fills.
  std::unique_ptr<char[]> buffer_;
  std::string lastError_;
  double ignoreTag_;

  /// 0 accepts the header; 1 unknown letter or unreadable line; 2 rotor
  /// speed or ω²t not a positive finite number, or a time not finite.
  int ParseHeader();
  void ParseDataLines(const char* p, const char* end, ScanFileKind kind, int channelMode);
};

}  // namespace corvane
