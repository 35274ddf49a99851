// corvane-cli discover: the data directories below a root and their data
// sets, as the data browser's tree shows them.

#include <filesystem>
#include <ostream>
#include <string>

#include "cli.h"
#include "discovery/discovery.h"
#include "discovery/filetypes.h"
#include "json.h"
#include "text/displaytext.h"

namespace corvane::cli {

namespace {

struct DiscoverOptions {
  std::string root;
  bool json = false;
};

int RunDiscover(const DiscoverOptions& o, Context& ctx) {
  std::error_code ec;
  if (o.root.empty() || !std::filesystem::is_directory(o.root, ec)) {
    throw BadInput("discover: ROOT is not a directory: " + o.root);
  }
  FiletypesLoad types = LoadFiletypes(ctx.home);
  if (!types.ok)
    ctx.err << "corvane-cli: warning: " << kFiletypesFileName << ": " << types.error << "\n";

  DiscoveryState state(std::move(types.patterns));
  state.SetRoot(o.root);
  // Ids only tell the listed data sets apart here; drawing them from the
  // shared configuration would use up numbers for sets nobody analyses.
  int lastId = 0;
  state.ApplySearch(SearchDirectories(state.Root()), [&lastId] { return ++lastId; });

  if (o.json) {
    ctx.out << "{\"root\": " << JsonName(state.Root()) << ", \"directories\": [";
    const char* nodeSep = "";
    for (const DataDirectoryNode& node : state.Nodes()) {
      ctx.out << nodeSep << "\n  {\"directory\": " << JsonName(node.directory)
              << ", \"text\": " << JsonName(node.text) << ", \"dataSets\": [";
      nodeSep = ",";
      const char* setSep = "";
      for (int id : node.dataSetIds) {
        const Expt* e = state.FindDataSet(id);
        ctx.out << setSep << "\n    {\"description\": " << JsonName(e->description)
                << ", \"pattern\": " << JsonName(e->pattern) << ", \"channel\": " << e->channel
                << ", \"files\": " << e->ScanCount() << "}";
        setSep = ",";
      }
      ctx.out << "]}";
    }
    ctx.out << "\n]}\n";
    return kOk;
  }

  if (state.Nodes().empty()) {
    ctx.out << "No directories with AUC data files below " << DisplayName(state.Root()) << "\n";
    return kOk;
  }
  for (const DataDirectoryNode& node : state.Nodes()) {
    // A name holding a line break or a tab must not break the columns.
    ctx.out << DisplayName(node.text) << "\t" << DisplayName(node.directory) << "\n";
    for (int id : node.dataSetIds) {
      const Expt* e = state.FindDataSet(id);
      ctx.out << "  " << DisplayName(e->description) << "\t" << DisplayName(e->pattern)
              << "\tchannel " << e->channel << "\t" << e->ScanCount()
              << (e->ScanCount() == 1 ? " file" : " files") << "\n";
    }
  }
  return kOk;
}

CommandRunner SetupDiscover(CLI::App& app) {
  auto opts = std::make_shared<DiscoverOptions>();
  CLI::App* sub = app.add_subcommand(
      "discover", "List the directories below ROOT that hold scan files, with their data sets");
  sub->add_option("ROOT", opts->root, "Root directory to search")->required();
  sub->add_flag("--json", opts->json, "Write JSON instead of text");
  return [opts](Context& ctx) { return RunDiscover(*opts, ctx); };
}

const CommandRegistrar registrar("discover", &SetupDiscover);

}  // namespace

}  // namespace corvane::cli
