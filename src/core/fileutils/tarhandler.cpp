#include "fileutils/tarhandler.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <set>
#include <system_error>

#include "fileutils/filewrite.h"
#include "fileutils/inflatestream.h"
#include "fileutils/leftovers.h"
#include "fileutils/sortdir.h"

namespace corvane::fileutils {

namespace fs = std::filesystem;

namespace {

constexpr size_t kRecord = 512;
// The scan header is the second line; scan files are tens of kilobytes, so
// the first megabyte of an entry always holds it.
constexpr size_t kHeadBytes = 1 << 20;
constexpr size_t kCopyChunk = 256 * 1024;

std::string_view Field(const std::array<char, kRecord>& record, size_t offset, size_t length) {
  std::string_view field(record.data() + offset, length);
  return field.substr(0, field.find('\0'));
}

// Octal digits from the start of the field up to the first NUL or space.
bool ParseSize(const std::array<char, kRecord>& record, std::uint64_t& size) {
  std::string_view field(record.data() + 124, 12);
  size = 0;
  for (char c : field) {
    if (c == '\0' || c == ' ') break;
    if (c < '0' || c > '7') return false;
    size = size * 8 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// Names from an archive reach the progress line and the terminal: control
// characters are shown as '?'.
std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = '?';
  }
  return shown;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A GNU long name or a pax header describes the next entry; real ones hold
// a path or two, so anything larger is damage.
constexpr std::uint64_t kMaxMetadataBytes = 1 << 20;

// The "path" record of a pax extended header ("<length> path=<value>\n"
// records); nothing when there is none. Reading stops at a malformed record.
std::optional<std::string> PaxPath(std::string_view data) {
  std::optional<std::string> path;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t space = data.find(' ', pos);
    if (space == std::string_view::npos) break;
    std::uint64_t length = 0;
    auto [end, ec] = std::from_chars(data.data() + pos, data.data() + space, length);
    if (ec != std::errc() || end != data.data() + space || length <= space - pos + 1 ||
        length > data.size() - pos || data[pos + length - 1] != '\n')
      break;
    std::string_view record = data.substr(space + 1, pos + length - 1 - (space + 1));
    size_t equals = record.find('=');
    if (equals != std::string_view::npos && record.substr(0, equals) == "path") {
      path = std::string(record.substr(equals + 1));
    }
    pos += length;
  }
  return path;
}

std::string TypeText(char type) {
  switch (type) {
    case '1':
      return "a hard link";
    case '2':
      return "a symbolic link";
    case '3':
      return "a character device";
    case '4':
      return "a block device";
    case '5':
      return "a folder";
    case '6':
      return "a FIFO";
    default:
      return std::string("an entry of type '") + Printable(std::string_view(&type, 1)) + "'";
  }
}

}  // namespace

bool IsTarGzName(const fs::path& archive) {
  return archive.extension().string() == ".gz";
}

fs::path TarBaseDirectory(const fs::path& archive) {
  std::string name = archive.filename().string();
  std::string stem = name.substr(0, name.find('.'));
  return stem.empty() ? archive.parent_path() : archive.parent_path() / stem;
}

std::optional<std::string> TarWavelength(std::string_view headerLine) {
  // The wavelength field is the one before the trailing count. Counting
  // characters from the end of the line would misread headers padded with a
  // trailing space or with a two-digit count ("280 20").
  std::string_view fields[2];
  size_t end = headerLine.size();
  for (std::string_view& field : fields) {
    while (end > 0 && IsBlank(headerLine[end - 1])) --end;
    size_t start = end;
    while (start > 0 && !IsBlank(headerLine[start - 1])) --start;
    if (start == end) return std::nullopt;
    field = headerLine.substr(start, end - start);
    end = start;
  }
  std::string_view chars =
      fields[1].substr(fields[1].size() - std::min<size_t>(3, fields[1].size()));
  int nm = 0;
  auto [stop, ec] = std::from_chars(chars.data(), chars.data() + chars.size(), nm);
  if (ec == std::errc() && stop == chars.data() + chars.size() && (nm < 190 || nm > 650)) {
    return std::nullopt;
  }
  return std::string(chars);
}

TarExtractResult ExtractBeckmanTarGz(const fs::path& archive, const TarExtractOptions& options) {
  TarExtractResult result;
  if (!IsTarGzName(archive)) return result;
  result.attempted = true;
  result.baseDirectory = TarBaseDirectory(archive);
  result.statusText = "Extracting files from " + archive.filename().string();
  const std::string archiveText = archive.string();

  InflateStream input(InflateStream::Format::kGzip, options.maxDecompressedBytes);
  auto fail = [&](std::string errorText, std::string detail) {
    result.ok = false;
    result.errorText = std::move(errorText);
    result.detail = std::move(detail);
    return result;
  };
  // Damage in the compressed stream itself is reported as a bad archive; a
  // stream that decompresses but does not hold a sound tar is a failure to
  // handle it.
  auto streamFailure = [&]() {
    if (input.state() == InflateStream::State::kTooLarge) {
      return fail("Failed handle tar.gz file", input.ErrorText());
    }
    return fail(archiveText + " is not a tar.gz file", input.ErrorText());
  };
  if (!input.Open(archive)) return fail(archiveText + " is not a tar.gz file", input.ErrorText());

  std::vector<char> buffer(std::max(kHeadBytes, kCopyChunk));
  // Reads and drops `count` bytes; false when the stream ends or breaks first.
  auto skip = [&](std::uint64_t count) {
    while (count > 0) {
      size_t want = static_cast<size_t>(std::min<std::uint64_t>(count, buffer.size()));
      size_t got = input.Read(buffer.data(), want);
      count -= got;
      if (got < want) return false;
    }
    return true;
  };

  // Data cut off before the size its header declares.
  auto cutShort = [&](const std::string& where) {
    if (input.failed()) return streamFailure();
    return fail("Failed handle tar.gz file", "the archive ends inside " + where);
  };

  std::set<fs::path> readyFolders;
  std::array<char, kRecord> record{};
  // The names that a GNU long-name entry ('L') or a pax header ('x') gives
  // the entry after it.
  std::optional<std::string> longName;
  std::optional<std::string> paxPath;
  for (;;) {
    record.fill('\0');
    size_t got = input.Read(record.data(), kRecord);
    if (input.failed()) return streamFailure();
    if (got == 0) break;

    std::uint64_t size = 0;
    if (!ParseSize(record, size)) {
      return fail("Failed handle tar.gz file", "a tar header has an unreadable size field");
    }
    if (got < kRecord && size != 0) {
      return fail("Failed handle tar.gz file", "the archive ends inside a tar header");
    }
    if (size > options.maxDecompressedBytes -
                   std::min(input.OutputBytes(), options.maxDecompressedBytes)) {
      return fail("Failed handle tar.gz file", "an entry is larger than the ceiling of " +
                                                   std::to_string(options.maxDecompressedBytes) +
                                                   " bytes");
    }
    const std::uint64_t padding = (kRecord - size % kRecord) % kRecord;
    // The zero padding to the next record may be cut off at the very end.
    auto skipPadding = [&]() { return skip(padding) || !input.failed(); };
    const char type = record[156];

    // Records that describe the next entry.
    if (type == 'L' || type == 'x' || type == 'K' || type == 'g') {
      if (type == 'K' || type == 'g') {
        // A link's long target, or pax settings for the whole archive: not needed.
        if (!skip(size)) return cutShort("a tar header record");
      } else {
        if (size > kMaxMetadataBytes) {
          return fail("Failed handle tar.gz file", "a long-name or pax header is larger than " +
                                                       std::to_string(kMaxMetadataBytes) +
                                                       " bytes");
        }
        std::string data(static_cast<size_t>(size), '\0');
        if (input.Read(data.data(), data.size()) < data.size()) {
          return cutShort("a long-name or pax header");
        }
        if (type == 'L') {
          longName = data.substr(0, data.find('\0'));
        } else if (std::optional<std::string> path = PaxPath(data)) {
          paxPath = std::move(path);
        }
      }
      if (!skipPadding()) return streamFailure();
      continue;
    }

    std::string_view name = Field(record, 0, 100);
    std::string_view prefix = Field(record, 345, 155);
    std::string fullName =
        prefix.empty() ? std::string(name) : std::string(prefix) + "//" + std::string(name);
    if (paxPath) {
      fullName = *paxPath;
    } else if (longName) {
      fullName = *longName;
    }
    longName.reset();
    paxPath.reset();
    // The zero records that end the archive, and empty files, carry nothing.
    if (size == 0 && fullName.empty()) continue;

    // Only regular files are placed; folders come from the scans' headers,
    // and links, devices and FIFOs have no business among scans.
    if (type != '0' && type != '\0' && type != '7') {
      result.ignored.push_back("Left out " + Printable(fullName) + ": " + TypeText(type));
      if (!skip(size)) return cutShort(Printable(fullName));
      if (!skipPadding()) return streamFailure();
      continue;
    }
    if (size == 0) continue;

    size_t slash = fullName.rfind('/');
    std::string fileName = slash == std::string::npos ? fullName : fullName.substr(slash + 1);

    if (options.progress) {
      options.progress("Expanding file " + std::to_string(result.expanded + 1) + ": " +
                       Printable(fileName));
    }

    auto endsInside = [&]() { return cutShort(Printable(fullName)); };
    if (!IsSafePathComponent(fileName)) {
      result.skipped.push_back("Skipped " + Printable(fullName) + ": not a plain file name");
      if (!skip(size)) return endsInside();
      if (!skipPadding()) return streamFailure();
      continue;
    }

    // The entry's first part holds the scan header that decides its folder.
    size_t headSize = static_cast<size_t>(std::min<std::uint64_t>(size, kHeadBytes));
    size_t headGot = input.Read(buffer.data(), headSize);
    if (headGot < headSize) return endsInside();
    std::string_view head(buffer.data(), headGot);
    std::string_view headerLine;
    std::optional<std::string_view> header;
    if (SecondLine(head, headerLine)) header = headerLine;
    ScanTarget target = ScanTargetSubdirectory(
        fileName, header, header ? TarWavelength(*header) : std::optional<std::string>());
    std::uint64_t rest = size - headGot;
    if (target.unsafe) {
      result.skipped.push_back("Skipped " + Printable(fullName) +
                               ": its scan header cannot name a folder");
      if (!skip(rest)) return endsInside();
      if (!skipPadding()) return streamFailure();
      continue;
    }

    fs::path folder = result.baseDirectory / target.subdirectory;
    std::error_code ec;
    // A run has a handful of folders and thousands of scans: each folder is
    // made and checked once.
    if (readyFolders.count(folder) == 0) {
      const std::string refused =
          "Failed to create path: " + fs::path(folder).make_preferred().string();
      const std::string outside = folder.string() + " leads out of " +
                                  result.baseDirectory.string() + " through a symbolic link";
      if (!LiesInside(result.baseDirectory, folder)) return fail(refused, outside);
      fs::create_directories(folder, ec);
      if (ec || !fs::is_directory(folder, ec)) {
        return fail(refused, "cannot create " + folder.string());
      }
      if (!LiesInside(result.baseDirectory, folder)) return fail(refused, outside);
      readyFolders.insert(folder);
      RemoveStaleTemporaries(folder);
    }
    fs::path destination = folder / fileName;
    if (fs::exists(destination, ec)) {
      if (!skip(rest)) return endsInside();
      ++result.alreadyPresent;
    } else {
      PendingFile out(destination);
      if (!out.Open() || !out.Write(head)) return fail("Failed handle tar.gz file", out.error());
      while (rest > 0) {
        size_t want = static_cast<size_t>(std::min<std::uint64_t>(rest, kCopyChunk));
        size_t part = input.Read(buffer.data(), want);
        if (!out.Write(buffer.data(), part)) return fail("Failed handle tar.gz file", out.error());
        rest -= part;
        if (part < want) return endsInside();
      }
      switch (out.CommitNew()) {
        case PendingFile::Commit::kWritten:
          ++result.written;
          break;
        case PendingFile::Commit::kExists:
          ++result.alreadyPresent;
          break;
        case PendingFile::Commit::kFailed:
          return fail("Failed handle tar.gz file", out.error());
      }
    }
    ++result.expanded;
    if (!skipPadding()) return streamFailure();
  }

  result.ok = true;
  result.countText = "Expanded " + std::to_string(result.expanded) + " files from " + archiveText;
  return result;
}

}  // namespace corvane::fileutils
