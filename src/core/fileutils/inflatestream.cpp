#include "fileutils/inflatestream.h"

#include <algorithm>
#include <limits>

#include "config/regularfile.h"

namespace corvane::fileutils {

namespace {
constexpr size_t kInputChunk = 256 * 1024;
}

InflateStream::InflateStream(Format format, std::uint64_t maxOutputBytes)
    : format_(format), maxOutput_(maxOutputBytes), input_(kInputChunk) {}

InflateStream::~InflateStream() {
  if (initialised_) inflateEnd(&stream_);
  if (file_) std::fclose(file_);
}

bool InflateStream::Open(const std::filesystem::path& path) {
  file_ = OpenRegularFile(path).release();
  if (!file_) {
    state_ = State::kIoError;
    return false;
  }
  // 16 + window bits accepts the gzip wrapper only; plain window bits the
  // zlib wrapper only, so each format refuses the other.
  int windowBits = format_ == Format::kGzip ? 16 + MAX_WBITS : MAX_WBITS;
  if (inflateInit2(&stream_, windowBits) != Z_OK) {
    state_ = State::kIoError;
    return false;
  }
  initialised_ = true;
  return true;
}

bool InflateStream::Refill() {
  if (inputEnded_) return false;
  size_t got = std::fread(input_.data(), 1, input_.size(), file_);
  if (got == 0) {
    if (std::ferror(file_)) state_ = State::kIoError;
    inputEnded_ = true;
    return false;
  }
  stream_.next_in = input_.data();
  stream_.avail_in = static_cast<uInt>(got);
  return true;
}

size_t InflateStream::Read(void* buffer, size_t size) {
  if (state_ != State::kOk || !initialised_) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < size) {
    if (stream_.avail_in == 0 && !Refill()) {
      if (state_ == State::kOk) {
        // Input ended before the stream's end marker: nothing was decoded at
        // all means the file is not compressed data of this kind.
        state_ =
            produced_ == 0 && stream_.total_in == 0 ? State::kNotCompressed : State::kTruncated;
      }
      return done;
    }
    size_t want = std::min<size_t>(size - done, std::numeric_limits<uInt>::max());
    stream_.next_out = out + done;
    stream_.avail_out = static_cast<uInt>(want);
    int rc = inflate(&stream_, Z_NO_FLUSH);
    size_t made = want - stream_.avail_out;
    done += made;
    produced_ += made;
    if (produced_ > maxOutput_) {
      state_ = State::kTooLarge;
      return done;
    }
    if (rc == Z_STREAM_END) {
      // gzip allows several members one after another; anything else after
      // the end (tape padding) is not data.
      if (format_ == Format::kGzip && (stream_.avail_in > 0 || Refill()) &&
          stream_.next_in[0] == 0x1f && inflateReset(&stream_) == Z_OK) {
        continue;
      }
      if (state_ == State::kOk) state_ = State::kEnd;
      return done;
    }
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT) {
      // A broken first header means the file never was this format.
      state_ = produced_ == 0 && stream_.total_in <= 10 ? State::kNotCompressed : State::kCorrupt;
      return done;
    }
    if (rc == Z_MEM_ERROR) {
      state_ = State::kIoError;
      return done;
    }
    // Z_BUF_ERROR: no progress possible with this input; the loop refills.
  }
  return done;
}

std::string InflateStream::ErrorText() const {
  switch (state_) {
    case State::kOk:
    case State::kEnd:
      return {};
    case State::kNotCompressed:
      return format_ == Format::kGzip ? "not gzip-compressed data" : "not zlib-compressed data";
    case State::kCorrupt:
      return "corrupt compressed data";
    case State::kTruncated:
      return "the compressed data ends early";
    case State::kTooLarge:
      return "the decompressed content exceeds " + std::to_string(maxOutput_) + " bytes";
    case State::kIoError:
      return "cannot read the compressed file";
  }
  return {};
}

}  // namespace corvane::fileutils
