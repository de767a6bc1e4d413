#include "startpage/forms/MivoDeskStartPage.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include <algorithm>

#include "core/ObjectFilers.h"
#include "core/QuoteDataUnit.h"
#include "core/RemoteData.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "database/MainDataModule.h"
#include "scanner/ScannerResults.h"
#include "scanner/forms/ScanResultsFrame.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/BrowserModule.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "startpage/forms/ArticlesListingFrame.h"
#include "startpage/forms/FrameKeyChart.h"
#include "startpage/forms/FramePrecomputedResults.h"
#include "startpage/forms/NewsHeadlinesFrame.h"
#include "startpage/forms/NewsWindow.h"
#include "startpage/forms/StartPageFolders.h"

namespace mivo {

namespace {

constexpr int kDefaultSymbolsHeight = 330, kDefaultKeyChartsHeight = 330;
constexpr const char* kLayoutEntry = "TfrmMivoDeskStartPage";

// The program's player: an HTML5 video element in the embedded browser.
// The page cannot report its states, so the player reports what it asked
// for: a new address is taken as playing at once (as the desktop control
// starts on its own), and so is every play.
class TBrowserMediaPlayer : public IMediaPlayer {
public:
  explicit TBrowserMediaPlayer(QWidget* Parent) : host_(new QWidget(Parent)) {
    host_->setObjectName("WindowsMediaPlayer");
    host_->setStyleSheet("background: black;");
    new QVBoxLayout(host_);
    host_->layout()->setContentsMargins(0, 0, 0, 0);
  }
  QWidget* Widget() override { return host_; }
  void SetURL(const std::string& Address) override {
    address_ = Address;
    Show(false);
    Report();
  }
  void Play() override {
    Show(true);
    Report();
  }
  void Pause() override { Show(false); }
  void Stop() override { Show(false); }
  void SetPosition(double) override {}

private:
  void Show(bool Autoplay) {
    if (missing_) return;
    if (!browser_) {
      std::string error;
      browser_ = CreateBrowserFrame(host_, &error);
      if (!browser_) {
        // Said once in the player's place; the page works on without it.
        missing_ = new QLabel(QString::fromStdString(error), host_);
        missing_->setObjectName("lblNoBrowser");
        missing_->setStyleSheet("color: white;");
        missing_->setWordWrap(true);
        host_->layout()->addWidget(missing_);
        return;
      }
      host_->layout()->addWidget(browser_);
    }
    const QString src = QString::fromStdString(address_).toHtmlEscaped();
    LoadHtmlBrowserFrame(browser_, "<html><body style=\"margin:0;background:#000\"><video src=\"" + src.toStdString() +
                                       "\" style=\"width:100%;height:100%\" controls preload=\"metadata\"" +
                                       (Autoplay ? " autoplay" : "") + "></video></body></html>");
  }
  void Report() {
    QPointer<QWidget> alive(host_);
    QTimer::singleShot(0, host_, [this, alive] {
      if (alive && OnPlayStateChange) OnPlayStateChange(kPlayStatePlaying);
    });
  }
  QWidget* host_;
  QWidget* browser_ = nullptr;
  QLabel* missing_ = nullptr;
  std::string address_;
};

// The picture in front of the player: the latest market update, with a play symbol.
QPixmap MarketUpdatePicture() {
  QPixmap p(326, 242);
  QPainter g(&p);
  QLinearGradient back(0, 0, 0, 242);
  back.setColorAt(0, QColor(24, 40, 76));
  back.setColorAt(1, QColor(6, 12, 28));
  g.fillRect(p.rect(), back);
  g.setRenderHint(QPainter::Antialiasing);
  QPainterPath line;
  line.moveTo(16, 190);
  const int ys[] = {170, 182, 150, 160, 128, 140, 110, 118, 92, 100, 76};
  for (int i = 0; i < 11; ++i) line.lineTo(16 + (i + 1) * 27, ys[i]);
  g.setPen(QPen(QColor(120, 160, 230), 2));
  g.drawPath(line);
  g.setPen(Qt::white);
  QFont f = g.font();
  f.setPixelSize(20);
  f.setBold(true);
  g.setFont(f);
  g.drawText(QRect(0, 14, 326, 28), Qt::AlignCenter, "Market Wrap");
  f.setPixelSize(12);
  f.setBold(false);
  g.setFont(f);
  g.drawText(QRect(0, 42, 326, 20), Qt::AlignCenter, "The latest market update");
  g.setBrush(QColor(255, 255, 255, 210));
  g.setPen(Qt::NoPen);
  g.drawEllipse(QPoint(163, 140), 30, 30);
  QPainterPath play;
  play.moveTo(153, 124);
  play.lineTo(178, 140);
  play.lineTo(153, 156);
  g.setBrush(QColor(24, 40, 76));
  g.drawPath(play);
  return p;
}

QWidget* HeaderPanel(QWidget* Parent, const char* Caption) {
  auto* header = new QLabel(Caption, Parent);
  header->setObjectName("pnlNewsHeader");
  header->setStyleSheet("background: #4E68AF; color: white; font-weight: bold; padding: 3px;");
  return header;
}

}  // namespace

// The worker's events reach the page only while it holds the worker: a page
// being destroyed cuts the link before its parts go.
struct TfrmMivoDeskStartPage::TItemsLink {
  TfrmMivoDeskStartPage* Page = nullptr;
};

std::function<std::unique_ptr<IMediaPlayer>(QWidget* Parent)>& MediaPlayerFactory() {
  static std::function<std::unique_ptr<IMediaPlayer>(QWidget*)> factory = [](QWidget* Parent) {
    return std::unique_ptr<IMediaPlayer>(new TBrowserMediaPlayer(Parent));
  };
  return factory;
}

TStartPageData& StartPageData() {
  static TStartPageData data;
  return data;
}

// ---- The media frame

TFrameMediaPlayer::TFrameMediaPlayer(QWidget* Parent) : QWidget(Parent) {
  setObjectName("FrameMediaPlayer");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* p = new QVBoxLayout(Panel1);
  p->setContentsMargins(4, 4, 4, 4);
  v->addWidget(Panel1);
  player_ = MediaPlayerFactory()(Panel1);
  p->addWidget(player_->Widget());
  player_->OnPlayStateChange = [this](int State) { PlayStateChange(State); };
  pnlImage = new QWidget(Panel1);
  pnlImage->setObjectName("pnlImage");
  auto* i = new QVBoxLayout(pnlImage);
  i->setContentsMargins(0, 0, 0, 0);
  Image1 = new QLabel(pnlImage);
  Image1->setObjectName("Image1");
  Image1->setPixmap(MarketUpdatePicture());
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setStyleSheet("background: black;");
  Image1->installEventFilter(this);
  i->addWidget(Image1);
}

TFrameMediaPlayer::~TFrameMediaPlayer() {
  if (player_) player_->OnPlayStateChange = nullptr;
}

void TFrameMediaPlayer::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  pnlImage->setGeometry(Panel1->rect().adjusted(4, 4, -4, -4));
}

