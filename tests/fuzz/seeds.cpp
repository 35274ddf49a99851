// Writes the seed corpora of the fuzz targets into the folder given, one
// subfolder per target, from the project's test data: the scan-file
// fixtures and example runs, archives, zlib files, a configuration and a
// distribution file made of them.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/distfile.h"
#include "config/configuration.h"
#include "config/settings.h"
#include "core/fileutils/tarwriter.h"
#include "fuzz/fuzzutil.h"
#include "report/document.h"
#include "report/rtfwriter.h"

using namespace corvane;
using namespace corvane::testing;
namespace fs = std::filesystem;

namespace {

void Seed(const fs::path& folder, const std::string& name, const std::string& bytes) {
  fs::create_directories(folder);
  fuzz::WriteFile(folder / name, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds FOLDER\n";
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path data = fs::path(CORVANE_TEST_DATA_DIR) / "scandata";
  const fs::path examples = CORVANE_EXAMPLES_DIR;

  // Scan files: the first byte picks the type code (0 RA, 1 IP, 2 RI, 3 FI, 4 r00).
  std::vector<std::string> scans;
  for (const auto& entry : fs::directory_iterator(data)) {
    const std::string ext = entry.path().extension().string();
    if (ext.size() != 4) continue;
    const std::string bytes = fuzz::ReadFile(entry.path());
    if (bytes.size() > 20000) continue;
    char pick = 0;
    const std::string code = ext.substr(1, 2);
    if (code == "IP") pick = 1;
    if (code == "RI") pick = 2;
    if (code == "FI") pick = 3;
    if (code == "r0") pick = 4;
    Seed(out / "scanfile", entry.path().filename().string(), std::string(1, pick) + bytes);
    scans.push_back(bytes);
  }
  Seed(out / "scanfile", "example.IP2",
       std::string(1, 1) + fuzz::ReadFile(examples / "bsa-sv-ip2" / "00001.IP2"));
  const std::string scan = fuzz::ReadFile(examples / "bsa-sv-ra1" / "00001.RA1");
  Seed(out / "scanfile", "example.RA1", std::string(1, 0) + scan);

  // Archives, as tar (the target compresses them) and as tar.gz.
  const std::string small = scans.empty() ? scan.substr(0, 2000) : scans.front();
  const std::string tar =
      MakeTar({{"xl/run/00001.RA1", small},
               {"00002.RA1", small, "xl/run"},
               TypedEntry('5', "xl/"),
               TypedEntry('2', "link.RA1"),
               TypedEntry('L', "././@LongLink", "xl/" + std::string(110, 'd') + "/00003.RA1"),
               {"00003.RA1", small},
               TypedEntry('x', "PaxHeaders/00004.RA1", PaxRecord("path", "a/00004.RA1")),
               {"00004.RA1", small}});
  Seed(out / "targz", "archive.tar", std::string(1, 0) + tar);
  Seed(out / "targz", "archive.tar.gz", std::string(1, 1) + Gzip(tar));

  // zlib: compressed scans to decompress, and plain text to compress.
  Seed(out / "zlib", "scan.Zlib", std::string(1, 0) + Deflate(scan, MAX_WBITS));
  Seed(out / "zlib", "small.Zlib",
       std::string(1, 0) + Deflate(small, MAX_WBITS, Z_BEST_COMPRESSION));
  Seed(out / "zlib", "report.RTF", std::string(1, 1) + "{\\rtf1\\ansi Report\\par}");

  // The configuration as the programs write it: every analysis setting.
  {
    const fs::path home = fuzz::WorkFolder("seeds");
    {
      Configuration config(home);
      TCustomSettings settings(&config);
      config.WriteString("Directory", "LastDirectory", "/data/XLIDATA/");
      config.Flush();
    }
    const std::string text = fuzz::ReadFile(home / "corvane.cfg");
    Seed(out / "config", "corvane.cfg", text);
    Seed(out / "config", "with-key.cfg", text + std::string("\0\0Marks\0Top\0 2.5", 16));
    fs::remove_all(home);
  }

  // Distribution files: the first byte picks the reader (0 ".dat").
  {
    std::vector<double> s, g;
    for (int i = 1; i <= 40; ++i) {
      s.push_back(0.5 * i);
      g.push_back(0.1 * i * (40 - i));
    }
    std::string dat;
    for (const std::string& line : DistributionLines(s, g, 1.0, 15.0)) dat += line + "\r\n";
    Seed(out / "distfile", "g_s.dat", std::string(1, 0) + dat);
    Seed(out / "distfile", "with-sd.dat", std::string(1, 0) + "1.5 0.25 0.01\n2 0.5 0.02\n\n3 x\n");
  }

  // Reports: one the writer makes, with styles, colours, a bullet and
  // text outside ASCII, and one in the manner of a word processor.
  {
    report::Document doc;
    report::DocumentBuilder build(doc);
    build.AddReportRule();
    build.AddReportText("Analysis started for /data/run 1- 280", true, false, false, false);
    build.SetReportTextColour({200, 0, 0});
    build.AddReportText(
        "Sw 4.36 \xC2\xB1 0.05 S, 20 \xC2\xB0"
        "C",
        false, true, true, true);
    build.AddReportLines(2);
    doc.paragraphs.back().bullet = true;
    Seed(out / "rtf", "written.rtf", report::WriteRtf(doc));
    Seed(out / "rtf", "editor.rtf",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}"
         "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\sa200\\qc\\b "
         "Report\\b0\\par\\cf1\\i 20\\'b0C \\u177?\\i0\\par{\\*\\generator x;}\\tab done\\par}");
  }

  // Number pictures: eight bytes of a double, then the picture.
  for (const char* picture :
       {"##0.###", "0.00", "#0.0##", "#####", "0.000E+00", "#,##0.00;(#,##0.00);\"zero\""}) {
    const double x = -1234.56789;
    std::string bytes(sizeof x, '\0');
    std::memcpy(bytes.data(), &x, sizeof x);
    Seed(out / "numberpicture", std::to_string(std::hash<std::string>{}(picture)), bytes + picture);
  }
  std::cout << "seeds written to " << out.string() << "\n";
  return 0;
}
