/*
 * Compresses a file into one zlib stream and decompresses such a file, to disk or to memory, and
 * recognises zlib data by its first two bytes. Disk output goes through PendingFile under a
 * temporary name and takes its final name only after the whole transfer succeeded; before that,
 * OutputIsInput refuses a target that would overwrite the source. Both decompressions share the
 * Inflate loop over InflateStream, which caps the output size and supplies error text, while the
 * caller's sink decides where the bytes go. Sizes are gathered locally and copied to the caller
 * only on success.
 */
#include "fileutils/compress.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "config/regularfile.h"
#include "fileutils/filewrite.h"
#include "fileutils/inflatestream.h"
#include "fileutils/leftovers.h"

namespace corvane::fileutils {

namespace fs = std::filesystem;

namespace {

constexpr size_t kChunk = 64 * 1024;

struct DeflateEnder {
  void operator()(z_stream* z) const { deflateEnd(z); }
};

// Decompresses into `sink` (a callable taking data and size, returning
// false on a write failure).
template <typename Sink>
bool Inflate(const fs::path& path, std::uint64_t maxBytes, TransferSizes& sizes, Sink sink) {
  InflateStream input(InflateStream::Format::kZlib, maxBytes);
  if (!input.Open(path)) {
    sizes.error = "cannot read " + path.string();
    return false;
  }
  std::vector<char> buffer(kChunk);
  for (;;) {
    size_t got = input.Read(buffer.data(), buffer.size());
    // Bytes decoded ahead of an error still reach the sink; for disk output they are removed when
    // the uncommitted PendingFile is destroyed.
    if (got > 0 && !sink(buffer.data(), got)) return false;
    if (input.failed()) {
      sizes.error = input.ErrorText();
      return false;
    }
    // InflateStream's Read returns less than asked only when the stream ended or stopped in an
    // error state, so a short read ends the loop.
    if (got < buffer.size()) break;
  }
  sizes.inBytes = input.InputBytes();
  std::error_code ec;
  auto fileSize = fs::file_size(path, ec);
  // The input size prefers the file's size on disk and falls back to the bytes the stream consumed
  // when that size cannot be read.
  if (!ec) sizes.inBytes = fileSize;
  sizes.outBytes = input.OutputBytes();
  return true;
}

}  // namespace

fs::path CompressedFileName(const fs::path& path) {
  fs::path out = path;
  return out.replace_extension(".Zlib");
}

fs::path DecompressedFileName(const fs::path& path) {
  fs::path out = path;
  return out.replace_extension();
}

namespace {

// Writing the output would destroy the input it is being made from (a
// "Copy.Zlib" compressed, a name without extension decompressed).
bool OutputIsInput(const fs::path& input, const fs::path& output, TransferSizes* sizes) {
  std::error_code ec;
  // Lexical comparison catches the same name spelled differently; equivalent is asked only when
  // the output exists, since it reports an error for a missing path.
  const bool same = input.lexically_normal() == output.lexically_normal() ||
                    (fs::exists(output, ec) && fs::equivalent(input, output, ec));
  if (same && sizes)
    sizes->error = "the output " + output.filename().string() +
                   " would replace the file being read; rename " + input.filename().string() +
                   " first";
  return same;
}

}  // namespace

bool CompressFile(const fs::path& path, TransferSizes* sizes) {
  TransferSizes local;
  if (OutputIsInput(path, CompressedFileName(path), sizes)) return false;
  std::string openError;
  UniqueFile in = OpenRegularFile(path, &openError);
  if (!in) {
    if (sizes) sizes->error = "cannot read " + path.string() + ": " + openError;
    return false;
  }
  RemoveStaleTemporaries(CompressedFileName(path).parent_path());
  PendingFile out(CompressedFileName(path));
  if (!out.Open()) {
    if (sizes) sizes->error = out.error();
    return false;
  }
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) {
    if (sizes) sizes->error = "cannot start the compressor";
    return false;
  }
  // Calls deflateEnd on every return after a successful deflateInit, error returns included.
  std::unique_ptr<z_stream, DeflateEnder> ender(&z);
  std::vector<unsigned char> input(kChunk), output(kChunk);
  int flush = Z_NO_FLUSH;
  do {
    size_t got = std::fread(input.data(), 1, input.size(), in.get());
    if (std::ferror(in.get())) {
      if (sizes) sizes->error = "cannot read " + path.string();
      return false;
    }
    local.inBytes += got;
    // The read that reaches end of file switches to Z_FINISH, so an empty input still yields a
    // complete, empty zlib stream.
    flush = std::feof(in.get()) ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = input.data();
    z.avail_in = static_cast<uInt>(got);
    // Keeps calling deflate while it fills the whole output buffer, since more compressed output
    // may be pending for this input.
    do {
      z.next_out = output.data();
      z.avail_out = static_cast<uInt>(output.size());
      deflate(&z, flush);
      if (!out.Write(output.data(), output.size() - z.avail_out)) {
        if (sizes) sizes->error = out.error();
        return false;
      }
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  local.outBytes = out.Size();
  in.reset();
  if (!out.CommitReplace()) {
    if (sizes) sizes->error = out.error();
    return false;
  }
  if (sizes) *sizes = local;
  return true;
}

bool DecompressFile(const fs::path& path, TransferSizes* sizes, std::uint64_t maxBytes) {
  TransferSizes local;
  if (OutputIsInput(path, DecompressedFileName(path), sizes)) return false;
  RemoveStaleTemporaries(DecompressedFileName(path).parent_path());
  PendingFile out(DecompressedFileName(path));
  bool opened = false;
  bool ok = Inflate(path, maxBytes, local, [&](const char* data, size_t size) {
    // The output is opened on the first decoded bytes, so input that is not zlib data fails before
    // any temporary file exists.
    if (!opened && !(opened = out.Open())) return false;
    return out.Write(data, size);
  });
  // A valid stream that decodes to nothing never calls the sink; opening here still commits an
  // empty output file.
  if (ok && !opened && !out.Open()) ok = false;
  if (ok && !out.CommitReplace()) ok = false;
  if (!ok) {
    // An empty decoder error means the failure came from the PendingFile.
    if (sizes) sizes->error = local.error.empty() ? out.error() : local.error;
    return false;
  }
  if (sizes) *sizes = local;
  return true;
}

std::optional<std::string> DecompressToMemory(const fs::path& path, TransferSizes* sizes,
                                              std::uint64_t maxBytes) {
  TransferSizes local;
  std::string bytes;
  bool ok = Inflate(path, maxBytes, local, [&](const char* data, size_t size) {
    bytes.append(data, size);
    return true;
  });
  if (!ok) {
    if (sizes) sizes->error = local.error;
    return std::nullopt;
  }
  if (sizes) *sizes = local;
  return bytes;
}

bool IsCompressedFile(const fs::path& path) {
  UniqueFile in = OpenRegularFile(path);
  if (!in) return false;
  unsigned char header[2] = {0, 0};
  if (std::fread(header, 1, 2, in.get()) != 2) return false;
  return header[0] == 0x78 && (header[1] == 0x01 || header[1] == 0x9C || header[1] == 0xDA);
}

}  // namespace corvane::fileutils
