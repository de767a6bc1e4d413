#pragma once
// The start pages' frames in the fundamental detail window's overview: quote
// detail, key chart, headlines and articles (a chosen item opens in the news
// window). The fundamental windows only name the slots; the program (and
// tests) that link the start-page frames fill them from here.
#include "fundamentals/forms/frmFundamentalDetailUnit.h"
#include "fundamentals/forms/frmSorvaneSummaryUnit.h"
#include "core/SymbolListUnit.h"
#include "startpage/forms/ArticlesListingFrame.h"
#include "startpage/forms/FrameKeyChart.h"
#include "startpage/forms/InformationFrames.h"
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

// The quote detail in its overview-grid mode and the stock's key chart
// without tabs or market wrap, its key figures shown.
inline void InstallFundamentalOverviewQuoteAndChart() {
  TFundamentalOverviewFrames& frames = FundamentalOverviewFrames();
  frames.QuoteDetail = [](QWidget* Parent) {
    auto* quote = new TSorvaneQuoteDetailFrame(Parent);
    quote->SetMode(false);
    TOverviewFrame frame;
    frame.Widget = quote;
    frame.LoadSymbol = [quote](const TSymbolRec& Symbol) { quote->LoadSymbol(Symbol); };
    return frame;
  };
  frames.KeyChart = [](QWidget* Parent) {
    auto* chart = new TFrameKeyChart(Parent);
    chart->SetShowTabs(false);
    chart->SetShowMarketWrap(false);
    chart->SetShowKeyFigures(true);
    TOverviewFrame frame;
    frame.Widget = chart;
    frame.LoadSymbol = [chart](const TSymbolRec& Symbol) {
      chart->ClearSymbols();
      chart->AddSymbol("", Symbol, "", Symbol.Instrument);
      chart->LoadActiveTab();
    };
    frame.SymbolDataChanged = [chart](const TSymbolRec& Symbol) { chart->Update(60, SymbolRecToKey(Symbol)); };
    return frame;
  };
}

// The summary page's index charts: the tabbed key chart that follows the
// router itself; stored data of a shown index reload the active tab.
inline void InstallSummaryIndexCharts() {
  SummaryIndexCharts() = [](QWidget* Parent) {
    auto* chart = new TSorvaneKeyChartFrame(Parent);
    TOverviewFrame frame;
    frame.Widget = chart;
    frame.SymbolDataChanged = [chart](const TSymbolRec&) { chart->LoadActiveTab(); };
    return frame;
  };
}

}  // namespace mivo
