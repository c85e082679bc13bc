// issuec: compiles an issue's sources into the program's content tables and the resource file.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "hyphenation.h"
#include "issue.h"
#include "outputs.h"

namespace {

// The errors kept (the first Diagnostics::KEPT_ERRORS), then how many more there are.
int Report(const issuec::Diagnostics& diagnostics) {
  const auto& shown = diagnostics.Errors();
  for (const std::string& error : shown) std::fprintf(stderr, "%s\n", error.c_str());
  const size_t count = diagnostics.Count();
  // Count() takes in errors past the kept ones: with 50 kept and 53 counted this prints "... and 3
  // more errors". The test also keeps the unsigned subtraction from running when nothing was left
  // out.
  if (count > shown.size()) std::fprintf(stderr, "... and %zu more errors\n", count - shown.size());
  std::fprintf(stderr, "issuec: %zu error%s\n", count, count == 1 ? "" : "s");
  // The value is main's exit status, so a caller can return the report directly.
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Compiles a tarvok issue (tree.txt, menus/, articles/, font.txt, palette.txt, lamp.txt, "
      "pictures/) into the program's content tables and the resource file. With no output "
      "named it only checks the issue."};
  // The options below bind to these variables by reference, so they must stay alive until parsing
  // is done; they hold the user's values only after it.
  issuec::IssuePaths paths;
  std::string code_path, resource_path, text_out;
  app.add_option("issue", paths.issue, "the issue directory")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("--code", code_path, "write the content tables as C++ to this file");
  app.add_option("--resources", resource_path, "write the resource file (tarvok#2.007) here");
  app.add_option("--text-out", text_out, "write each screen's text as UTF-8 into this directory");
  std::string preview;
  app.add_option("--preview", preview,
                 "write every page as a PNG picture of the screen into this directory");
  app.add_option("--font", paths.font, "the font (default: ISSUE/font.txt)");
  app.add_option("--palette", paths.palette, "the palette (default: ISSUE/palette.txt)");
  app.add_option("--lamp", paths.lamp, "the lamp (default: ISSUE/lamp.txt)");
  app.add_option("--pictures", paths.pictures,
                 "the folder of title.png, upper.png, lower.png (default: ISSUE/pictures)");
  app.add_option("--hyphenation", paths.hyphenation,
                 "the hyphenation patterns, libhyphen's format (default: " +
                     issuec::DefaultHyphenationPath() + ")");
  bool gaps = false;
  app.add_flag("--gaps", gaps,
               "list every justified line with a gap of 4 cells or more, at its source line");
  // The macro returns from main by itself on --help or a bad command line, so nothing below runs
  // then.
  CLI11_PARSE(app, argc, argv);

  issuec::Diagnostics diagnostics;
  issuec::Issue issue;
  // A failed compile ends here, before any output is written.
  if (!issuec::CompileIssue(paths, issue, diagnostics)) return Report(diagnostics);
  // The outputs share one Diagnostics and none is skipped because an earlier one reported an
  // error; the check after the last one covers them all.
  if (!code_path.empty())
    issuec::WriteIfChanged(code_path, issuec::GenerateCode(issue), diagnostics);
  if (!resource_path.empty()) {
    issuec::WriteIfChanged(resource_path, issuec::ResourceFile(issue), diagnostics);
  }
  if (!text_out.empty()) issuec::WriteTextOut(issue, text_out, diagnostics);
  if (!preview.empty()) issuec::WritePreview(issue, preview, diagnostics);
  if (!diagnostics.Ok()) return Report(diagnostics);
  // Warnings go to stderr and leave the exit status at 0.
  for (const std::string& warning : diagnostics.Warnings()) {
    std::fprintf(stderr, "%s\n", warning.c_str());
  }
  // The flag only decides whether the list is printed; CompileIssue is not told of it. The list
  // goes to stdout, followed by the summary line.
  if (gaps) {
    for (const std::string& line : issue.typesetting.wide_gaps) std::printf("%s\n", line.c_str());
  }
  std::printf("issuec: %s\n", issuec::Summary(issue).c_str());
  return 0;
}
