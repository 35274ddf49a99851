/*
 * Writes the session's newest corrected distribution as CSV. It takes the last curve of the
 * engine's g(s) store and turns each grid value from ln s into Svedbergs scaled by `factor`. It
 * skips points whose standard deviation is negative. Then it writes all lines at once through
 * WriteTextLines.
 */
#include "distcsv.h"

#include <string>
#include <vector>

#include "analysis/analysissession.h"
#include "analysis/distfile.h"
#include "cli.h"
#include "scandata/gofs2004.h"
#include "text/number_picture.h"

namespace corvane::cli {

void WriteDistributionCsv(const std::filesystem::path& path, const AnalysisSession& session,
                          double factor, const char* command) {
  const ChannelDataStore* gofs = session.Engine().GofsStore();
  std::vector<std::string> lines{"grid_index,s_star,value,sd"};
  if (gofs && gofs->CurveCount() > 0) {
    // The highest curve index is taken as the newest.
    const unsigned c = gofs->CurveCount() - 1;
    for (unsigned i = 0; i < gofs->PointCount(); ++i) {
      // A negative sd marks a point without a valid value; skipping it leaves gaps in grid_index.
      if (gofs->StdDev(c, i) < 0) continue;
      lines.push_back(std::to_string(i) + "," +
                      FloatText(factor * RealTimeGofS::SvedbergsFromLnS(gofs->GridValue(i))) + "," +
                      FloatText(gofs->Value(c, i)) + "," + FloatText(gofs->StdDev(c, i)));
    }
  }
  std::string error;
  // The header line is written even when there is no store or curve.
  if (!WriteTextLines(path, lines, error))
    throw BadInput(std::string(command) + ": --csv: " + error);
}

}  // namespace corvane::cli
