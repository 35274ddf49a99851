// Number pictures and the shortest float text: any picture with any value,
// and every finite value reads back from its shortest text exactly.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzzutil.h"
#include "text/number_picture.h"

using namespace corvane;
using namespace corvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < sizeof(double)) return 0;
  double x;
  std::memcpy(&x, data, sizeof x);
  const std::string_view picture = Bytes(data + sizeof x, size - sizeof x);

  (void)FormatFloat(picture, x);
  const std::string text = FloatText(x);
  if (std::isfinite(x)) {
    const std::optional<double> back = ParseFloat(text);
    Require(back.has_value() && (*back == x || (x == 0 && *back == 0)),
            "the shortest text reads back as the value");
  }
  // The picture's bytes as a number text, too.
  if (const std::optional<double> y = ParseFloat(picture)) {
    Require(std::isfinite(*y), "a parsed number is finite");
  }
  return 0;
}
