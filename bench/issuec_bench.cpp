// The issue compiler's article path on the issue's longest article: decoding, parsing, layout
// (hyphenation and the choice of breaks) and fitting into its page count.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "articles.h"
#include "hyphenation.h"
#include "layout.h"
#include "source.h"

namespace {

const std::string& LongestArticle() {
  static const std::string bytes = [] {
    std::string text;
    if (!issuec::ReadBytes(std::string(TARVOK_ISSUE_SOURCE_DIR) + "/articles/A22.txt", text)) {
      std::abort();
    }
    return text;
  }();
  return bytes;
}

const issuec::Hyphenator& Polish() {
  static const std::unique_ptr<issuec::Hyphenator> polish = [] {
    issuec::Diagnostics diagnostics;
    auto loaded = issuec::Hyphenator::Load(issuec::DefaultHyphenationPath(), diagnostics);
    if (!loaded) std::abort();
    return loaded;
  }();
  return *polish;
}

constexpr int kPages = 15;  // A22's page count in tree.txt

void BM_DecodeAndParse(benchmark::State& state) {
  for (auto _ : state) {
    issuec::Diagnostics diagnostics;
    const issuec::SourceFile source =
        issuec::DecodeSource("A22.txt", LongestArticle(), diagnostics);
    benchmark::DoNotOptimize(issuec::ParseArticle(source, diagnostics));
  }
}
BENCHMARK(BM_DecodeAndParse);

void BM_LayOutAndFit(benchmark::State& state) {
  issuec::Diagnostics diagnostics;
  const issuec::SourceFile source = issuec::DecodeSource("A22.txt", LongestArticle(), diagnostics);
  const issuec::ArticleSource article = issuec::ParseArticle(source, diagnostics);
  for (auto _ : state) {
    benchmark::DoNotOptimize(issuec::FitArticle(
        article, issuec::LayOutArticle(article, Polish(), diagnostics), kPages, diagnostics));
  }
  if (!diagnostics.Ok()) state.SkipWithError(diagnostics.Errors().front().c_str());
}
BENCHMARK(BM_LayOutAndFit)->Unit(benchmark::kMicrosecond);

void BM_HyphenateWord(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Polish().Points("zmiennoprzecinkowych"));
}
BENCHMARK(BM_HyphenateWord);

}  // namespace

BENCHMARK_MAIN();
