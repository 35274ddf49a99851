#pragma once

// Test helpers: a tiny tar writer, gzip and zlib wrappers and scan-file text,
// so that archives with exactly the damage under test can be built in place.

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/tempdir.h"

namespace corvane::testing {

struct TarEntry {
  TarEntry(std::string entryName, std::string entryData, std::string entryPrefix = {},
           std::string entrySizeField = {}, char entryType = '0')
      : name(std::move(entryName)),
        data(std::move(entryData)),
        prefix(std::move(entryPrefix)),
        sizeField(std::move(entrySizeField)),
        type(entryType) {}
  std::string name;
  std::string data;
  std::string prefix;
  /// Replaces the octal size field when not empty (damaged headers).
  std::string sizeField;
  /// The type flag: '0' a regular file, '5' a folder, '2' a symbolic link,
  /// 'L' a GNU long name, 'x' and 'g' pax headers.
  char type;
};

/// An entry of another type than a regular file.
inline TarEntry TypedEntry(char type, std::string name, std::string data = {}) {
  return TarEntry(std::move(name), std::move(data), {}, {}, type);
}

/// One pax record, "<length> <key>=<value>\n", its length counting itself.
inline std::string PaxRecord(const std::string& key, const std::string& value) {
  const std::string body = " " + key + "=" + value + "\n";
  std::size_t length = body.size() + 1;
  while (std::to_string(length).size() + body.size() != length) ++length;
  return std::to_string(length) + body;
}

inline void PutField(std::string& record, size_t offset, size_t length, std::string_view text) {
  std::memcpy(record.data() + offset, text.data(), std::min(length, text.size()));
}

inline std::string Octal(std::uint64_t value, int digits) {
  std::string text(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0 && value > 0; --i, value /= 8) {
    text[static_cast<size_t>(i)] = static_cast<char>('0' + value % 8);
  }
  return text;
}

/// A ustar archive of regular files, with the two zero records at the end
/// unless `endRecords` is false.
inline std::string MakeTar(const std::vector<TarEntry>& entries, bool endRecords = true) {
  std::string tar;
  for (const TarEntry& e : entries) {
    std::string record(512, '\0');
    PutField(record, 0, 100, e.name);
    PutField(record, 100, 8, "0000644");
    PutField(record, 108, 8, "0001750");
    PutField(record, 116, 8, "0001750");
    PutField(record, 124, 12, e.sizeField.empty() ? Octal(e.data.size(), 11) : e.sizeField);
    PutField(record, 136, 12, "14500000000");
    record[156] = e.type;
    PutField(record, 257, 6, "ustar");
    PutField(record, 263, 2, "00");
    PutField(record, 345, 155, e.prefix);
    std::memset(record.data() + 148, ' ', 8);
    unsigned sum = 0;
    for (char c : record) sum += static_cast<unsigned char>(c);
    PutField(record, 148, 7, Octal(sum, 6));
    tar += record;
    tar += e.data;
    tar.append((512 - e.data.size() % 512) % 512, '\0');
  }
  if (endRecords) tar.append(1024, '\0');
  return tar;
}

/// `data` compressed with zlib; `windowBits` 16 + 15 gives a gzip member.
inline std::string Deflate(std::string_view data, int windowBits,
                           int level = Z_DEFAULT_COMPRESSION) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

inline std::string Gzip(std::string_view data) {
  return Deflate(data, 16 + MAX_WBITS);
}

/// A small scan file: a description line, the given header line and a few
/// absorbance points, with CR LF line ends as the instrument writes them.
inline std::string ScanText(std::string_view header, int points = 4) {
  std::string text = "Sample in buffer\r\n";
  text += header;
  text += "\r\n";
  for (int i = 0; i < points; ++i) {
    text += "5.9" + std::to_string(10 + i) + "0 0.4" + std::to_string(i) + "00E+0000 0.0050\r\n";
  }
  return text;
}

}  // namespace corvane::testing
