// The configuration store: any bytes as corvane.cfg are read, a key made of
// fuzz bytes is written, and the file written back must read again without
// being refused.

#include <cstdint>
#include <string>
#include <string_view>

#include "config/configuration.h"
#include "fuzz/fuzzutil.h"

using namespace corvane;
using namespace corvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const std::filesystem::path home = WorkFolder("config");
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(home, ec))
    std::filesystem::remove_all(entry.path(), ec);

  // Input: the file's text, then optionally "\0\0" and a section, key and
  // value separated by single NULs.
  std::string_view input = Bytes(data, size);
  std::string_view fileText = input;
  std::string section = "Fuzz", key = "Key", value = "value";
  if (const size_t cut = input.find(std::string_view("\0\0", 2)); cut != std::string_view::npos) {
    fileText = input.substr(0, cut);
    std::string_view rest = input.substr(cut + 2);
    std::string* parts[] = {&section, &key, &value};
    for (std::string* part : parts) {
      const size_t end = rest.find('\0');
      *part = std::string(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  }
  WriteFile(home / "corvane.cfg", fileText);

  std::string written;
  {
    Configuration config(home);
    config.WriteString(section, key, value);
    config.WriteFloat("Fuzz", "Number", static_cast<double>(size) / 7.0);
    if (!config.Flush()) return 0;  // a file that could not be moved aside is left alone
    written = ReadFile(home / "corvane.cfg");
  }
  // The input itself may have been refused and kept aside; the written file
  // must not be.
  std::filesystem::remove(home / "corvane.cfg.bad", ec);
  Configuration again(home);
  Require(again.lastError().empty(), "a written configuration reads again");
  Require(!std::filesystem::exists(home / "corvane.cfg.bad"), "nothing is moved aside");
  Require(ReadFile(home / "corvane.cfg") == written, "reading leaves the file as written");
  return 0;
}
