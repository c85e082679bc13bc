// check16 OBJECT...: fails when compiled 16-bit code breaks the rules of the DOS build.
//
// - A string instruction (movs, stos, lods, scas, cmps, ins, outs) must use ESI/EDI and ECX, that
//   is carry the 67h address-size prefix: with 16-bit SI/DI it wraps at 64 KiB and silently
//   writes over the start of the segment when the data lies above it.
// - Nothing newer than the 386: no cmov, bswap, xadd, cmpxchg, cpuid, rdtsc, endbr, MMX or SSE.
//
// It reads `objdump -d -Mi8086`, which decodes the code as a real-mode CPU does.
#include <cstdio>
#include <regex>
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

std::vector<Finding> Check(const std::string& object, bool& ok) {
  std::vector<Finding> findings;
  const std::string command = "objdump -d -w -Mi8086 '" + object + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ok = pipe != nullptr;
  if (!ok) return findings;

  static const std::regex function_line(R"(^[0-9a-f]+ <(.+)>:$)");
  static const std::regex string_op(
      R"(^(?:(?:addr32|data32|rep|repz|repnz|repe|repne|[c-gs]s)\s+)*(movs|stos|lods|scas|cmps|ins|outs)[bwl]?\b)");
  static const std::regex newer_op(
      R"(^(?:(?:addr32|data32|lock)\s+)*(cmov\w*|bswap|xadd|cmpxchg\w*|cpuid|rdtsc|endbr\w*)\b|%x?mm[0-9])");
  std::string function;
  char buffer[1024];
  std::string line;
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
    line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::smatch match;
    if (std::regex_match(line, match, function_line)) {
      function = match[1];
      continue;
    }
    std::string text;
    if (!SplitInstruction(line, text)) continue;
    if (std::regex_search(text, match, string_op) &&
        text.find("%esi") == std::string::npos && text.find("%edi") == std::string::npos) {
      findings.push_back({function, text, "a string instruction with 16-bit SI/DI wraps at 64 KiB"});
    } else if (std::regex_search(text, newer_op)) {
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
