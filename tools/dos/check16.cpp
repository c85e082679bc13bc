// check16 OBJECT...: fails when compiled 16-bit code breaks the rules of the DOS build.
//
// - A string instruction (movs, stos, lods, scas, cmps, ins, outs) must use ESI/EDI and ECX, that
//   is carry the 67h address-size prefix: with 16-bit SI/DI it wraps at 64 KiB and silently
//   writes over the start of the segment when the data lies above it.
// - Nothing newer than the 386: no cmov, bswap, xadd, cmpxchg, cpuid, rdtsc, endbr, MMX or SSE.
//
// It reads `objdump -d -Mi8086`, which decodes the code as a real-mode CPU does.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Finding {
  std::string function;
  std::string line;
  std::string why;
};

// One disassembled instruction: "  1f:\t67 f3 a4  \taddr32 rep movsb %ds:(%esi),%es:(%edi)".
bool SplitInstruction(const std::string& line, std::string& text) {
  const size_t first_tab = line.find('\t');
  if (first_tab == std::string::npos) return false;
  const size_t second_tab = line.find('\t', first_tab + 1);
  if (second_tab == std::string::npos) return false;
  text = line.substr(second_tab + 1);
  return true;
}

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The instruction's mnemonic, past its prefixes ("addr32 rep movsb ..." gives "movsb").
std::string Mnemonic(const std::string& text) {
  static const char* const kPrefixes[] = {"addr32", "data32", "rep",  "repz", "repnz",
                                          "repe",   "repne",  "lock", "cs",   "ds",
                                          "es",     "fs",     "gs",   "ss"};
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    bool prefix = false;
    for (const char* p : kPrefixes) prefix = prefix || word == p;
    if (!prefix) return word;
  }
  return "";
}

bool IsStringInstruction(const std::string& mnemonic) {
  static const char* const kStringOps[] = {"movs", "stos", "lods", "scas", "cmps", "ins", "outs"};
  for (const char* op : kStringOps) {
    const std::string base = op;
    if (mnemonic == base) return true;
    if (mnemonic.size() == base.size() + 1 && StartsWith(mnemonic, op) &&
        (mnemonic.back() == 'b' || mnemonic.back() == 'w' || mnemonic.back() == 'l')) {
      return true;
    }
  }
  return false;
}

bool IsNewerThan386(const std::string& mnemonic) {
  static const char* const kNewer[] = {"cmov",  "bswap", "xadd", "cmpxchg",
                                       "cpuid", "rdtsc", "endbr"};
  for (const char* op : kNewer) {
    if (StartsWith(mnemonic, op)) return true;
  }
  return false;
}

std::vector<Finding> Check(const std::string& object, bool& ok) {
  std::vector<Finding> findings;
  const std::string command = "objdump -d -w -Mi8086 '" + object + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ok = pipe != nullptr;
  if (!ok) return findings;

  std::string function;
  char buffer[1024];
  std::string line;
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
    line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // "00000012 <Name>:" opens a function.
    const size_t open = line.find(" <");
    if (open != std::string::npos && line.size() > open + 3 &&
        line.compare(line.size() - 2, 2, ">:") == 0 && line.find('\t') == std::string::npos) {
      function = line.substr(open + 2, line.size() - open - 4);
      continue;
    }
    std::string text;
    if (!SplitInstruction(line, text)) continue;
    const std::string mnemonic = Mnemonic(text);
    if (IsStringInstruction(mnemonic) && text.find("%esi") == std::string::npos &&
        text.find("%edi") == std::string::npos) {
      findings.push_back(
          {function, text, "a string instruction with 16-bit SI/DI wraps at 64 KiB"});
    } else if (IsNewerThan386(mnemonic) || text.find("%xmm") != std::string::npos ||
               text.find("%mm") != std::string::npos) {
      findings.push_back({function, text, "not an instruction of the 386"});
    }
  }
  ok = pclose(pipe) == 0;
  return findings;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: check16 OBJECT...\n");
    return 2;
  }
  int problems = 0;
  for (int i = 1; i < argc; ++i) {
    bool ok = false;
    const std::vector<Finding> findings = Check(argv[i], ok);
    if (!ok) {
      std::fprintf(stderr, "check16: %s: objdump could not read it\n", argv[i]);
      return 2;
    }
    for (const Finding& f : findings) {
      std::fprintf(stderr, "%s: in %s: %s: %s\n", argv[i], f.function.c_str(), f.line.c_str(),
                   f.why.c_str());
    }
    problems += static_cast<int>(findings.size());
  }
  return problems == 0 ? 0 : 1;
}
