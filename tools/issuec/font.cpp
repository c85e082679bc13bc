#include "font.h"

#include <cstdio>

#include "mazovia.h"

namespace issuec {

namespace {

bool IsComment(const std::u32string& text) { return !text.empty() && text[0] == U'%'; }

int HexDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  return -1;
}

std::string Hex(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", code);
  return text;
}

}  // namespace

bool Font::HasInk(int code) const {
  for (int i = 0; i < GLYPH_BYTES; ++i) {
    if (table[code * GLYPH_BYTES + i] == INK_COLOR) return true;
  }
  return false;
}

int Font::InkGlyphCount() const {
  int count = 0;
  for (int code = 0; code < 256; ++code) count += HasInk(code) ? 1 : 0;
  return count;
}

Font ParseFont(const SourceFile& source, Diagnostics& diagnostics) {
  const std::string& file = source.path;
  Font font;
  std::vector<int> header_line(256, 0);
  int next_code = 0;
  size_t i = 0;
  const auto& lines = source.lines;
  auto skip_comments = [&] {
    while (i < lines.size() && (IsBlank(lines[i].text) || IsComment(lines[i].text))) ++i;
  };
  const size_t errors_before = diagnostics.Count();
  for (skip_comments(); i < lines.size(); skip_comments()) {
    const SourceLine& header = lines[i++];
    const std::u32string& text = header.text;
    // "glyph XXh" then, optionally, a blank and the character.
    if (text.size() < 9 || text.compare(0, 6, U"glyph ") != 0 || HexDigit(text[6]) < 0 ||
        HexDigit(text[7]) < 0 || (text[8] != U'h' && text[8] != U'H') ||
        (text.size() > 9 && text[9] != U' ')) {
      diagnostics.Error(AtLine(file, header.number, 1),
                        "expected a glyph header such as 'glyph 41h A'");
      return font;
    }
    const int code = HexDigit(text[6]) * 16 + HexDigit(text[7]);
    if (code != next_code) {
      diagnostics.Error(AtLine(file, header.number, 7),
                        "glyph " + Hex(code) + " stands where glyph " +
                            (next_code < 256 ? Hex(next_code) : std::string("nothing")) +
                            " is expected (glyphs go in code order 00h ... FFh)");
      return font;
    }
    header_line[code] = header.number;
    ++next_code;
    const std::u32string label = text.size() > 10 ? TrimEnd(text.substr(10)) : U"";
    if (!label.empty()) {
      const std::optional<char32_t> shown = MazoviaChar(static_cast<uint8_t>(code));
      if (label.size() != 1 || !shown || *shown != label[0]) {
        diagnostics.Error(AtLine(file, header.number, 11),
                          "glyph " + Hex(code) + " is labelled '" + ToUtf8(label) +
                              "', but that code stands for " +
                              (shown ? "'" + ToUtf8(*shown) + "'" : std::string("no letter")));
      }
    }
    for (int row = 0; row < GLYPH_HEIGHT; ++row) {
      if (i >= lines.size() || IsComment(lines[i].text)) {
        diagnostics.Error(AtLine(file, i < lines.size() ? lines[i].number : header.number, 1),
                          "glyph " + Hex(code) + " needs 13 rows of 4 pixels");
        return font;
      }
      const SourceLine& line = lines[i++];
      const std::u32string pixels = TrimEnd(line.text);
      if (pixels.size() != GLYPH_WIDTH) {
        diagnostics.Error(AtLine(file, line.number, 1),
                          "row " + std::to_string(row) + " of glyph " + Hex(code) +
                              " must be exactly 4 pixels of '#' or '.'");
        continue;
      }
      for (int column = 0; column < GLYPH_WIDTH; ++column) {
        const char32_t c = pixels[column];
        if (c != U'#' && c != U'.') {
          diagnostics.Error(AtLine(file, line.number, column + 1),
                            "a pixel is '#' (ink) or '.' (none)");
          continue;
        }
        if (c == U'#') font.table[code * GLYPH_BYTES + row * GLYPH_WIDTH + column] = INK_COLOR;
      }
    }
  }
  if (next_code != 256) {
    diagnostics.Error(AtLine(file, 0), "has " + std::to_string(next_code) +
                                           " glyphs; the font needs all 256 (00h ... FFh)");
    return font;
  }
  if (diagnostics.Count() != errors_before) return font;

  for (int code = 0; code < 256; ++code) {
    const Where where = AtLine(file, header_line[code], 1);
    const bool ink = font.HasInk(code);
    if (ink && !issuec::HasInk(static_cast<uint8_t>(code))) {
      diagnostics.Error(where, "glyph " + Hex(code) +
                                   " must be blank: the font has ink only for printable ASCII "
                                   "(but * and `) and the 18 Polish letters");
    } else if (!ink && issuec::HasInk(static_cast<uint8_t>(code))) {
      diagnostics.Error(where, "glyph " + Hex(code) + " ('" +
                                   ToUtf8(*MazoviaChar(static_cast<uint8_t>(code))) +
                                   "') has no ink");
    }
    for (int row = 11; row < GLYPH_HEIGHT; ++row) {
      for (int column = 0; column < GLYPH_WIDTH; ++column) {
        if (font.Ink(code, column, row)) {
          diagnostics.Error(AtLine(file, header_line[code] + 1 + row, column + 1),
                            "glyph " + Hex(code) + " has ink on row " + std::to_string(row) +
                                "; rows 11 and 12 stay blank (the highlight bar covers them)");
          row = GLYPH_HEIGHT;
          break;
        }
      }
    }
  }
  return font;
}

}  // namespace issuec
