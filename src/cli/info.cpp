// corvane-cli info: what the reader makes of scan files: the header fields,
// the data type, the point count and the radial range.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli.h"
#include "json.h"
#include "scandata/beckmanfile.h"
#include "text/displaytext.h"
#include "text/number_picture.h"

namespace corvane::cli {

namespace {

// `channel` picks which data of an intensity file is read; `recordedTime` sets the reader's time
// choice before each read.
struct InfoOptions {
  std::vector<std::string> files;
  bool json = false;
  int channel = 0;
  bool recordedTime = false;
};

// Writes one human-readable block of "key: value" lines. Header text goes through DisplayText and
// the file name through DisplayName, so bytes that are not valid UTF-8 cannot break the output.
void WriteText(std::ostream& out, const std::string& file, const BeckmanFile& f) {
  const SedChannelHeader& h = f.header;
  const ScanFileKind kind = ScanFileKindOf(file);
  out << "file: " << DisplayName(file) << "\n"
      << "type: " << KindName(kind) << " (dataType " << f.dataType << ")\n"
      << "lineOne: " << DisplayText(h.lineOne) << "\n"
      << "lineTwo: " << DisplayText(h.lineTwo) << "\n"
      << "headerDataType: " << h.dataType << "\n"
      << "cell: " << h.cell << "\n"
      << "temperature: " << FloatText(h.temperature) << " C\n"
      << "rpm: " << FloatText(h.rpm) << "\n"
      << "recordedTime: " << FloatText(h.recordedTime) << " s\n"
      << "omega2t: " << FloatText(h.omega2t) << " rad^2/s\n"
      << "wavelength: " << FloatText(h.wavelength) << " nm\n"
      << "headerCount: " << h.headerCount << "\n"
      << "time: " << FloatText(h.time) << " s ("
      << (h.useApparentTime != 0 ? "apparent" : "recorded") << ")\n";
  // In text form lineOneNumber appears only for header data type 3; the JSON form always writes
  // it.
  if (h.dataType == 3) out << "lineOneNumber: " << FloatText(h.lineOneNumber) << "\n";
  out << "description: " << DisplayText(h.description) << "\n"
      << "points: " << f.pointCount << "\n";
  // The radius range is printed only when there are points. Index pointCount - 1 is the last
  // point, e.g. 0 for a single point.
  if (f.pointCount > 0) {
    out << "firstRadius: " << FloatText(f.radius[0]) << " cm\n"
        << "lastRadius: " << FloatText(f.radius[static_cast<std::size_t>(f.pointCount - 1)])
        << " cm\n";
  }
}

// Writes one JSON object without separators or a trailing newline; RunInfo places the commas and
// brackets.
void WriteJson(std::ostream& out, const std::string& file, const BeckmanFile& f) {
  const SedChannelHeader& h = f.header;
  out << "{\"file\": " << JsonName(file)
      << ", \"type\": " << JsonString(KindName(ScanFileKindOf(file)))
      << ", \"dataType\": " << f.dataType << ", \"lineOne\": " << JsonString(h.lineOne)
      << ", \"lineTwo\": " << JsonString(h.lineTwo) << ", \"headerDataType\": " << h.dataType
      << ", \"cell\": " << h.cell << ", \"temperature\": " << JsonNumber(h.temperature)
      << ", \"rpm\": " << JsonNumber(h.rpm) << ", \"recordedTime\": " << JsonNumber(h.recordedTime)
      << ", \"omega2t\": " << JsonNumber(h.omega2t)
      << ", \"wavelength\": " << JsonNumber(h.wavelength) << ", \"headerCount\": " << h.headerCount
      << ", \"time\": " << JsonNumber(h.time) << ", \"useApparentTime\": " << h.useApparentTime
      << ", \"lineOneNumber\": " << JsonNumber(h.lineOneNumber)
      << ", \"description\": " << JsonString(h.description) << ", \"points\": " << f.pointCount;
  if (f.pointCount > 0) {
    out << ", \"firstRadius\": " << JsonNumber(f.radius[0])
        << ", \"lastRadius\": " << JsonNumber(f.radius[static_cast<std::size_t>(f.pointCount - 1)]);
  } else {
    // Explicit nulls keep both keys in every object, so each element of the array has the same
    // fields.
    out << ", \"firstRadius\": null, \"lastRadius\": null";
  }
  out << "}";
}

// Reads each file on its own. A file that fails is reported on standard error and sets the status
// to kBadInput, but the remaining files are still read and printed. In JSON mode the brackets are
// written even when every file fails, giving "[\n]\n".
int RunInfo(const InfoOptions& o, Context& ctx) {
  int status = kOk;
  bool first = true;
  if (o.json) ctx.out << "[";
  for (const std::string& file : o.files) {
    BeckmanFile reader;
    // The time choice must be set on the header before ReadScanFile, which reads with it: 1 (the
    // default) uses apparent time, 0 with --recorded-time.
    reader.header.useApparentTime = o.recordedTime ? 0 : 1;
    std::string error;
    // The extension is checked first, so an unknown kind gets this fixed message without an
    // attempt to read.
    if (ScanFileKindOf(file) == ScanFileKind::kNone) {
      error = "not a scan file type the reader knows (extension IP, RA, R0, RI or FI)";
    } else if (reader.ReadScanFile(file, o.channel) < 0) {
      error = reader.lastError();
    }
    if (!error.empty()) {
      ctx.err << "corvane-cli: info: " << DisplayName(file) << ": " << error << "\n";
      status = kBadInput;
      continue;
    }
    if (o.json) {
      // The first element is preceded only by a newline and later ones by ",\n". Since `first`
      // changes only after a file succeeds, a failing first file leaves no leading comma.
      ctx.out << (first ? "\n" : ",\n");
      WriteJson(ctx.out, file, reader);
    } else {
      // A blank line separates the blocks of successive files in text mode.
      if (!first) ctx.out << "\n";
      WriteText(ctx.out, file, reader);
    }
    first = false;
  }
  if (o.json) ctx.out << "\n]\n";
  return status;
}

CommandRunner SetupInfo(CLI::App& app) {
  auto o = std::make_shared<InfoOptions>();
  CLI::App* sub = app.add_subcommand("info", "Header, data type and points of scan files");
  sub->add_option("files", o->files, "Scan files (.IP?, .RA?, .R0?, .RI?, .FI?)")->required();
  sub->add_flag("--json", o->json, "Write a JSON array for machines");
  // Range(0, 2) limits the value to the three channel choices listed in the help.
  sub->add_option("--channel", o->channel,
                  "Intensity files: 0 ratio A/B, 1 sample (A), 2 reference (B)")
      ->check(CLI::Range(0, 2));
  sub->add_flag("--recorded-time", o->recordedTime,
                "Use the recorded elapsed time instead of the apparent time from omega2t");
  return [o](Context& ctx) { return RunInfo(*o, ctx); };
}

const CommandRegistrar registrar("info", &SetupInfo);

}  // namespace

}  // namespace corvane::cli
