// Reading one absorbance scan end to end against the floor set by reading the
// same bytes and splitting them into lines. The goal is a parser within 3x of
// the raw split; the ratio counter of BM_ParseOverSplit gives it from one run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "scandata/beckmanfile.h"

namespace {

namespace fs = std::filesystem;

// A 1,600-point step scan as the instrument writes it: CR LF, padded header,
// irregular radial steps, three columns with 4-digit exponents.
const fs::path& ScanFile() {
  static const fs::path path = [] {
    fs::path dir = fs::temp_directory_path() / "corvane_read_bench";
    fs::create_directories(dir);
    fs::path p = dir / "00001.RA1";
    std::ofstream out(p, std::ios::binary);
    out << "0.6uM DNA\r\nR 1 10.0 16000 0021864 6.1260E10 280 20\r\n";
    double r = 5.9;
    char line[96];
    for (int i = 0; i < 1600; ++i) {
      r += 0.001 + 0.001 * (i % 3);
      const double a = 0.9 / (1.0 + std::exp(-(r - 6.5) * 30.0)) - 0.0042 + 0.001 * (i % 7);
      const double sd = 0.0166 + 0.0001 * (i % 11);
      std::snprintf(line, sizeof line, "   %6.4f %12.5E %12.5E\r\n", r, a, sd);
      // The instrument writes 4-digit exponents: E-01 becomes E-0001.
      std::string s(line);
      for (std::size_t e = s.find('E'); e != std::string::npos; e = s.find('E', e + 1)) {
        s.insert(e + 2, "00");
      }
      out << s;
    }
    return p;
  }();
  return path;
}

struct RawSplit {
  std::vector<char> buffer;
  std::vector<std::string_view> lines;

  std::size_t Run(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(in.tellg());
    in.seekg(0, std::ios::beg);
    buffer.resize(size);
    in.read(buffer.data(), static_cast<std::streamsize>(size));
    lines.clear();
    const char* b = buffer.data();
    const char* e = b + size;
    while (b != e) {
      const void* nl = std::memchr(b, '\n', static_cast<std::size_t>(e - b));
      const char* end = nl ? static_cast<const char*>(nl) : e;
      const char* stop = (end != b && end[-1] == '\r') ? end - 1 : end;
      lines.emplace_back(b, static_cast<std::size_t>(stop - b));
      b = nl ? end + 1 : e;
    }
    return lines.size();
  }
};

void BM_RawReadAndSplit(benchmark::State& state) {
  RawSplit split;
  for (auto _ : state) benchmark::DoNotOptimize(split.Run(ScanFile()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(fs::file_size(ScanFile())));
}
BENCHMARK(BM_RawReadAndSplit);

void BM_ReadScanFile(benchmark::State& state) {
  corvane::BeckmanFile reader;
  for (auto _ : state) {
    benchmark::DoNotOptimize(reader.ReadScanFile(ScanFile(), 0));
    benchmark::DoNotOptimize(reader.value.data());
  }
  if (reader.pointCount != 1600) state.SkipWithError("the scan did not give 1600 points");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(fs::file_size(ScanFile())));
}
BENCHMARK(BM_ReadScanFile);

// Both in the same loop, so that the ratio is not skewed by the machine's
// state drifting between two benchmarks. Thread CPU time, not wall time: on a
// shared machine the wall clock mostly measures waiting for a core.
double ThreadCpuMicroseconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) * 1e-3;
}

void BM_ParseOverSplit(benchmark::State& state) {
  RawSplit split;
  corvane::BeckmanFile reader;
  double raw = 0.0;
  double parse = 0.0;
  for (auto _ : state) {
    const double t0 = ThreadCpuMicroseconds();
    benchmark::DoNotOptimize(split.Run(ScanFile()));
    const double t1 = ThreadCpuMicroseconds();
    benchmark::DoNotOptimize(reader.ReadScanFile(ScanFile(), 0));
    const double t2 = ThreadCpuMicroseconds();
    raw += t1 - t0;
    parse += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_us"] = raw / n;
  state.counters["parse_us"] = parse / n;
  state.counters["ratio"] = parse / raw;
}
BENCHMARK(BM_ParseOverSplit);

}  // namespace
