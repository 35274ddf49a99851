#pragma once
// Picture bytes with real PNG and JPEG headers (the reader takes the pixel
// size from them); the pixel data itself is never decoded in core.

#include <string>

#include "report/document.h"

namespace corvane::report::testing {

inline std::string Be32(unsigned v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

/// A PNG signature and header chunk of the given size, then `body`.
inline std::string PngBytes(unsigned w, unsigned h, const std::string& body = "IDATpixels") {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  s += Be32(13) + "IHDR" + Be32(w) + Be32(h) + std::string("\x08\x02\x00\x00\x00", 5);
  s += Be32(0x12345678) + body;
  // Every byte value, so the hexadecimal coding is tried on all of them.
  for (int i = 0; i < 256; ++i) s += char(i);
  return s;
}

/// A JPEG start, an application segment, a baseline frame header of the
/// given size, then `body`.
inline std::string JpegBytes(unsigned w, unsigned h, const std::string& body = "scan data") {
  std::string s("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
  s += std::string("\xFF\xC0\x00\x11\x08", 5);
  s += char(h >> 8);
  s += char(h);
  s += char(w >> 8);
  s += char(w);
  s += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  s += body + std::string("\xFF\xD9", 2);
  return s;
}

inline Picture MakePng(int w, int h) {
  Picture p;
  p.format = Picture::Format::kPng;
  p.bytes = PngBytes(w, h);
  p.widthPx = w;
  p.heightPx = h;
  return p;
}

inline Picture MakeJpeg(int w, int h) {
  Picture p;
  p.format = Picture::Format::kJpeg;
  p.bytes = JpegBytes(w, h);
  p.widthPx = w;
  p.heightPx = h;
  return p;
}

}  // namespace corvane::report::testing
