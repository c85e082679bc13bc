#include <cstring>

#include "outputs.h"

namespace issuec {

namespace {

constexpr size_t ENTRY_BYTES = 19;
constexpr size_t NAME_BYTES = 13;

void PutLittleEndian(std::string& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string ResourceFile(const Issue& issue) {
  struct Resource {
    const char* name;
    const Picture* picture;
  };
  const Resource resources[] = {{"TITLE.PIC", &issue.pictures.title},
                                {"UPPER.PIC", &issue.pictures.upper},
                                {"LOWER.PIC", &issue.pictures.lower}};
  std::string out(ENTRY_BYTES * 3, '\0');
  for (size_t n = 0; n < 3; ++n) {
    const size_t entry = ENTRY_BYTES * n;
    std::memcpy(&out[entry], resources[n].name, std::strlen(resources[n].name));
    static_assert(sizeof("TITLE.PIC") <= NAME_BYTES);
    const std::vector<uint8_t>& pixels = resources[n].picture->pixels;
    PutLittleEndian(out, entry + NAME_BYTES, static_cast<uint32_t>(out.size()), 4);
    PutLittleEndian(out, entry + NAME_BYTES + 4, static_cast<uint32_t>(pixels.size()), 2);
    out.append(pixels.begin(), pixels.end());
  }
  return out;
}

}  // namespace issuec
