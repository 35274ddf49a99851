// Extraction of a 50 MB instrument export (many small scan files) by the
// streaming extractor against the system's `tar xzf` on the same archive.
// Throughput is in decompressed bytes per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/fileutils/tarwriter.h"
#include "fileutils/tarhandler.h"

namespace {

namespace fs = std::filesystem;
using corvane::testing::Gzip;
using corvane::testing::MakeTar;
using corvane::testing::TarEntry;
using corvane::testing::WriteBytes;

// Target size of the uncompressed scan text. 50u << 20 is 52,428,800 bytes. The loop below stops
// only once the running total reaches it, so the archive overshoots by up to one file.
constexpr size_t kTargetBytes = 50u << 20;

// Built once, through TheArchive. The constructor first wipes any folder left by an earlier run.
// tarBytes keeps the uncompressed tar size, which is what the throughput is reckoned on.
struct Archive {
  fs::path folder;
  fs::path path;
  std::uint64_t tarBytes = 0;
  Archive() {
    folder = fs::temp_directory_path() / "corvane-extract-bench";
    fs::remove_all(folder);
    fs::create_directories(folder);
    path = folder / "run1.tar.gz";
    // Absorbance scans of four cells at three wavelengths, ~600 points each,
    // with the noise of real data so that they compress as real runs do.
    std::vector<TarEntry> entries;
    // A fixed seed, so every run builds byte-for-byte the same archive and timings stay
    // comparable.
    std::uint32_t random = 12345;
    size_t total = 0;
    static const char* const kWavelengths[] = {"230", "260", "280"};
    // n starts at 1, so the cells cycle 2, 3, 4, 1 and the wavelengths cycle 260, 280, 230.
    for (int n = 1; total < kTargetBytes; ++n) {
      int cell = 1 + n % 4;
      std::string text = "0.6uM DNA\r\nR " + std::to_string(cell) + " 20.0 40000 " +
                         std::to_string(1000 + n * 60) + " 1.2345E10 " + kWavelengths[n % 3] +
                         " 1\r\n";
      for (int i = 0; i < 600; ++i) {
        // Linear congruential step. The top 24 bits add at most about 0.0168 to the absorbance,
        // and the low byte adds at most 0.00255 to the deviation.
        random = random * 1664525u + 1013904223u;
        char line[64];
        std::snprintf(line, sizeof line, "%.4f %.5E %.5E\r\n", 5.9 + i * 0.0021,
                      0.4 + (random >> 8) * 1.0e-9, 0.005 + (random & 0xff) * 1.0e-5);
        text += line;
      }
      char name[32];
      // For example, n = 1 in cell 2 gives "xl/run/00001.RA2".
      std::snprintf(name, sizeof name, "xl/run/%05d.RA%d", n, cell);
      total += text.size();
      entries.push_back({name, std::move(text)});
    }
    std::string tar = MakeTar(entries);
    tarBytes = tar.size();
    WriteBytes(path, Gzip(tar));
  }
  ~Archive() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

// A function-local static, so the archive is built on first use inside the first benchmark and
// removed when the program exits.
Archive& TheArchive() {
  static Archive archive;
  return archive;
}

void Report(benchmark::State& state, const Archive& a) {
  // Counts uncompressed tar bytes, so both benchmarks report the same decompressed throughput
  // whatever the gzip ratio.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.tarBytes));
  state.counters["tar_MB"] = static_cast<double>(a.tarBytes) / 1.0e6;
  state.counters["gz_MB"] = static_cast<double>(fs::file_size(a.path)) / 1.0e6;
}

void BM_ExtractStreaming(benchmark::State& state) {
  Archive& a = TheArchive();
  // The folder the extractor writes into. It is cleared with timing paused so that each iteration
  // starts from an empty directory.
  const fs::path out = corvane::fileutils::TarBaseDirectory(a.path);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    auto result = corvane::fileutils::ExtractBeckmanTarGz(a.path);
    // Any skipped entry is treated as a failure, as is a result that is not ok.
    if (!result.ok || result.skipped.size() != 0) state.SkipWithError("extraction failed");
    benchmark::DoNotOptimize(result.written);
  }
  Report(state, a);
}
// Wall time over a fixed five iterations, as the work is mostly file writing.
BENCHMARK(BM_ExtractStreaming)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ExtractTarXzf(benchmark::State& state) {
  Archive& a = TheArchive();
  const fs::path out = a.folder / "tar-out";
  // The output folder is recreated before each iteration because tar -C needs it to exist.
  const std::string command = "tar xzf '" + a.path.string() + "' -C '" + out.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    fs::create_directories(out);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("tar failed");
  }
  Report(state, a);
}
BENCHMARK(BM_ExtractTarXzf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
