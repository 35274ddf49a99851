#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::fileutils {

/// Streams the decompressed content of a zlib or gzip file, a piece at a
/// time, so that no archive is ever held whole in memory. The output is
/// counted against a ceiling so that a small hostile file cannot expand
/// without bound.
class InflateStream {
 public:
  enum class Format { kZlib, kGzip };
  enum class State { kOk, kEnd, kNotCompressed, kCorrupt, kTruncated, kTooLarge, kIoError };

  InflateStream(Format format, std::uint64_t maxOutputBytes);
  ~InflateStream();
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;

  /// Opens the compressed file. False (state kIoError) when it cannot be read.
  bool Open(const std::filesystem::path& path);

  /// Fills `buffer` with up to `size` decompressed bytes and returns how
  /// many. Fewer than `size` only at the end of the stream or on an error;
  /// state() then tells which.
  size_t Read(void* buffer, size_t size);

  State state() const { return state_; }
  bool failed() const { return state_ != State::kOk && state_ != State::kEnd; }
  /// Compressed bytes read and decompressed bytes produced so far.
  std::uint64_t InputBytes() const { return stream_.total_in; }
  std::uint64_t OutputBytes() const { return produced_; }
  /// A short text for the last error ("corrupt compressed data", ...).
  std::string ErrorText() const;

 private:
  bool Refill();

  Format format_;
  std::uint64_t maxOutput_;
  std::uint64_t produced_ = 0;
  z_stream stream_{};
  bool initialised_ = false;
  bool inputEnded_ = false;
  std::FILE* file_ = nullptr;
  std::vector<unsigned char> input_;
  State state_ = State::kOk;
};

}  // namespace corvane::fileutils
