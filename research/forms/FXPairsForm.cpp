#include "research/forms/FXPairsForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "database/CBFieldAccess.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseUnit.h"
#include "database/ClientExchangeUnit.h"
#include "database/MainDataModule.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "watchlists/WatchListUnit.h"

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
constexpr const char* kTitle = "FX Pairs";
// The router's quote notifications: '<', '>' and 'B'.
bool IsQuoteNotification(std::int32_t Kind) { return Kind == '<' || Kind == '>' || Kind == 'B'; }
constexpr const char* kRowNames[kFXPairRows] = {"pnlEuro", "pnlUSD", "pnlJPY", "pnlAUD", "pnlCAD", "pnlGBP", "pnlCHF"};
// The style's colours of the tiles and their caption bars.
constexpr const char* kTileStyle = "background-color: #20324a; color: white;";
constexpr const char* kCaptionStyle = "background-color: #3b5f8a; color: white; font-weight: bold; padding-left: 4px;";

QLabel* NamedLabel(const char* Name, const char* Text, QWidget* Parent, Qt::Alignment Align = Qt::AlignCenter) {
  auto* l = new QLabel(Text, Parent);
  l->setObjectName(Name);
  l->setAlignment(Align);
  return l;
}

QFrame* NamedPanel(const char* Name, QWidget* Parent) {
  auto* f = new QFrame(Parent);
  f->setObjectName(Name);
  return f;
}

void SetPointSize(QLabel* Label, int Points) {
  QFont f = Label->font();
  f.setPointSize(Points);
  Label->setFont(f);
}
}  // namespace

// ---- TFrameFXPairs

TFrameFXPairs::TFrameFXPairs(QWidget* Owner) : QFrame(Owner) {
  setObjectName("FrameFXPairs");
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(1, 1, 1, 1);
  pnlFXPair = NamedPanel("pnlFXPair", this);
  pnlFXPair->setFrameShape(QFrame::Panel);
  pnlFXPair->setFrameShadow(QFrame::Raised);
  pnlFXPair->setStyleSheet(kTileStyle);
  outer->addWidget(pnlFXPair);
  auto* v = new QVBoxLayout(pnlFXPair);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(0);
  lblFXPairName = NamedLabel("lblFXPairName", "CUR/CUR", pnlFXPair);
  v->addWidget(lblFXPairName);
  pnlLast = NamedPanel("pnlLast", pnlFXPair);
  auto* last = new QVBoxLayout(pnlLast);
  last->setContentsMargins(0, 0, 0, 0);
  last->setSpacing(0);
  lblLastPriceCaption = NamedLabel("lblLastPriceCaption", "Last", pnlLast);
  lblLastPrice = NamedLabel("lblLastPrice", "", pnlLast);
  last->addWidget(lblLastPriceCaption);
  last->addWidget(lblLastPrice);
  v->addWidget(pnlLast, 1);
  pnlBidAsk = NamedPanel("pnlBidAsk", pnlFXPair);
  auto* bidAsk = new QHBoxLayout(pnlBidAsk);
  bidAsk->setContentsMargins(0, 0, 0, 0);
  bidAsk->setSpacing(4);
  const auto half = [&](const char* Panel, const char* CaptionName, const char* Caption, const char* PriceName,
                        QLabel*& CaptionLabel, QLabel*& Price) {
    QFrame* p = NamedPanel(Panel, pnlBidAsk);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    CaptionLabel = NamedLabel(CaptionName, Caption, p);
    Price = NamedLabel(PriceName, "", p);
    l->addWidget(CaptionLabel);
    l->addWidget(Price);
    bidAsk->addWidget(p, 1);  // the two halves share the width equally
    return p;
  };
  pnlBid = half("pnlBid", "lblBidCaption", "Bid", "lblBidPrice", lblBidCaption, lblBidPrice);
  pnlAsk = half("pnlAsk", "lblAskCaption", "Ask", "lblAskPrice", lblAskCaption, lblAskPrice);
  v->addWidget(pnlBidAsk, 1);
  pnlBidAsk->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{pnlFXPair, lblFXPairName, pnlLast, lblLastPriceCaption,
                                                    lblLastPrice, pnlBidAsk, pnlBid, lblBidCaption, lblBidPrice,
                                                    pnlAsk, lblAskCaption, lblAskPrice})
    w->installEventFilter(this);
  ApplyTypeSizes();
  RemoteData()->Attach(this);
}

