/*
 * Makes the bytes of a page as an older layout stored it, with two panes. OldPage drives a
 * Builder, whose methods append little-endian integers, padded texts and class headers, and the
 * schema number decides which fields are written. Objects carry the class tags of an MFC archive,
 * so the order of the appends also fixes the class numbers that later tags must use.
 */
#pragma once

// Pages as older versions stored them, built field by field.

#include <cstring>

#include "page_test_support.h"
#include "qelshellcore/color_set.h"

namespace pagetest {

struct Builder {
  Bytes bytes;
  void U16(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  }
  // The field takes `size` bytes, zero filled after the text. The text must be shorter than `size`
  // for a closing NUL to remain, since its full length is copied.
  void Text(const char* text, std::size_t size) {
    const std::size_t at = bytes.size();
    bytes.resize(at + size, 0);
    std::memcpy(&bytes[at], text, std::strlen(text));
  }
  void NewClass(const char* name, std::uint16_t schema) {
    U16(0xFFFF);
    U16(schema);
    U16(static_cast<std::uint16_t>(std::strlen(name)));
    bytes.insert(bytes.end(), name, name + std::strlen(name));
  }
  void Append(const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
};

inline constexpr platform::COLORREF kStoredColour = 0x02123456;

// The page body of schema `schema` with two panes; `header` adds the page's
// own class.
inline Bytes OldPage(int schema, bool header = true, const char* password = "") {
  Builder b;
  if (header) b.NewClass("CPageData", static_cast<std::uint16_t>(schema));
  for (std::int32_t v : {500, 400, 1, 2, 0, 1}) b.I32(v);
  b.Text("stored-a", 256);
  b.Text("stored-b", 256);
  b.Text("OLDUSER", 17);
  b.Text(password, 17);
  b.Text("Arial", 32);
  b.I32(14);
  b.I32(0);
  b.I32(3);  // line spacing
  // Classes and objects share one count from 1: page class 1, page 2, so the pane class is 3. A
  // colour set ahead of the panes takes two numbers more, which makes 5. Without the page header
  // both drop by two.
  std::uint16_t paneClass = header ? 3 : 1;
  if (schema == 1) {
    for (int i = 0; i < 3; ++i) b.I32(-1);
    b.bytes.insert(b.bytes.end(), 24, 0xEE);
    for (int i = 1; i <= 28; ++i) b.bytes.push_back(static_cast<std::uint8_t>(i));
  } else {
    qel::CColorSet colours;
    colours.m_colors.fill(kStoredColour);
    b.Append(Stored(colours));
    for (std::int32_t v : {300, 20, 50, 10, 20, 50, 0, 0, 9, 12, 26, 9, 3, 3}) b.I32(v);
    paneClass = header ? 5 : 3;
  }
  for (int pane = 0; pane < 2; ++pane) {
    if (pane == 0)
      b.NewClass("CPaneData", static_cast<std::uint16_t>(schema));
    else
      b.U16(static_cast<std::uint16_t>(0x8000 | paneClass));
    const std::int32_t left = pane == 0 ? 2 : 250;
    for (std::int32_t v : {left, 2, left + 200, 398}) b.I32(v);
    if (schema == 1)
      b.Text("NO-SUCH-ID", 11);
    else
      b.Text(pane == 0 ? "0700" : "0012", 5);
    for (std::int32_t v : {4, 5, 1}) b.I32(v);  // text column, row, sub-mode
    if (schema >= 2)
      for (std::int32_t v : {qel::kTimeSalesMode, 0, 1, 0}) b.I32(v);  // mode, grid, all data, inspector
    if (schema >= 3) {
      for (std::int32_t v : {2, 1, 1}) b.I32(v);
      if (pane == 0)
        b.NewClass("CQuoteData", 3);
      else
        b.U16(static_cast<std::uint16_t>(0x8000 | (paneClass + 2)));
      // One symbol, an empty list of shown symbols, one column with id 3 and width 55, and no
      // alerts. The last quote ends the pane.
      b.U16(1);
      b.Text("0700", 5);
      b.U16(0);
      b.U16(1);
      b.I32(3);
      b.I32(55);
      b.U16(0);
      b.Text("0700", 5);
    }
  }
  return b.bytes;
}

}  // namespace pagetest
