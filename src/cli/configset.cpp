// corvane-cli config-set (hidden): sets one value of the configuration shared
// with the desktop program and writes the file at once. For maintenance and
// for the crash-safety test, which kills the tool while it writes.

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "cli.h"
#include "config/configuration.h"

namespace corvane::cli {

namespace {

struct ConfigSetOptions {
  std::string section;
  std::string key;
  std::string value;
};

int RunConfigSet(const ConfigSetOptions& o, Context& ctx) {
  Configuration config(ctx.home);
  if (!config.lastError().empty())
    ctx.err << "corvane-cli: warning: " << config.lastError() << "\n";
  config.WriteString(o.section, o.key, o.value);
  if (!config.Flush()) throw std::runtime_error("config-set: " + config.lastError());
  return kOk;
}

CommandRunner SetupConfigSet(CLI::App& app) {
  auto o = std::make_shared<ConfigSetOptions>();
  CLI::App* sub = app.add_subcommand(
      "config-set", "Set SECTION KEY to VALUE in the configuration and write it at once");
  sub->group("");  // a maintenance command: not listed in --help
  sub->add_option("SECTION", o->section, "Section")->required();
  sub->add_option("KEY", o->key, "Key")->required();
  sub->add_option("VALUE", o->value, "Value")->required();
  return [o](Context& ctx) { return RunConfigSet(*o, ctx); };
}

const CommandRegistrar registrar("config-set", &SetupConfigSet);

}  // namespace

}  // namespace corvane::cli
