#include "startpage/forms/StartPageMarketWrapPanel.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <utility>

#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "core/QuoteDataUnit.h"
#include "core/RemoteData.h"
#include "core/SymbolListUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/BrowserModule.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/FrameCommands.h"
#include "startpage/forms/StartPageFolders.h"
#include "startpage/forms/StartPagePrecomputedPanel.h"
#include "watchlists/WatchListUnit.h"

namespace mivo {

namespace {

constexpr int kHelpContext = 4551;
constexpr int kQuoteRequestKind = 2;

const char kHead[] =
    "<HEAD><style type=\"text/css\"><!--td {font-family: Verdana; font-size: 8pt;}--></style></HEAD><table "
    "bgcolor=\"white\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">";
const char kTail[] = "<tr><td align=\"center\" valign=\"top\" colspan=\"4\">";

struct TDefaultSnapshotSymbol {
  const char* Key;
  const char* Category;
  int ClassId;
  const char* DisplayName;
};

constexpr TDefaultSnapshotSymbol kDefaults[] = {
    {"INDU;CBOT;1;Index;Dow Jones Industrial Average", "US Index", 0, "Dow Jones"},
    {"SPX;CBOE;1;Index;S&P 500 Cash", "US Index", 0, "SPX"},
    {"COMPQ;NASD;1;Index;NASDAQ Composite", "US Index", 0, "COMPQ"},
    {"VIX;CBOE;1;Index;Market Volatility (CBOE-no options)", "US Index", 0, "VIX"},
    {"FTSE;LSE;1;Index;FTSE 100 Index", "UK Index", 0, "FTSE"},
    {"XJO;ASX;1;Index;S&P/ASX 200", "Indices", 137, "XJO"},
    {"TSX;TSX;1;Index;S&P/TSX Composite Index", "US Index", 0, "TSX"},
    {"HHA-Cash;HKFE;1;Future;Hang.Seng.HKFE Cash", "", 0, "HHA-Cash"},
    {"SSG-Cash;SIME;1;Future;MSCI.Singapore.Stock.SGX Cash", "", 0, "SSG-Cash"},
    {"SNI-Cash;SGX;1;Future;Nikkei.225.SGX Cash", "", 0, "SNI-Cash"},
};

void AddQuote(TFlatWatchList& Symbols, const TSymbolRec& Record, const std::string& DisplayName) {
  auto quote = std::make_unique<TWatchListQuote>(Record, 1);
  if (quote->Symbol.Description.empty()) TSecurityServices::GetSymbolRecDescription(Record, quote->Symbol.Description);
  quote->AbbreviatedDescription = DisplayName.empty() ? Record.Symbol : DisplayName;
  Symbols.Quotes.Add(std::move(quote));
}

std::string Row(const TWatchListQuote& Q) {
  const double last = Q.GetValue(qvLast), previous = Q.GetValue(qvPreviousClose);
  const double change = last != 0 && previous != 0 ? last - previous : 0;
  const double ratio = change != 0 && previous != 0 ? change / previous : 0;
  std::string colour, changeText, percentText;
  if (change > 0) {
    colour = "#339900";
    changeText = FormatFloat("+0.00", change);
    percentText = FormatFloat("(+0.00%)", ratio * 100);
  } else if (change == 0) {
    colour = "#000000";
    changeText = FormatFloat("0.00", std::fabs(change));
    percentText = FormatFloat("(0.00%)", std::fabs(ratio) * 100);
  } else {
    colour = "#CC0000";
    changeText = FormatFloat("-0.00", std::fabs(change));
    percentText = FormatFloat("(-0.00%)", std::fabs(ratio) * 100);
  }
  return "<tr align=\"right\"><td align=\"left\" nowrap colspan=\"1\"><a href=\"" +
         PercentEncodeKey(SymbolRecToShortKey(Q.Symbol)) + "\" title=\"" + EscapeHtmlText(Q.Symbol.Description) +
         "\">" + EscapeHtmlText(Q.AbbreviatedDescription) + "</a></td><td nowrap>" +
         EscapeHtmlText(FormatFloat("#,##0.00", last)) + "</td><td nowrap><font color=\"" + colour + "\">" +
         EscapeHtmlText(changeText) + "</font></td><td nowrap><font color=\"" + colour + "\">" +
         EscapeHtmlText(percentText) + "</font></td></tr>";
}

}  // namespace

std::string EscapeHtmlText(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string PercentEncodeKey(const std::string& Key) {
  return QUrl::toPercentEncoding(QString::fromStdString(Key), ";").toStdString();
}

std::string MarketSnapshotPage(const TFlatWatchList& Symbols) {
  std::string page = kHead;
  for (int i = 0; i < Symbols.Quotes.Count(); ++i) page += Row(*Symbols.Quotes.GetItem(i));
  return page + kTail;
}

void AddDefaultSnapshotSymbols(TFlatWatchList& Symbols) {
  for (const TDefaultSnapshotSymbol& d : kDefaults) {
    TSymbolRec rec;
    KeyToSymbolRec(d.Key, rec);
    if (SymbolsDatabase && !SymbolsDatabase->SymbolExists(rec)) {
      TSymbolDataEx data(rec.Symbol, rec.Exchange, rec.Occurrence, rec.Instrument, rec.Description);
      data.Class = data.SubClass = d.Category;
      data.ClassId = d.ClassId;
      try {
        SymbolsDatabase->SaveSymbolData(data);
      } catch (...) {
        // A symbols database that cannot be written still shows the defaults.
      }
    }
    AddQuote(Symbols, rec, d.DisplayName);
  }
}

TSnapshotNavigation MarketSnapshotNavigation(const std::string& Address, TSymbolRec& Symbol) {
  const QUrl Url(QString::fromStdString(Address));
  QString address = QString::fromStdString(Address);
  if (address == "about:blank") return TSnapshotNavigation::Allow;
  // The page's own text, set from memory.
  if (Url.scheme() == "data") return TSnapshotNavigation::Allow;
  address.remove("about:blank");
  const qsizetype cut = std::max({address.lastIndexOf('/'), address.lastIndexOf('\\'), address.lastIndexOf(':')});
  const std::string key = QUrl::fromPercentEncoding(address.mid(cut + 1).toUtf8()).toStdString();
  ClearSymbolRec(Symbol);
  KeyToSymbolRec(key, Symbol);
  if (IsValidSymbolRec(Symbol) && TSecurityServices::SymbolExists(Symbol)) return TSnapshotNavigation::OpenChart;
  const QUrl target = QUrl::fromUserInput(address);
  return target.isLocalFile() && QFileInfo::exists(target.toLocalFile()) ? TSnapshotNavigation::Allow
                                                                         : TSnapshotNavigation::Cancel;
}

TfrmStartPageMarketWrap::TfrmStartPageMarketWrap(QWidget* Owner)
    : TStartPageFormBase(Owner), symbols_(std::make_unique<TFlatWatchList>()) {
  setObjectName("frmStartPageMarketWrap");
  setProperty("HelpContext", kHelpContext);
  QVBoxLayout* l = AddTitledPanel("#0080FF", "Market Snapshot", lblTitle, cxButton1);
  QPointer<TfrmStartPageMarketWrap> self(this);
  WebBrowser1 = AddBrowser(l, [self](const std::string& Url) { return self && self->Navigate(Url); });
  pmnuContext = new QMenu(this);
  pmnuContext->setObjectName("pmnuContext");
  pmnuContext->addAction("Edit Settings", this, [this] { ShowSettings(); });
  // The engine's view inside the frame takes the right click.
  QList<QWidget*> clicked = WebBrowser1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  clicked << WebBrowser1;
  for (QWidget* w : clicked) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& At) { pmnuContext->popup(w->mapToGlobal(At)); });
  }
  connect(cxButton1, &QPushButton::clicked, this, [this] { ShowSettings(); });
  NavigateBrowserFrame(WebBrowser1, "about:blank");
}