void TFrameMediaPlayer::SetURL(const std::string& Address) {
  url_ = Address;
  pnlImage->setGeometry(Panel1->rect().adjusted(4, 4, -4, -4));
  pnlImage->show();
  pnlImage->raise();
  if (Address.empty()) return;
  justLoaded_ = true;
  player_->SetURL(Address);
}

void TFrameMediaPlayer::Pause() { player_->Pause(); }

void TFrameMediaPlayer::Image1Click() { player_->Play(); }

void TFrameMediaPlayer::PlayStateChange(int State) {
  if (State != kPlayStatePlaying) return;
  if (justLoaded_) {
    // A new address waits, rewound, behind the picture.
    player_->Stop();
    player_->SetPosition(0);
    justLoaded_ = false;
  } else if (pnlImage->isVisible()) {
    pnlImage->hide();
  }
}

bool TFrameMediaPlayer::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Image1 && Event->type() == QEvent::MouseButtonRelease) Image1Click();
  return QWidget::eventFilter(Watched, Event);
}

// ---- The page

TfrmMivoDeskStartPage::TfrmMivoDeskStartPage(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmMivoDeskStartPage");
  setWindowTitle(kMivoDeskCaption);
  setProperty("HelpContext", 5600);
  FormType = tabMivoDesk;
  resize(1200, 800);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  dxMivoDeskToolbar = new QToolBar("Chart Default", this);
  dxMivoDeskToolbar->setObjectName("dxMivoDeskToolbar");
  dxMivoDeskToolbar->setMovable(false);
  dxMivoDeskToolbar->hide();
  btnDataOnDemand = dxMivoDeskToolbar->addAction("Refresh");
  btnDataOnDemand->setObjectName("btnDataOnDemand");
  btnDataOnDemand->setToolTip("Refresh");
  FrameSymbolLookup = new TFrameSymbolLookup(dxMivoDeskToolbar);
  FrameSymbolLookup->setObjectName("FrameSymbolLookup");
  auto* lookupItem = new QWidgetAction(dxMivoDeskToolbar);
  lookupItem->setObjectName("Symbol Lookup");
  lookupItem->setText("Symbol Lookup");
  lookupItem->setDefaultWidget(FrameSymbolLookup);
  dxMivoDeskToolbar->addAction(lookupItem);

  Splitter3 = new QSplitter(Qt::Horizontal, this);
  Splitter3->setObjectName("Splitter3");
  Splitter3->setChildrenCollapsible(false);
  outer->addWidget(Splitter3, 1);
  pnlleft = new QWidget(Splitter3);
  pnlleft->setObjectName("pnlleft");
  pnlleft->setMinimumWidth(200);
  auto* left = new QVBoxLayout(pnlleft);
  left->setContentsMargins(0, 0, 0, 0);
  FramePrecomputedResults = new TFramePrecomputedResults(pnlleft);
  left->addWidget(FramePrecomputedResults);
  Splitter3->addWidget(pnlleft);

  pnlCenter = new QWidget(Splitter3);
  pnlCenter->setObjectName("pnlCenter");
  auto* center = new QVBoxLayout(pnlCenter);
  center->setContentsMargins(0, 0, 0, 0);
  Splitter2 = new QSplitter(Qt::Vertical, pnlCenter);
  Splitter2->setObjectName("Splitter2");
  Splitter2->setChildrenCollapsible(false);
  center->addWidget(Splitter2);
  pnlChartFrame = new QWidget(Splitter2);
  pnlChartFrame->setObjectName("pnlChartFrame");
  pnlChartFrame->setMinimumHeight(150);
  auto* chart = new QVBoxLayout(pnlChartFrame);
  chart->setContentsMargins(0, 0, 0, 0);
  FrameKeyChartStock = new TFrameKeyChart(pnlChartFrame);
  FrameKeyChartStock->setObjectName("FrameKeyChartStock");
  chart->addWidget(FrameKeyChartStock);
  pnlKeyCharts = new QWidget(Splitter2);
  pnlKeyCharts->setObjectName("pnlKeyCharts");
  auto* keys = new QVBoxLayout(pnlKeyCharts);
  keys->setContentsMargins(0, 0, 0, 0);
  FrameKeyChart = new TFrameKeyChart(pnlKeyCharts);
  FrameKeyChart->setObjectName("FrameKeyChart");
  keys->addWidget(FrameKeyChart);
  Splitter2->addWidget(pnlChartFrame);
  Splitter2->addWidget(pnlKeyCharts);
  Splitter2->setStretchFactor(0, 1);
  Splitter3->addWidget(pnlCenter);
  Splitter3->setStretchFactor(1, 1);

  pnlVertSpacer = new QWidget(this);
  pnlVertSpacer->setObjectName("pnlVertSpacer");
  pnlVertSpacer->setFixedWidth(5);
  outer->addWidget(pnlVertSpacer);
  pnlRight = new QWidget(this);
  pnlRight->setObjectName("pnlRight");
  pnlRight->setFixedWidth(331);
  auto* right = new QVBoxLayout(pnlRight);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  pnlMediaPlayer = new QWidget(pnlRight);
  pnlMediaPlayer->setObjectName("pnlMediaPlayer");
  pnlMediaPlayer->setFixedHeight(315);
  pnlMediaPlayer->setStyleSheet("background: black;");
  auto* media = new QVBoxLayout(pnlMediaPlayer);
  media->setContentsMargins(0, 0, 0, 0);
  FrameMediaPlayer = new TFrameMediaPlayer(pnlMediaPlayer);
  media->addWidget(FrameMediaPlayer);
  right->addWidget(pnlMediaPlayer);
  pnlBottomRight = new QWidget(pnlRight);
  pnlBottomRight->setObjectName("pnlBottomRight");
  auto* bottom = new QVBoxLayout(pnlBottomRight);
  bottom->setContentsMargins(0, 0, 0, 0);
  Splitter1 = new QSplitter(Qt::Vertical, pnlBottomRight);
  Splitter1->setObjectName("Splitter1");
  Splitter1->setChildrenCollapsible(false);
  bottom->addWidget(Splitter1);
  pnlNews = new QWidget(Splitter1);
  pnlNews->setObjectName("pnlNews");
  pnlNews->setMinimumHeight(75);
  auto* news = new QVBoxLayout(pnlNews);
  news->setContentsMargins(0, 0, 0, 0);
  news->setSpacing(0);
  news->addWidget(HeaderPanel(pnlNews, "News Headlines"));
  NewsFrame = new TSorvaneNewsFrame(pnlNews);
  NewsFrame->setObjectName("NewsFrame");
  news->addWidget(NewsFrame, 1);
  pnlArticles = new QWidget(Splitter1);
  pnlArticles->setObjectName("pnlArticles");
  auto* articles = new QVBoxLayout(pnlArticles);
  articles->setContentsMargins(0, 0, 0, 0);
  ArticlesListingFrame1 = new TArticlesListingFrame(pnlArticles);
  ArticlesListingFrame1->setObjectName("ArticlesListingFrame1");
  articles->addWidget(ArticlesListingFrame1);
  Splitter1->addWidget(pnlNews);
  Splitter1->addWidget(pnlArticles);
  right->addWidget(pnlBottomRight, 1);
  outer->addWidget(pnlRight);

  FramePrecomputedResults->FrameScanResultsDisplay1->SetSelectDelay(250);
}

