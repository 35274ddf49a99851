// The scan-file reader on any bytes, under every type code and channel.

#include <cmath>
#include <cstdint>

#include "fuzz/fuzzutil.h"
#include "scandata/beckmanfile.h"
#include "text/displaytext.h"

using namespace corvane;
using namespace corvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const std::filesystem::path dir = WorkFolder("scanfile");
  if (size < 1) return 0;
  // The first byte picks the extension, the channel and the time base.
  static const char* const kNames[] = {"00001.RA1", "00001.IP2",  "00001.RI3",
                                       "00001.FI4", "xf0011.r00", "00001.FLS"};
  const std::uint8_t pick = data[0];
  const std::filesystem::path path = dir / kNames[pick % 6];
  WriteFile(path, Bytes(data + 1, size - 1));

  // One reader for every input, as the analysis uses it: each read replaces all.
  static BeckmanFile f;
  f.header.useApparentTime = (pick >> 3) & 1;
  const int bytes = f.ReadScanFile(path, (pick >> 4) % 3);
  Require(bytes == -1 || bytes == static_cast<int>(size - 1), "the result is -1 or the size");
  Require(f.pointCount >= 0 && f.pointCount <= 10000, "at most 10000 points");
  if (bytes >= 0 && ScanFileKindOf(path) != ScanFileKind::kNone) {
    // An accepted header has run parameters the engine can divide by.
    const SedChannelHeader& h = f.header;
    Require(h.rpm > 0 && std::isfinite(h.rpm), "rotor speed positive and finite");
    Require(h.omega2t > 0 && std::isfinite(h.omega2t), "omega2t positive and finite");
    Require(std::isfinite(h.time), "time finite");
    Require(IsValidUtf8(DisplayText(h.lineOne)) && IsValidUtf8(DisplayText(h.description)),
            "display text is UTF-8");
    Require(f.radius.size() >= static_cast<size_t>(f.pointCount) &&
                f.value.size() >= static_cast<size_t>(f.pointCount),
            "arrays hold every point");
    volatile double sum = 0;
    for (int i = 0; i < f.pointCount; ++i) sum = sum + f.radius[i] + f.value[i];
  }
  return 0;
}
