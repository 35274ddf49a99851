// tar.gz extraction: a tar archive made of fuzz bytes (gzip-compressed here)
// or fuzz bytes as the .gz file itself. Whatever the archive holds, nothing
// may land outside the base folder, and only regular files are written.

#include <zlib.h>

#include <cstdint>
#include <string>

#include "fileutils/tarhandler.h"
#include "fuzz/fuzzutil.h"

using namespace corvane;
using namespace corvane::fuzz;
namespace fs = std::filesystem;

namespace {

// Level 1 with 16 + MAX_WBITS makes deflate write a gzip header and trailer; the buffer is
// deflateBound plus 64 bytes so that one Z_FINISH call must end the stream, and any other result
// aborts the run.
std::string Gzip(std::string_view bytes) {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  // Trims the buffer to the bytes deflate produced.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // parent/work/run1.tar.gz extracts below parent/work/run1.
  static const fs::path parent = WorkFolder("targz");
  static const fs::path work = parent / "work";
  static const fs::path base = work / "run1";
  static const fs::path archive = work / "run1.tar.gz";
  if (size < 1) return 0;
  std::error_code ec;
  // Clearing the work folder before each input keeps files from earlier inputs out of the checks
  // below; the error code absorbs a missing folder on the first run.
  fs::remove_all(work, ec);
  fs::create_directories(work);
  const std::string_view rest = Bytes(data + 1, size - 1);
  // An odd first byte writes the rest as the .gz file unchanged; an even one gzips it, so
  // arbitrary tar bytes get past decompression.
  WriteFile(archive, (data[0] & 1) ? std::string(rest) : Gzip(rest));

  fileutils::TarExtractOptions options;
  // 8u << 20 is 8 MiB of decompressed output at most.
  options.maxDecompressedBytes = 8u << 20;
  const fileutils::TarExtractResult r = fileutils::ExtractBeckmanTarGz(archive, options);
  Require(r.baseDirectory == base, "the base folder is beside the archive");

  // Only the work folder may exist in the process folder, so nothing escapes above the work
  // folder.
  for (const auto& entry : fs::directory_iterator(parent))
    Require(entry.path() == work, "nothing beside the work folder");
  for (const auto& entry : fs::directory_iterator(work))
    Require(entry.path() == archive || entry.path() == base, "nothing beside the base folder");
  if (fs::exists(base)) {
    int files = 0;
    // Walks everything extracted, rejecting links and special files, and counts regular files to
    // compare with the reported count.
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator();
         ++it) {
      Require(!it->is_symlink(), "no link is made");
      Require(it->is_directory() || it->is_regular_file(), "only folders and regular files");
      if (it->is_regular_file()) ++files;
    }
    Require(files == r.written, "every file written is counted");
  }
  return 0;
}