TfrmMivoDeskStartPage::~TfrmMivoDeskStartPage() { DetachWorker(); }

std::string TfrmMivoDeskStartPage::SettingsFolder() const {
  return StartPageProgramFolder();
}

void TfrmMivoDeskStartPage::showEvent(QShowEvent* Event) {
  TSubjectForm::showEvent(Event);
  if (shown_) return;
  shown_ = true;
  // The sizes are measured once the window has its place in the frame.
  QPointer<TfrmMivoDeskStartPage> self(this);
  // A frame that closed meanwhile needs no page set up (it would start the router again).
  QTimer::singleShot(0, this, [self] {
    const IMainFrame* frame = MainForm();
    if (self && !self->closed_ && !(frame && frame->Closing)) self->FormShow();
  });
}

void TfrmMivoDeskStartPage::LoadLayout() {
  const int width = std::max(1, this->width());
  FramePrecomputedResults->SetCountry("United States");
  int leftWidth = width / 3, symbols = kDefaultSymbolsHeight, keyCharts = kDefaultKeyChartsHeight;
  int newsHeight = std::max(1, pnlBottomRight->height()) / 2;
  try {
    auto s = TFormSettings::GetSettings(kLayoutEntry, SettingsFolder());
    FramePrecomputedResults->SetCountry(s->ReadString("Country", "United States"));
    symbols = s->ReadInteger("pnlSymbolsHeight", symbols);
    leftWidth = s->ReadInteger("pnlLeftWidth", leftWidth);
    keyCharts = s->ReadInteger("pnlKeyChartsheight", keyCharts);
    newsHeight = s->ReadInteger("pnlNewsHeight", newsHeight);
  } catch (const std::exception&) {
    // An unreadable settings file: the default layout.
  }
  FramePrecomputedResults->pnlSymbols->setFixedHeight(std::max(60, symbols));
  Splitter3->setSizes({std::max(200, leftWidth), std::max(1, Splitter3->width() - leftWidth)});
  Splitter2->setSizes({std::max(150, Splitter2->height() - keyCharts), std::max(1, keyCharts)});
  Splitter1->setSizes({std::max(75, newsHeight), std::max(1, Splitter1->height() - newsHeight)});
}

