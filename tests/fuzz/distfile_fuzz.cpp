// The distribution-file readers on any text; each reader gets the input
// after a first byte that picks it.

#include <cmath>
#include <cstdint>
#include <string>

#include "analysis/andata.h"
#include "analysis/distfile.h"
#include "fuzz/fuzzutil.h"

using namespace corvane;
using namespace corvane::fuzz;

namespace {

void ReadDat(std::string_view text) {
  const DistributionFileData d = ParseDistributionText(text, "fuzz.dat");
  Require(d.sStar.size() == d.value.size() && d.value.size() == d.sd.size(),
          "one value and one sd per point");
  Require(d.stopped == !d.message.empty(), "a stop is explained");
  TAnData entry;
  SetDistributionCurves(entry, d.sStar, d.value, d.sd);
  Require(entry.g.Size() == d.sStar.size(), "every point reaches the entry");
}

// One entry per reader. The other programs' ".csv" and 20-column ".txt"
// readers go here as they are written, with a seed each in seeds.cpp.
using Reader = void (*)(std::string_view);
constexpr Reader kReaders[] = {ReadDat};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  constexpr size_t kCount = sizeof kReaders / sizeof kReaders[0];
  kReaders[data[0] % kCount](Bytes(data + 1, size - 1));
  return 0;
}
