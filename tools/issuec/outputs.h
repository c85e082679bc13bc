// What the compiler writes: the program's content tables as C++, the resource file with the
// three pictures, and the texts back as UTF-8.
#pragma once

#include <string>

#include "issue.h"

namespace issuec {

// The definitions of every table declared in content/content.h.
std::string GenerateCode(const Issue& issue);

// The resource file: a directory of three 19-byte entries (name, zero-padded, in bytes 0-12;
// 32-bit offset; 16-bit length; little-endian), then the title, the upper and the lower
// background, one byte per pixel.
std::string ResourceFile(const Issue& issue);

// Writes DIR/<screen>.txt for every screen: its columns in reading order, as UTF-8.
bool WriteTextOut(const Issue& issue, const std::string& directory, Diagnostics& diagnostics);

// Writes DIR/<screen>.png (menus) and DIR/<screen>-<page>.png (articles): each page as the
// reader shows it, with the lamps lit, without the highlight bar.
bool WritePreview(const Issue& issue, const std::string& directory, Diagnostics& diagnostics);

// Writes `bytes` to `path` only when they differ from what is there, so that an unchanged
// output does not rebuild what depends on it.
bool WriteIfChanged(const std::string& path, const std::string& bytes, Diagnostics& diagnostics);

}  // namespace issuec