void TfrmMivoDeskStartPage::SaveLayout() {
  try {
    TObjectFilerObject entry;
    entry.WriteString("Country", FramePrecomputedResults->cbxCountry->currentText().toStdString());
    entry.WriteInteger("pnlSymbolsHeight", FramePrecomputedResults->pnlSymbols->height());
    entry.WriteInteger("pnlLeftWidth", pnlleft->width());
    entry.WriteInteger("pnlKeyChartsheight", pnlKeyCharts->height());
    entry.WriteInteger("pnlNewsHeight", pnlNews->height());
    TFormSettings::SaveSettings(kLayoutEntry, entry, SettingsFolder());
  } catch (const std::exception&) {
    // The layout is not kept; the window still closes.
  }
}

void TfrmMivoDeskStartPage::FormShow() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showMaximized();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  LoadLayout();
  RemoteData()->Attach(this);
  attached_ = true;
  quote_ = std::make_unique<TQuote>(TSymbolRec());
  NewsFrame->AutoLoadBody = false;
  // Nothing is asked before a security is chosen: the pane says so.
  NewsFrame->SetNoDataText(QuietLoginID().empty()
                               ? LoginNeededNote("News needs")
                               : "Choose a security to see its news.");
  NewsFrame->OnItemClick = [this](int Index) {
    if (Index < 0) return;
    if (TNewsItem* item = NewsFrame->News().GetItem(Index)) {
      FrameMediaPlayer->Pause();
      OpenNewsItem(item, nullptr);
    }
  };
  FrameKeyChartStock->ClearSymbols();
  FrameKeyChartStock->SetShowKeyFigures(true);
  FrameKeyChartStock->SetShowMarketWrap(false);
  FrameKeyChartStock->SetShowTabs(false);
  FrameKeyChartStock->OnChartClick = [this](const TSymbolRec& Symbol) { StockChartClick(Symbol); };
  FrameKeyChartStock->LoadActiveTab();  // empty until a symbol is chosen
  FrameKeyChart->ClearSymbols();
  FrameKeyChart->SetShowTabs(true);
  FrameKeyChart->SetShowKeyFigures(false);
  FrameKeyChart->SetShowMarketWrap(true);
  FrameKeyChart->AddSymbolByParts("Dow", "INDU", "", 1, "CBOT", "Index");
  FrameKeyChart->AddSymbolByParts("Nasdaq", "COMPQ", "", 1, "NASD", "Index");
  FrameKeyChart->AddSymbolByParts("ASX", "XJO", "", 1, "ASX", "Index");
  FrameKeyChart->AddSymbolByParts("FTSE", "FTSE", "", 1, "LSE", "Index");
  // The frame kept the symbol of its design tabs: the first index is charted now.
  FrameKeyChart->LoadActiveTab();
  // Stock, Index and CFD.
  FrameSymbolLookup->Setup(TInstrumentKinds{580}, false, false);
  FrameSymbolLookup->OnSymbolSelected = [this](TFrameSymbolLookup*, bool Found, const TSymbolRec& Symbol) {
    SymbolChosen(Found, Symbol);
  };
  FramePrecomputedResults->OnSymbolSelected = [this](const TSymbolRec& Symbol, int) {
    FrameSymbolLookup->SetSymbolRec(Symbol);
  };
  FramePrecomputedResults->OnEmptyList = [this](int Count) {
    if (Count != 0) return;
    TSymbolRec spx;
    KeyToSymbolRec("SPX;CBOE;1", spx);
    FrameSymbolLookup->SetSymbolRec(spx);
  };
  FramePrecomputedResults->LoadCurrentCatalogue();
  FrameMediaPlayer->SetURL("");
  ArticlesListingFrame1->OnArticleSelected = [this](std::int32_t ArticleId) {
    if (ArticleId == -1) return;
    TArticleList& list = ArticlesListingFrame1->Articles();
    const int at = list.IndexOfArticle(ArticleId);
    if (at < 0) return;
    FrameMediaPlayer->Pause();
    OpenNewsItem(nullptr, list.GetItem(at));
  };
  ArticlesListingFrame1->Reload();
  StartItemsWorker();
}