TfrmStartPageMarketWrap::~TfrmStartPageMarketWrap() {
  if (TRemoteData* r = RemoteData()) r->Detach(this);
  WritePageFile();
}

void TfrmStartPageMarketWrap::WritePageFile() const {
  std::ofstream out(PageFile(), std::ios::binary | std::ios::trunc);
  out << page_;
}

std::string TfrmStartPageMarketWrap::PageFile() { return StartPageProgramFolder() + "MarketWrap.htm"; }

bool TfrmStartPageMarketWrap::Navigate(const std::string& Url) {
  TSymbolRec symbol;
  switch (MarketSnapshotNavigation(Url, symbol)) {
    case TSnapshotNavigation::Allow: return true;
    case TSnapshotNavigation::Cancel: return false;
    case TSnapshotNavigation::OpenChart: break;
  }
  // Opened after the browser has turned the navigation down.
  QMetaObject::invokeMethod(this, [symbol] {
    TGlobalForms::OpenChartForCode(symbol.Symbol, symbol.Exchange, "", symbol.Occurrence, "",
                                   KelvarnSettings()->GetDefaultChartType());
  }, Qt::QueuedConnection);
  return false;
}

void TfrmStartPageMarketWrap::LoadSettings(TObjectFilerObject& Entry) {
  symbols_->Quotes.Clear();
  TObjectFilerObject* wrap = Entry.GetObject("MarketWrap");
  for (int i = 0; i < wrap->Objects().Count(); ++i) {
    TObjectFilerObject* child = wrap->Objects().GetItem(i);
    if (!SameText(child->Name(), "Symbol")) continue;
    TSymbolRec rec;
    KeyToSymbolRec(child->ReadString("SymbolRec", ""), rec);
    if (!IsValidSymbolRec(rec)) continue;
    AddQuote(*symbols_, rec, child->ReadString("AbbDesc", ""));
  }
  if (symbols_->Quotes.Count() == 0) AddDefaultSnapshotSymbols(*symbols_);
  BuildPage();
}