TFrameFXPairs::~TFrameFXPairs() {
  if (Quote && Quote->Active) {
    try {
      Quote->SetActive(false, this, pdSnapshot, false);
    } catch (...) {
    }
  }
  RemoteData()->Detach(this);
}

void TFrameFXPairs::SetSymbol(const std::string& Text) {
  SymbolText = Text;
  Symbol = TSymbolRec();
  Symbol.Symbol = Text;
  Symbol.Exchange = kFXPairExchange;
  Symbol.Occurrence = 1;
  Symbol.Instrument = "Forex";
  Quote = std::make_unique<TWatchListQuote>(Symbol, 1);
}

void TFrameFXPairs::SetStreaming(bool On) {
  Streaming_ = On;
  if (Quote) {
    try {
      Quote->SetActive(On, this, pdSnapshot, false);
    } catch (...) {
      // a quote the router cannot serve stays quiet
    }
  }
  pnlBidAsk->setVisible(On);
  pnlLast->setVisible(!On);
  updateGeometry();
}

void TFrameFXPairs::RefreshQuote() {
  if (Symbol.Symbol.empty() || !Quote) return;
  Quote->RequestUpdate(this, false);
  if (TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase()) Quote->Security = db->FindSecurity(Symbol, 2);
  const bool refreshed = Quote->Refresh();
  // Local prices or cached values are shown at once; otherwise the labels
  // wait for the router's answer.
  if (Quote->ReadSecurityData() || refreshed) ShowQuote();
}

void TFrameFXPairs::ShowName() {
  lblFXPairName->setText(Q(DisplayName.empty() ? Symbol.Description : DisplayName));
}

void TFrameFXPairs::ShowQuote() {
  ShowName();
  if (!Quote) return;
  lblBidPrice->setText(Q(FormatFloat("0.00##", Quote->GetValue(qvBid))));
  lblAskPrice->setText(Q(FormatFloat("0.00##", Quote->GetValue(qvAsk))));
  lblLastPrice->setText(Q(FormatFloat("0.00##", Quote->GetValue(qvLast))));
}

void TFrameFXPairs::SetSizeMode(int Mode) {
  if (Mode == SizeMode) return;
  SizeMode = Mode;
  ApplyTypeSizes();
}

void TFrameFXPairs::ApplyTypeSizes() {
  const int big = SizeMode == 2 ? 10 : 12;
  for (QLabel* l : {lblFXPairName, lblLastPrice, lblBidPrice, lblAskPrice}) SetPointSize(l, big);
  for (QLabel* l : {lblLastPriceCaption, lblBidCaption, lblAskCaption}) SetPointSize(l, 8);
}

void TFrameFXPairs::OpenChart() {
  TGlobalForms::OpenChart(Symbol, Symbol.Symbol, KelvarnSettings()->GetDefaultChartTemplate(),
                          KelvarnSettings()->GetDefaultChartType(), "", 0, -1, nullptr, -1, 0, 0);
}

void TFrameFXPairs::Update(std::int32_t Kind, const std::string& Data) {
  if (!IsQuoteNotification(Kind) || !Quote) return;
  TSymbolRec r;
  KeyToSymbolRec(Data, r);
  if (r.Exchange != Symbol.Exchange || r.Occurrence != Symbol.Occurrence || !SameText(r.Symbol, Symbol.Symbol))
    return;
  if (Quote->Refresh()) ShowQuote();
}

bool TFrameFXPairs::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonDblClick) {
    OpenChart();
    return true;
  }
  if (Event->type() == QEvent::MouseButtonRelease && Watched != pnlFXPair) {
    auto* e = static_cast<QMouseEvent*>(Event);
    if (e->button() == Qt::RightButton && OnPopup) {
      OnPopup(this, e->globalPosition().toPoint());
      return true;
    }
  }
  return QFrame::eventFilter(Watched, Event);
}

// ---- TFXPairsFrameController

TFXPairsFrameController::TFXPairsFrameController() { LoadCurrencies(); }

TFXPairsFrameController::~TFXPairsFrameController() = default;

