#pragma once
// The detail window's overview headlines and articles: the start pages'
// frames, opening a chosen item in the news window. Header only: the program
// (and tests) that link the start-page frames install it; the fundamentals
// library itself does not depend on them.
#include "fundamentals/forms/frmFundamentalDetailUnit.h"
#include "startpage/forms/ArticlesListingFrame.h"
#include "startpage/forms/NewsHeadlinesFrame.h"
#include "startpage/forms/NewsWindow.h"

namespace mivo {

inline void InstallFundamentalOverviewNews() {
  TFundamentalOverviewFrames& frames = FundamentalOverviewFrames();
  frames.News = [](QWidget* Parent) {
    auto* news = new TSorvaneNewsFrame(Parent);
    news->OnItemClick = [news](int Index) {
      if (Index < 0) return;
      if (const TNewsItem* item = news->News().GetItem(Index)) OpenNewsItem(item, nullptr);
    };
    TOverviewFrame frame;
    frame.Widget = news;
    frame.LoadSymbol = [news](const TSymbolRec& Symbol) { news->LoadNews(Symbol); };
    return frame;
  };
  frames.Articles = [](QWidget* Parent) {
    auto* articles = new TArticlesListingFrame(Parent);
    articles->OnArticleSelected = [articles](std::int32_t Id) {
      if (Id == -1) return;
      const int index = articles->Articles().IndexOfArticle(Id);
      if (const TArticleItem* item = index < 0 ? nullptr : articles->Articles().GetItem(index))
        OpenNewsItem(nullptr, item);
    };
    // Only the user's click opens an article: an arriving list selects nothing.
    articles->HostActive = [] { return false; };
    articles->Reload();
    TOverviewFrame frame;
    frame.Widget = articles;
    return frame;
  };
}

}  // namespace mivo
