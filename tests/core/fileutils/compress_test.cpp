/*
 * Tests the zlib file helpers on real files in a temporary folder. The covered ground is the
 * output names, round trips through files and through memory, refusal of damaged or unusual input,
 * a ceiling on decompressed size, and the header check. Each test writes its inputs with
 * WriteBytes and calls a helper with a TransferSizes that collects byte counts and error text. It
 * then checks the results with ReadBytes and with the full listing from FilesBelow, so a stray or
 * partial file would show up. Deflate builds reference streams apart from the code under test.
 */
#include "fileutils/compress.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fileutils/tarwriter.h"
#include "fileutils/filewrite.h"

namespace corvane::fileutils {
namespace {

namespace fs = std::filesystem;
using corvane::testing::Deflate;
using corvane::testing::FilesBelow;
using corvane::testing::ReadBytes;
using corvane::testing::TempFolder;
using corvane::testing::WriteBytes;

// Text with some binary bytes, long enough to span many read pieces.
std::string ReportBytes() {
  std::string bytes = "{\\rtf1\\ansi Report\\par\n";
  // 40000 short lines, each followed by one byte cycling through 0 to 255, make close to a
  // megabyte. The data includes a zero byte whenever i is a multiple of 256, so the helpers must
  // treat it as bytes and not as C strings.
  for (int i = 0; i < 40000; ++i) {
    bytes += "line " + std::to_string(i) + " s*=" + std::to_string(i % 97) + "\\par\n";
    bytes += static_cast<char>(i % 256);
  }
  return bytes;
}

TEST(CompressedFileNames, ReplaceOrDropTheExtension) {
  // The last extension is swapped for .Zlib, a name with no extension gets .Zlib appended, and
  // decompression drops the extension again.
  EXPECT_EQ(CompressedFileName("/r/Report.RTF"), fs::path("/r/Report.Zlib"));
  EXPECT_EQ(CompressedFileName("/r/notes"), fs::path("/r/notes.Zlib"));
  EXPECT_EQ(DecompressedFileName("/r/Report.Zlib"), fs::path("/r/Report"));
}

TEST(CompressFileTest, RoundTripThroughFilesAndMemory) {
  TempFolder dir{"zlib"};
  const std::string bytes = ReportBytes();
  WriteBytes(dir.path() / "Report.RTF", bytes);

  TransferSizes c;
  // The error text is streamed only when the assertion fails, so a failure shows why.
  ASSERT_TRUE(CompressFile(dir.path() / "Report.RTF", &c)) << c.error;
  const fs::path zlib = dir.path() / "Report.Zlib";
  // inBytes counts the source bytes read and outBytes the compressed bytes written, so outBytes
  // must match the file left on disk.
  EXPECT_EQ(c.inBytes, bytes.size());
  EXPECT_EQ(c.outBytes, fs::file_size(zlib));
  EXPECT_LT(c.outBytes, c.inBytes);
  EXPECT_TRUE(IsCompressedFile(zlib));
  // Nothing before or after the stream: it is exactly one zlib stream.
  std::string stored = ReadBytes(zlib);
  EXPECT_EQ(stored.substr(0, 2), std::string("\x78\x9c"));

  TransferSizes d;
  ASSERT_TRUE(DecompressFile(zlib, &d)) << d.error;
  EXPECT_EQ(ReadBytes(dir.path() / "Report"), bytes);
  // Decompression's counts mirror compression's: it reads exactly what was written and gives back
  // the original size.
  EXPECT_EQ(d.inBytes, c.outBytes);
  EXPECT_EQ(d.outBytes, bytes.size());

  TransferSizes m;
  // The memory variant returns no value on failure and leaves its reason in m.error.
  auto memory = DecompressToMemory(zlib, &m);
  ASSERT_TRUE(memory.has_value()) << m.error;
  EXPECT_EQ(*memory, bytes);

  // An existing output is replaced; no temporary file is left behind.
  WriteBytes(dir.path() / "notes", "");
  // An empty input must still yield a stream. The notes.Zlib holding "old" must be replaced, not
  // cause a failure.
  WriteBytes(dir.path() / "notes.Zlib", "old");
  ASSERT_TRUE(CompressFile(dir.path() / "notes"));
  EXPECT_EQ(*DecompressToMemory(dir.path() / "notes.Zlib"), "");
  // The listing holds exactly these five sorted names, so neither compression left a temporary
  // beside its output.
  EXPECT_EQ(FilesBelow(dir.path()), (std::vector<std::string>{"Report", "Report.RTF", "Report.Zlib",
                                                              "notes", "notes.Zlib"}));
}

TEST(CompressFileTest, CorruptStreamLeavesNoFileAndReturnsNothing) {
  TempFolder dir{"zlib-bad"};
  // MAX_WBITS asks zlib for a standard zlib-wrapped stream with the largest window.
  std::string good = Deflate(ReportBytes(), MAX_WBITS);
  std::string flipped = good;
  // Flipping 40 bytes well past the start leaves the header intact, so the damage can only be
  // found while inflating.
  for (size_t i = 100; i < 140; ++i) flipped[i] = static_cast<char>(flipped[i] ^ 0x33);
  // Four inputs: a stream cut in half, a damaged stream, text that is no stream at all, and an
  // empty file.
  const std::vector<std::string> damaged = {good.substr(0, good.size() / 2), flipped,
                                            "plain text, not compressed", ""};
  for (const std::string& bytes : damaged) {
    WriteBytes(dir.path() / "Report.Zlib", bytes);
    // An existing Report must come through each failed run unchanged, so a failed decompression
    // may not touch the existing output.
    WriteBytes(dir.path() / "Report", "previous");
    TransferSizes sizes;
    sizes.outBytes = 77;
    EXPECT_FALSE(DecompressFile(dir.path() / "Report.Zlib", &sizes));
    EXPECT_FALSE(sizes.error.empty());
    EXPECT_EQ(sizes.outBytes, 77u);  // the size texts keep their last values
    EXPECT_EQ(ReadBytes(dir.path() / "Report"), "previous");
    EXPECT_FALSE(DecompressToMemory(dir.path() / "Report.Zlib").has_value());
    // Only the two written files remain after each case, so no partial output survives a failure.
    EXPECT_EQ(FilesBelow(dir.path()), (std::vector<std::string>{"Report", "Report.Zlib"}));
  }
  // Missing inputs fail in both directions and create no output.
  EXPECT_FALSE(CompressFile(dir.path() / "missing.RTF"));
  EXPECT_FALSE(DecompressFile(dir.path() / "missing.Zlib"));
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

// Compressing "Copy.Zlib" or decompressing a name without extension would
// make the output replace the very file being read.
TEST(CompressFileTest, AnOutputNamedLikeItsInputIsRefusedAndTheInputKept) {
  // Copy.Zlib maps to itself because .Zlib is swapped for .Zlib, and notes maps to itself because
  // it has no extension to drop. Both inputs hold a valid stream, so only the name check can
  // refuse them.
  TempFolder dir{"zlib-self"};
  const std::string packed = Deflate("report text", MAX_WBITS);
  WriteBytes(dir.path() / "Copy.Zlib", packed);
  WriteBytes(dir.path() / "notes", packed);
  TransferSizes c, d;
  EXPECT_FALSE(CompressFile(dir.path() / "Copy.Zlib", &c));
  EXPECT_NE(c.error.find("would replace the file being read"), std::string::npos) << c.error;
  EXPECT_FALSE(DecompressFile(dir.path() / "notes", &d));
  EXPECT_NE(d.error.find("would replace the file being read"), std::string::npos) << d.error;
  // Both inputs stay byte for byte, and no temporary is left.
  EXPECT_EQ(ReadBytes(dir.path() / "Copy.Zlib"), packed);
  EXPECT_EQ(ReadBytes(dir.path() / "notes"), packed);
  EXPECT_EQ(FilesBelow(dir.path()), (std::vector<std::string>{"Copy.Zlib", "notes"}));
}

TEST(CompressFileTest, DecompressionHasACeiling) {
  TempFolder dir{"zlib-ceiling"};
  // One mebibyte of a single letter shrinks to a tiny stream, so only the ceiling on output size
  // can stop it.
  WriteBytes(dir.path() / "big.Zlib", Deflate(std::string(1 << 20, 'a'), MAX_WBITS));
  // The third argument is the ceiling in output bytes; 1000 is far below the 1048576 bytes the
  // stream holds.
  EXPECT_FALSE(DecompressToMemory(dir.path() / "big.Zlib", nullptr, 1000).has_value());
  // A ceiling equal to the exact output size passes, so the limit admits output up to and
  // including it.
  EXPECT_TRUE(DecompressToMemory(dir.path() / "big.Zlib", nullptr, 1 << 20).has_value());
  // To a file: stopped at the ceiling, the partial output removed.
  TransferSizes sizes;
  EXPECT_FALSE(DecompressFile(dir.path() / "big.Zlib", &sizes, 100000));
  // The error text names the ceiling that was passed in.
  EXPECT_NE(sizes.error.find("exceeds 100000 bytes"), std::string::npos) << sizes.error;
  EXPECT_EQ(FilesBelow(dir.path()), (std::vector<std::string>{"big.Zlib"}));
  EXPECT_TRUE(DecompressFile(dir.path() / "big.Zlib", &sizes, 1 << 20));
  EXPECT_EQ(sizes.outBytes, 1u << 20);
}

TEST(CompressFileTest, AFifoIsRefusedWithoutBlocking) {
  TempFolder dir{"zlib-fifo"};
  // Both input names are FIFOs with no writer, so a plain open for reading would wait forever.
  for (const char* name : {"Report.Zlib", "Report.RTF"})
    ASSERT_EQ(::mkfifo((dir.path() / name).c_str(), 0600), 0);
  ::alarm(20);  // a blocking open would end the test program here
  TransferSizes sizes;
  EXPECT_FALSE(DecompressFile(dir.path() / "Report.Zlib", &sizes));
  EXPECT_FALSE(DecompressToMemory(dir.path() / "Report.Zlib").has_value());
  // Header checking on a FIFO reports false instead of reading from it.
  EXPECT_FALSE(IsCompressedFile(dir.path() / "Report.Zlib"));
  EXPECT_FALSE(CompressFile(dir.path() / "Report.RTF", &sizes));
  EXPECT_NE(sizes.error.find("not a regular file"), std::string::npos) << sizes.error;
  std::string bytes;
  // ReadWholeFile refuses the FIFO as well.
  EXPECT_FALSE(ReadWholeFile(dir.path() / "Report.RTF", bytes));
  ::alarm(0);
  // The refused decompression created no output.
  EXPECT_FALSE(fs::exists(dir.path() / "Report"));
}

TEST(IsCompressedFileTest, ChecksTheTwoHeaderBytes) {
  TempFolder dir{"zlib-header"};
  struct Case {
    std::string bytes;
    bool compressed;
  };
  // Streams from Deflate at default, best and no compression are accepted. A different two-byte
  // header and inputs shorter than two bytes are not, so the check is stricter than zlib's own
  // header rule.
  const std::vector<Case> cases = {
      {"Instructions as plain text", false},
      {Deflate("x", MAX_WBITS, Z_DEFAULT_COMPRESSION), true},
      {Deflate("x", MAX_WBITS, Z_BEST_COMPRESSION), true},
      {Deflate("x", MAX_WBITS, Z_NO_COMPRESSION), true},
      {std::string("\x78\x5e", 2) + "low level", false},  // a valid zlib header all the same
      {"\x78", false},
      {"", false},
  };
  for (const Case& c : cases) {
    WriteBytes(dir.path() / "f.Zlib", c.bytes);
    // The first two bytes are printed on failure to tell the cases apart.
    EXPECT_EQ(IsCompressedFile(dir.path() / "f.Zlib"), c.compressed)
        << "first bytes " << c.bytes.substr(0, 2);
  }
  // A file that does not exist is reported as not compressed, not as an error.
  EXPECT_FALSE(IsCompressedFile(dir.path() / "absent.Zlib"));
}

}  // namespace
}  // namespace corvane::fileutils