TFrameFXPairs* TFXPairsFrameController::AddPair(const std::string& SymbolText, int Column, int Row) {
  auto tile = std::make_unique<TFrameFXPairs>();
  tile->SetSymbol(SymbolText);
  tile->Column = Column;
  tile->Row = Row;
  tile->DisplayName = PairDisplayName(SymbolText);
  tile->ShowName();
  tile->SetStreaming(Streaming);
  if (!Streaming) tile->RefreshQuote();
  Tiles.push_back(std::move(tile));
  return Tiles.back().get();
}

std::string TFXPairsFrameController::PairDisplayName(const std::string& SymbolText) const {
  return mivo::PairDisplayName(Currencies, SymbolText);
}

void TFXPairsFrameController::SetStreaming(bool Requested) {
  Streaming = false;
  if (Requested && SymbolsDatabase) {
    try {
      Streaming = FXStreamingSupported(SymbolsDatabase->GetExchanges());
    } catch (...) {
      Streaming = false;  // no symbols database: no stream
    }
  }
  for (const auto& tile : Tiles) tile->SetStreaming(Streaming);
}

void TFXPairsFrameController::RefreshAll() {
  for (const auto& tile : Tiles) tile->RefreshQuote();
}

void TFXPairsFrameController::LoadCurrencies() {
  Currencies.clear();
  if (!dmSymbolsCB) return;
  try {
    if (!dmSymbolsCB->EnsureOpen()) return;
    dmSymbolsCB->OpenCurrencies();
    TCBTable& t = dmSymbolsCB->cbtblCurrencies;
    t.SetFiltered(false);
    for (t.First(); !t.Eof(); t.Next())
      Currencies.push_back({cb_fields::Text(t, "SHORTSYM"), cb_fields::Text(t, "FOREXSYM")});
  } catch (const std::exception&) {
    // without the table the tiles show the securities' descriptions
  }
}

// ---- TfrmFXPairs

TfrmFXPairs::TfrmFXPairs(QWidget* Owner) : TSubjectForm(Owner), Controller_(std::make_unique<TFXPairsFrameController>()) {
  setObjectName("frmFXPairs");
  setWindowTitle(kTitle);
  FormType = tabFXPairs;
  setMinimumHeight(kFXPairsMinimumHeight);
  setAttribute(Qt::WA_NoSystemBackground);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  dxBarFXPairs = new QToolBar("Chart Default", this);
  dxBarFXPairs->setObjectName("dxBarFXPairs");
  dxBarFXPairs->hide();  // the main frame shows its buttons while the window is active
  btnRefresh = dxBarFXPairs->addAction("Refresh");
  btnRefresh->setObjectName("btnRefresh");
  btnStream = dxBarFXPairs->addAction("Stream Data");
  btnStream->setObjectName("btnStream");
  btnStream->setCheckable(true);
  TGlobalForms::SetupToolbarButton(btnRefresh);
  TGlobalForms::SetupToolbarButton(btnStream);
  connect(btnRefresh, &QAction::triggered, this, [this] { RefreshClick(); });
  connect(btnStream, &QAction::triggered, this, [this] { StreamClick(); });

  pmTile = new QMenu(this);
  pmTile->setObjectName("pmTile");
  mitmPriceChart = pmTile->addAction("Price Chart");
  mitmPriceChart->setObjectName("mitmPriceChart");
  mitmPriceChart->setToolTip("View Price Chart for the Current Future");
  mitmPriceData = pmTile->addAction("&Price Data");
  mitmPriceData->setObjectName("mitmPriceData");
  mitmPriceData->setToolTip("View Price Data for the Current Chart");
  connect(mitmPriceChart, &QAction::triggered, this, [this] {
    if (PopupTile) PopupTile->OpenChart();
  });
  connect(mitmPriceData, &QAction::triggered, this, [this] {
    if (!PopupTile) return;
    TSymbolRec r;
    KeyToSymbolRec(PopupTile->SymbolText + ";FRX;1", r);
    TGlobalForms::OpenPriceData(r);
  });

  pnlBase = new QWidget(this);
  pnlBase->setObjectName("pnlBase");
  auto* rows = new QVBoxLayout(pnlBase);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (int r = 0; r < kFXPairRows; ++r) {
    auto* row = new QWidget(pnlBase);
    row->setObjectName(kRowNames[r]);
    auto* rv = new QVBoxLayout(row);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(0);
    QLabel* caption = NamedLabel((std::string(kRowNames[r]) + "Caption").c_str(), FXPairRowCaption(r), row,
                                 Qt::AlignLeft | Qt::AlignVCenter);
    caption->setStyleSheet(kCaptionStyle);
    caption->setFixedHeight(16);
    rv->addWidget(caption);
    auto* skin = new QWidget(row);
    skin->setObjectName(QString(kRowNames[r]) + "Skin");
    auto* sh = new QHBoxLayout(skin);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(0);
    rv->addWidget(skin, 1);
    rows->addWidget(row, r == kFXPairRows - 1 ? 1 : 0);
    RowPanels[static_cast<std::size_t>(r)] = row;
    SkinPanels[static_cast<std::size_t>(r)] = skin;
  }
  v->addWidget(pnlBase, 1);

  for (int r = 0; r < kFXPairRows; ++r)
    for (int c = 0; c < kFXPairColumns; ++c) PlacePair(Controller_->AddPair(FXPairSymbol(r, c), c, r));
  ApplyLayout();

  bool stream = false;
  try {
    stream = TFormSettings::GetSettings(kSettingsName, SettingsFolder())->ReadBoolean("btnStream", false);
  } catch (const std::exception&) {
  }
  btnStream->setChecked(stream);
  StreamClick();
}

