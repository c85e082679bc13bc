// The issue compiler's article path, as it compiles every articles/AN.txt: parse, lay out,
// fit into the tree's page count, encode. The first byte chooses the page count (1-20).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "articles.h"
#include "hyphenation.h"
#include "issuec_fuzz_support.h"
#include "layout.h"
#include "tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<issuec::Hyphenator> polish = [] {
    issuec::Diagnostics diagnostics;
    return issuec::Hyphenator::Load(issuec::DefaultHyphenationPath(), diagnostics);
  }();
  if (size == 0 || !polish) return 0;
  const int pages = 1 + data[0] % issuec::MAX_ARTICLE_PAGES;
  const std::string path = "issue/articles/A1.txt";
  issuec::Diagnostics diagnostics;
  const issuec::SourceFile source = fuzz::Source(path, data + 1, size - 1, diagnostics);
  const issuec::ArticleSource article = issuec::ParseArticle(source, diagnostics);
  const std::vector<issuec::Column> columns = issuec::FitArticle(
      article, issuec::LayOutArticle(article, *polish, diagnostics), pages, diagnostics);
  for (const issuec::Column& column : columns) issuec::EncodeColumn(column);
  fuzz::CheckMessages(diagnostics, path, source.lines.size());
  return 0;
}
