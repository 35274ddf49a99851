// Discovery over a large instrument archive: 2,000 data directories of 50
// scan files each, compared with `find ROOT -type f` over the same tree.
// Run by hand: build with -DCORVANE_BENCH=ON, then bin/discovery_bench.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "discovery/discovery.h"
#include "discovery/filetypes.h"
#include "discovery/newfiles.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

constexpr int kRuns = 40;
constexpr int kCellsPerRun = 50;  // 40 × 50 = 2,000 data directories
constexpr int kFilesPerDir = 50;

// The tree is made once for the whole program and removed at exit. Making
// 100,000 files takes a while; CORVANE_BENCH_TREE names a folder in which the
// tree is made once and kept for later runs.
struct Archive {
  fs::path root;
  bool keep = false;
  Archive() {
    if (const char* kept = std::getenv("CORVANE_BENCH_TREE"); kept && *kept) {
      root = kept;
      keep = true;
      if (fs::exists(root / "complete")) return;
      fs::create_directories(root);
    } else {
      std::string tmpl = (fs::temp_directory_path() / "corvane-bench-XXXXXX").string();
      root = ::mkdtemp(tmpl.data());
    }
    static const char* const kTypes[] = {"RA", "IP", "RI", "FI"};
    for (int r = 0; r < kRuns; ++r) {
      for (int c = 0; c < kCellsPerRun; ++c) {
        fs::path dir = root / ("run" + std::to_string(r)) / ("part" + std::to_string(c));
        fs::create_directories(dir);
        std::string ext = std::string(".") + kTypes[c % 4] + std::to_string(1 + c % 8);
        for (int f = 1; f <= kFilesPerDir; ++f) {
          char name[16];
          std::snprintf(name, sizeof name, "%05d", f);
          std::ofstream(dir / (name + ext)) << "x\n";
        }
      }
    }
    if (keep) std::ofstream(root / "complete") << "tree complete\n";
  }
  ~Archive() {
    std::error_code ec;
    if (!keep) fs::remove_all(root, ec);
  }
};

const Archive& TheArchive() {
  static Archive archive;
  return archive;
}

void BM_FindTypeF(benchmark::State& state) {
  const std::string cmd = "find '" + TheArchive().root.string() + "' -type f > /dev/null";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("find failed");
  }
}
BENCHMARK(BM_FindTypeF)->Unit(benchmark::kMillisecond)->UseRealTime();

// Only the file-system half: one listing per directory.
void BM_SearchOnly(benchmark::State& state) {
  for (auto _ : state) {
    DirectorySearchResult result = SearchDirectories(TheArchive().root.string());
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_SearchOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole first search of a root: listing, data-directory test, data sets.
void BM_Discovery(benchmark::State& state) {
  const std::vector<std::string> patterns = DefaultPatterns();
  int listings = 0;
  std::size_t directories = 0, dataSets = 0;
  for (auto _ : state) {
    DiscoveryState discovery(patterns);
    discovery.SetRoot(TheArchive().root.string());
    int id = 0;
    DirectorySearchResult result = SearchDirectories(discovery.Root());
    discovery.ApplySearch(result, [&id] { return ++id; });
    listings = result.listings;
    directories = discovery.DataDirectories().size();
    dataSets = discovery.DataSets().size();
  }
  state.counters["listings"] = listings;
  state.counters["dataDirs"] = static_cast<double>(directories);
  state.counters["dataSets"] = static_cast<double>(dataSets);
}
BENCHMARK(BM_Discovery)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ten-second rescan once everything is known: nothing new to add.
void BM_Rescan(benchmark::State& state) {
  DiscoveryState discovery(DefaultPatterns());
  discovery.SetRoot(TheArchive().root.string());
  int id = 0;
  discovery.ApplySearch(SearchDirectories(discovery.Root()), [&id] { return ++id; });
  for (auto _ : state) {
    auto added = discovery.ApplySearch(SearchDirectories(discovery.Root()), [&id] { return ++id; });
    benchmark::DoNotOptimize(added);
  }
}
BENCHMARK(BM_Rescan)->Unit(benchmark::kMillisecond)->UseRealTime();

// One data set's new-file poll with nothing new.
void BM_NewFilePoll(benchmark::State& state) {
  std::string dir = (TheArchive().root / "run0" / "part0").string();
  std::vector<std::string> known;
  for (int f = 1; f <= kFilesPerDir; ++f) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.RA1", f);
    known.push_back(name);
  }
  for (auto _ : state) {
    NewFilesPoll poll = ListNewFiles(dir, "0*.RA1", known);
    if (!poll.newPaths.empty()) state.SkipWithError("unexpected new files");
  }
}
BENCHMARK(BM_NewFilePoll)->Unit(benchmark::kMicrosecond);

}  // namespace