TfrmFXPairs::~TfrmFXPairs() { Controller_.reset(); }

std::string TfrmFXPairs::SettingsFolder() const {
  TfrmMain* main = TGlobalForms::MainForm();
  return main ? main->ProgramFolder() : MainProgramFolder().string() + "/";
}

std::string TfrmFXPairs::GetTabCaption() { return kTitle; }
std::string TfrmFXPairs::GetWindowTitle() { return kTitle; }
std::string TfrmFXPairs::GetDescription() { return kTitle; }

void TfrmFXPairs::Update(std::int32_t Kind, const std::string& Data) { TSubjectForm::Update(Kind, Data); }

void TfrmFXPairs::PlacePair(TFrameFXPairs* Tile) {
  QWidget* skin = SkinPanels[static_cast<std::size_t>(Tile->Row)];
  Tile->setParent(skin);
  static_cast<QHBoxLayout*>(skin->layout())->addWidget(Tile, Tile->Column == kFXPairColumns - 1 ? 1 : 0);
  Tile->setProperty("tag", 99);
  Tile->show();
  Tile->OnPopup = [this](TFrameFXPairs* t, const QPoint& at) {
    PopupTile = t;
    pmTile->popup(at);
  };
}

void TfrmFXPairs::StreamClick() {
  Controller_->SetStreaming(btnStream->isChecked());
  if (btnStream->isChecked() && !Controller_->Streaming) {
    MessageDlg("Streaming data for selected provider is not supported.", mtInformation, {mbOK});
    btnStream->setChecked(false);
  }
}

void TfrmFXPairs::RefreshClick() { Controller_->RefreshAll(); }

void TfrmFXPairs::ApplyLayout() {
  setUpdatesEnabled(false);
  const TFXPairsLayout l = FXPairsLayout(height(), pnlBase->height(), RowPanels[0]->width(), pnlBase->width());
  if (height() < l.WindowHeight) resize(width(), l.WindowHeight);
  // The frame around the window in the client area grows with it, so the
  // board is never cut off.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized()) {
    const int needed = l.WindowHeight + y() + x();
    if (sub->height() < needed) sub->resize(sub->width(), needed);
  }
  for (int r = 0; r < kFXPairRows - 1; ++r) RowPanels[static_cast<std::size_t>(r)]->setFixedHeight(l.RowHeight);
  for (const auto& tile : Controller_->Tiles) {
    tile->SetSizeMode(l.SizeMode);
    if (tile->Column < kFXPairColumns - 1) tile->setFixedWidth(l.ColumnWidth);
  }
  setUpdatesEnabled(true);
}

void TfrmFXPairs::resizeEvent(QResizeEvent* Event) {
  TSubjectForm::resizeEvent(Event);
  ApplyLayout();
}

void TfrmFXPairs::FormClose() {
  try {
    TObjectFilerObject entry;
    entry.WriteBoolean("btnStream", btnStream->isChecked());
    TFormSettings::SaveSettings(kSettingsName, entry, SettingsFolder());
  } catch (const std::exception&) {
  }
  TSubjectForm::FormClose();
}

void RegisterFXPairsWindow() {
  TGlobalForms::RegisterWindowClass(kTitle, FormClassOf<TfrmFXPairs>("TfrmFXPairs"));
}

}  // namespace mivo
