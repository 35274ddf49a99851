/*
 * Hands every caller the same hooks object, made on the first call.
 */
#include "compare/comparehooks.h"

namespace corvane {

ComparisonHooks& CompareHooks() {
  static ComparisonHooks hooks;
  return hooks;
}

}  // namespace corvane
