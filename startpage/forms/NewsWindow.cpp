#include "startpage/forms/NewsWindow.h"

#include <QComboBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/FeatureUsage.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "startpage/forms/EconomicCalendarWindow.h"

namespace mivo {

namespace {

constexpr const char* kClassCaption = "News";

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::int32_t ArticleLimitSetting() {
  try {
    return KelvarnSettings()->GetNewsArticleLimit();
  } catch (const std::exception&) {
    return 25;
  }
}

std::string DefaultNewsMarket() {
  try {
    return KelvarnSettings()->GetNewsDefaultMarket();
  } catch (const std::exception&) {
    return "United States";
  }
}

}  // namespace

TfrmNews::TfrmNews(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmNews");
  setWindowTitle("News");
  FormType = tabSorvane;
  setProperty("HelpContext", kHelpContext);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tools_ = new QToolBar(this);
  tools_->setObjectName("barTools");
  QAction* go = tools_->addAction("Start");
  go->setObjectName("btnGo");
  go->setToolTip("Refresh");
  connect(go, &QAction::triggered, this, [this] { Refresh(); });
  market_ = new QComboBox(this);
  market_->setObjectName("cboMarket");
  QAction* marketAction = tools_->addWidget(market_);
  marketAction->setVisible(false);
  layout->addWidget(tools_);
  page_ = new TFrameNews(this);
  layout->addWidget(page_, 1);

  try {
    if (SymbolsDatabase) {
      TItemList markets;
      SymbolsDatabase->FillScannableStockMarkets(markets);
      for (const auto& m : markets.Texts()) market_->addItem(Q(m));
    }
  } catch (const std::exception&) {
    // No symbols database: the default market alone.
  }
  const QString market = Q(DefaultNewsMarket());
  if (market_->findText(market) < 0) market_->addItem(market);
  market_->setCurrentText(market);
  connect(market_, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { page_->SetMarket(text.toStdString()); });
  page_->Listing()->HostActive = [this] {
    IMainFrame* main = TGlobalForms::MainForm();
    return !main || main->CurrentWindow == this;
  };
  page_->SetArticleLimit(ArticleLimitSetting());
  page_->SetIssueDateVisible(true);
}

std::string TfrmNews::SettingsFolder() const {
  IMainFrame* main = TGlobalForms::MainForm();
  return main ? main->ProgramFolder() : MainProgramFolder().string() + "/";
}

void TfrmNews::LoadLayout() {
  layoutLoaded_ = true;
  const int width = std::max(1, this->width()), height = std::max(1, this->height());
  int left = width / 3, body = height / 3, list = height / 3;
  try {
    auto s = TFormSettings::GetSettings("TfrmNews", SettingsFolder());
    left = s->ReadInteger("LeftWidth", left);
    body = s->ReadInteger("NewsBodyHeight", body);
    list = s->ReadInteger("ArticleListHeight", list);
  } catch (const std::exception&) {
    // An unreadable settings file: the default layout.
  }
  page_->MainSplitter()->setSizes({left, std::max(1, width - left)});
  page_->NewsSplitter()->setSizes({std::max(1, height - body), body});
  page_->ArticlesSplitter()->setSizes({list, std::max(1, height - list)});
}

void TfrmNews::SaveLayout() {
  if (!layoutLoaded_) return;
  try {
    auto s = TFormSettings::GetSettings("TfrmNews", SettingsFolder());
    const QList<int> main = page_->MainSplitter()->sizes(), news = page_->NewsSplitter()->sizes(),
                     articles = page_->ArticlesSplitter()->sizes();
    s->WriteInteger("LeftWidth", main.value(0));
    s->WriteInteger("NewsBodyHeight", news.value(1));
    s->WriteInteger("ArticleListHeight", articles.value(0));
    TFormSettings::SaveSettings("TfrmNews", *s, SettingsFolder());
  } catch (const std::exception&) {
    // The layout is not kept; the window still closes.
  }
}

void TfrmNews::showEvent(QShowEvent* Event) {
  TSubjectForm::showEvent(Event);
  if (shown_) return;
  shown_ = true;
  LoadLayout();
  // After the opener has handed over its item: only an empty window fills
  // itself, so a lists reply never replaces the item it was opened on.
  QTimer::singleShot(0, this, [this] {
    if (page_->Listing()->Articles().Count() == 0 && !page_->Listing()->Articles().Busy())
      page_->Listing()->Reload();
    // A window opened by the menu shows the default market's breaking news.
    if (page_->Headlines()->News().Count() == 0 && !page_->Headlines()->Loading()) page_->LoadMarketNews();
  });
}

void TfrmNews::FormClose() {
  SaveLayout();
  TSubjectForm::FormClose();
}

void TfrmNews::Refresh() {
  page_->LoadMarketNews();
  page_->Listing()->Reload();
}

void TfrmNews::SetOption(const std::string& Option, int Value) {
  if (Option == "Page" && Value == 1) ShowArticle(nullptr);
  else if (Option == "Page" && Value == 0) ShowNewsItem(nullptr);
}

void TfrmNews::ShowNewsItem(const TNewsItem* Item) {
  page_->SelectTab(0);
  if (!Item) {
    page_->LoadMarketNews();
    return;
  }
  TSorvaneNewsFrame* headlines = page_->Headlines();
  if (headlines->News().IndexOfArticle(Item->ArticleId) < 0) {
    headlines->News().Add(*Item);
    headlines->Reload();
  }
  page_->ShowNewsItem(Item->ArticleId);
}

void TfrmNews::ShowArticle(const TArticleItem* Item) {
  page_->SelectTab(1);
  TArticlesListingFrame* listing = page_->Listing();
  if (!Item) {
    if (listing->Articles().Count() == 0) page_->ShowLatestArticles();
    return;
  }
  if (listing->Articles().IndexOfArticle(Item->ArticleId) < 0) {
    listing->Articles().Add(*Item);
    listing->FillGrid();
  }
  page_->ResetArticleCriteria();
  listing->hide();
  page_->ShowArticleById(Item->ArticleId);
}

TSimpleSubjectForm* OpenNewsItem(const TNewsItem* News, const TArticleItem* Article) {
  const TNewsItem newsCopy = News ? *News : TNewsItem();
  const TArticleItem articleCopy = Article ? *Article : TArticleItem();
  return TGlobalForms::OpenWindow(News ? 73 : 19, kClassCaption, "News", TGlobalForms::okOpenChildFormLocked,
                                  [&](IOpenedWindow& w) {
                                    auto* news = dynamic_cast<TfrmNews*>(&w);
                                    if (!news) return;
                                    if (News) news->ShowNewsItem(&newsCopy);
                                    else news->ShowArticle(&articleCopy);
                                  });
}

// ---- The ticker

TTickerNews::TTickerNews() {
  news_.OnListLoaded = [this] {
    Headlines.clear();
    for (int i = 0; i < news_.Count(); ++i) Headlines.push_back(news_.GetItem(i)->HeadlineText);
    if (OnChanged) OnChanged();
  };
}

void TTickerNews::RequestHeadlines(const std::string& Market, bool) {
  news_.LoadMarketNews(Market, ArticleLimitSetting());
}

void TTickerNews::OpenItem(int Index) {
  if (const TNewsItem* item = news_.GetItem(Index)) OpenNewsItem(item, nullptr);
}

void RegisterNewsWindows() {
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmNews>("TfrmNews"));
  TGlobalForms::RegisterWindowClass(kEconomicCalendarClass,
                                    FormClassOf<TfrmKXCalendarEntries>("TfrmKXCalendarEntries"));
  NeighbourServices().NewsFactory = [] { return std::make_unique<TTickerNews>(); };
}

}  // namespace mivo
