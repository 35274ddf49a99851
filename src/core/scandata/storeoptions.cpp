// Kept apart from the store itself so that a program using stores with
// explicit options does not pull in the configuration code.
#include "config/configuration.h"
#include "config/settings.h"
#include "scandata/gofs2004.h"

namespace corvane {

unsigned ChannelDataStore::CapacityFromConfiguration(Configuration* config) {
  if (!config) return kDefaultCapacity;
  const int stored = config->ReadOrCreateInteger("NumberOfFiles", "Maximum", int(kDefaultCapacity));
  // No slot at all, or a negative count read as a huge unsigned one, would
  // leave a store that cannot hold a scan or cannot be allocated.
  return stored >= 1 ? unsigned(stored) : kDefaultCapacity;
}

ChannelStoreOptions ChannelDataStore::OptionsFrom(Configuration* config,
                                                  const TCustomSettings* settings,
                                                  DiagnosticLog* log) {
  ChannelStoreOptions options;
  options.capacity = CapacityFromConfiguration(config);
  if (settings) options.negativeTag = settings->DefaultNegativeTag;
  options.log = log;
  return options;
}

}  // namespace corvane
