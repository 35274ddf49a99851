#pragma once

#include <string>

namespace corvane {

/// Run parameters of one scan, or of one curve derived from scans (an
/// averaged dc/dt curve, a distribution). A plain value, copied whole into
/// every store slot.
struct SedChannelHeader {
  std::string filePath;       ///< full path of the scan file
  int cell = 0;               ///< cell number from header line 2
  int headerCount = 0;        ///< trailing integer of header line 2, kept as read
  int dataType = 0;           ///< 0 unknown, 1 absorbance/intensity, 2 fluorescence, 3 interference
  double omega2t = 0.0;       ///< ω²t at the scan, rad²/s
  double time = 0.0;          ///< time used by the analyses, s (apparent or recorded)
  double rpm = 0.0;           ///< rotor speed, rpm
  double temperature = 0.0;   ///< °C
  double recordedTime = 0.0;  ///< elapsed time as written in the file, s
  double wavelength = 0.0;    ///< nm
  double lineOneNumber = 0.0;  ///< number parsed from line 1 of interference files
  std::string lineOne;         ///< line 1 of the file
  std::string lineTwo;         ///< line 2 of the file
  std::string description;     ///< line 1, or its last word for interference files
  std::string fileName;        ///< file name without directory
  int firstScan = 0;           ///< first scan behind a derived curve; 0 for a raw scan
  int lastScan = 0;            ///< last scan behind a derived curve; 0 for a raw scan
  std::string note;            ///< a further text; emptied for fluorescence files
  int lastCompletePoint = 0;  ///< averaged dc/dt curve: last grid index where every member had data
  int useApparentTime = 1;    ///< 1: time = ω²t/ω²; 0: time = recordedTime
};

}  // namespace corvane