void TfrmStartPageMarketWrap::SaveSettings(TObjectFilerObject& Entry) {
  TObjectFilerObject* wrap = Entry.GetObject("MarketWrap");
  wrap->Objects().Clear();
  for (int i = 0; i < symbols_->Quotes.Count(); ++i) {
    const TWatchListQuote& q = *symbols_->Quotes.GetItem(i);
    auto child = std::make_unique<TObjectFilerObject>("Symbol");
    child->WriteString("SymbolRec", SymbolRecToShortKey(q.Symbol));
    child->WriteString("AbbDesc", q.AbbreviatedDescription);
    wrap->Objects().Add(std::move(child));
  }
}

void TfrmStartPageMarketWrap::Refresh() {
  TRemoteData* router = RemoteData();
  if (!router) return;
  router->Detach(this);
  router->Attach(this);
  for (int i = 0; i < symbols_->Quotes.Count(); ++i) {
    TWatchListQuote& q = *symbols_->Quotes.GetItem(i);
    try {
      q.RequestUpdate(this, false);
    } catch (...) {
      q.WaitingForReply = false;
    }
  }
  (void)kQuoteRequestKind;
}

void TfrmStartPageMarketWrap::Update(std::int32_t Kind, const std::string& Text) {
  if (Kind != 62 && Kind != 66) return;
  TSymbolRec key;
  KeyToSymbolRec(Text, key);
  bool changed = false, waiting = false;
  for (int i = 0; i < symbols_->Quotes.Count(); ++i) {
    TWatchListQuote& q = *symbols_->Quotes.GetItem(i);
    if (IsValidSymbolRec(key) && SameSymbol(q.Symbol, key)) changed = q.Refresh() || changed;
    waiting = waiting || q.WaitingForReply;
  }
  if (changed) BuildPage();
  if (!waiting)
    if (TRemoteData* r = RemoteData()) r->Detach(this);
}

void TfrmStartPageMarketWrap::BuildPage() {
  page_ = MarketSnapshotPage(*symbols_);
  if (!shown_) return;
  // Shown from its file rather than from memory: the page's relative links
  // then resolve beside it, and each reply does not wait on the frame's
  // load from memory.
  WritePageFile();
  NavigateBrowserFrame(WebBrowser1, QUrl::fromLocalFile(QString::fromStdString(PageFile())).toString().toStdString());
}

void TfrmStartPageMarketWrap::SaveAndShowPage() {
  if (TRemoteData* r = RemoteData()) r->Detach(this);
  WritePageFile();
  NavigateBrowserFrame(WebBrowser1, QUrl::fromLocalFile(QString::fromStdString(PageFile())).toString().toStdString());
}

void TfrmStartPageMarketWrap::ShowSettings() {
  TfrmStartPagePrecomputedSettings dialog(this);
  dialog.SetMarketWrapMode();
  dialog.FillFrom(*symbols_);
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.ReadBack(*symbols_);
  SaveAndShowPage();
  BuildPage();
  Refresh();
}

void TfrmStartPageMarketWrap::showEvent(QShowEvent* Event) {
  TStartPageFormBase::showEvent(Event);
  if (std::exchange(shown_, true)) return;
  SaveAndShowPage();
}

}  // namespace mivo