void TfrmMivoDeskStartPage::StartItemsWorker() {
  if (itemsLink_) itemsLink_->Page = nullptr;
  // The items come from the data service: without its login nothing is
  // asked (and no network library is loaded for it).
  if (QuietLoginID().empty()) return;
  auto link = std::make_shared<TItemsLink>();
  link->Page = this;
  itemsLink_ = link;
  auto* worker = new TStartPageItemsThread(true);
  worker->Data = &StartPageData();
  worker->FreeOnTerminate = true;
  worker->OnItemsLoaded = [link](TStartPageItemsThread*) {
    if (link->Page) link->Page->ItemsLoaded();
  };
  worker->OnTerminate = [link](TMivoThread*) {
    if (link->Page) link->Page->itemsWorker_ = nullptr;
  };
  worker->OnRemoteAction = [rows = std::weak_ptr<TRemoteActionRows>(remoteActions_)](const TRemoteActionEntry& e) {
    if (auto r = rows.lock()) r->Log(e);
  };
  itemsWorker_ = worker;
  worker->Resume();
}

void TfrmMivoDeskStartPage::DetachWorker() {
  // The worker runs on and frees itself; its events find the page gone.
  if (itemsLink_) itemsLink_->Page = nullptr;
  itemsLink_.reset();
  if (!itemsWorker_) return;
  itemsWorker_->Terminate();
  itemsWorker_ = nullptr;
}

void TfrmMivoDeskStartPage::ItemsLoaded() {
  const std::string address = StartPageData().MarketWrapURL;
  if (address != FrameMediaPlayer->URL()) FrameMediaPlayer->SetURL(address);
}

void TfrmMivoDeskStartPage::SymbolChosen(bool Found, const TSymbolRec& Symbol) {
  if (quote_ && SameSymbol(Symbol, quote_->Symbol)) return;
  IMainFrame* main = TGlobalForms::MainForm();
  const bool locked = main && main->updatesEnabled();
  if (locked) {
    main->setUpdatesEnabled(false);
    ++PaintLocks;
  }
  btnDataOnDemand->setEnabled(Found);
  if (Found) ShowSymbol(Symbol);
  if (locked) main->setUpdatesEnabled(true);
}

void TfrmMivoDeskStartPage::ShowSymbol(const TSymbolRec& Symbol) {
  if (!quote_) return;
  quote_->SetSymbolRec(Symbol);
  quote_->RequestUpdate(this, false);
  FrameKeyChartStock->ClearSymbols();
  FrameKeyChartStock->AddSymbol("", quote_->Symbol, "", quote_->Symbol.Instrument);
  // A later symbol is charted at once rather than when its data are next stored.
  if (!SameSymbol(FrameKeyChartStock->CurrentSymbol(), quote_->Symbol)) FrameKeyChartStock->LoadActiveTab();
  NewsFrame->LoadNews(quote_->Symbol);
}

void TfrmMivoDeskStartPage::StockChartClick(const TSymbolRec& Symbol) {
  FrameMediaPlayer->Pause();
  TFrameScanResultsDisplay* display = FramePrecomputedResults->FrameScanResultsDisplay1;
  TScanerResult* result = display->Result;
  if (display->LastSelectedRow && result) {
    const int at = result->ShownRows.IndexOfSymbol(Symbol);
    if (at >= 0) {
      TGlobalForms::OpenChart(Symbol, "", KelvarnSettings()->GetDefaultChartTemplate(), result->AdditionalSeries,
                              result->RemoveSeries, result->DataDate, -1, nullptr, -1, 0, 0,
                              &result->GetChartList(), at);
      return;
    }
  }
  TGlobalForms::OpenChartForCode(Symbol.Symbol, Symbol.Exchange, "", Symbol.Occurrence,
                                 KelvarnSettings()->GetDefaultChartTemplate(), KelvarnSettings()->GetDefaultChartType());
}

void TfrmMivoDeskStartPage::Update(std::int32_t Kind, const std::string& Data) {
  TSubjectForm::Update(Kind, Data);
  if (Kind == 60 || Kind == 62) {
    TSymbolRec rec;
    KeyToSymbolRec(Data, rec);
    for (TFrameKeyChart* frame : {FrameKeyChartStock, FrameKeyChart}) {
      frame->SetLoading(false);
      if (frame->HasSymbol(rec)) frame->LoadActiveTab();
    }
  } else if (Kind == 66) {
    FrameKeyChartStock->Update(Kind, Data);
    FrameKeyChart->Update(Kind, Data);
  }
  FramePrecomputedResults->Update(Kind, Data);
}

void TfrmMivoDeskStartPage::GetTradeItems(TTradeItemArray& Items) {
  if (!quote_ || quote_->Symbol.Symbol.empty()) return;
  TTradeItem item;
  item.Symbol = quote_->Symbol;
  item.Quantity = 1;
  Items.push_back(item);
}

void TfrmMivoDeskStartPage::FormClose() {
  closed_ = true;
  NewsFrame->News().OnListLoaded = nullptr;
  NewsFrame->News().OnBodyLoaded = nullptr;
  for (TFrameKeyChart* frame : {FrameKeyChartStock, FrameKeyChart})
    if (frame->MarketWrap()) frame->MarketWrap()->OnChange = nullptr;
  DetachWorker();
  if (attached_) RemoteData()->Detach(this);
  attached_ = false;
  if (shown_) SaveLayout();
  quote_.reset();
  TSubjectForm::FormClose();
}

void RegisterMivoDeskStartPage() {
  TGlobalForms::UnregisterWindowClass(kMivoDeskCaption);
  TGlobalForms::RegisterWindowClass(kMivoDeskCaption, FormClassOf<TfrmMivoDeskStartPage>("TfrmMivoDeskStartPage"));
}

}  // namespace mivo
