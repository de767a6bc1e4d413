#include "research/forms/InterMarketForm.h"

#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>

#include "base/DateTime.h"
#include "chart/Series.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "core/TradeItems.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"

namespace mivo {

namespace {
constexpr const char* kTitle = "Inter Market";

std::string Description(const TSymbolRec& Rec) {
  std::string text;
  TSecurityServices::GetSymbolRecDescription(Rec, text);
  return text.empty() ? Rec.Symbol : text;
}
}  // namespace

const TInterAnalysisTemplate& InterMarketDefaultTemplate() {
  static const TInterAnalysisTemplate rows = [] {
    const char* const table[6][7] = {
        {"United States", "SPX", "CBOE", "US-SpotV", "CBOT", "CR-Cash", "NYBT"},
        {"Australia", "XJO", "ASX", "ANY-SpotV", "SFE", "CR-Cash", "NYBT"},
        {"European Monetary Union", "Dax-Cash", "EUREX", "FGBL-SpotV", "EUREX", "CR-Cash", "NYBT"},
        {"United Kingdom", "LFT-Cash", "LIFFE", "LGL-SpotV", "LIFFE", "CR-Cash", "NYBT"},
        {"Japan", "SNI-Cash", "SGX", "SJG-SpotV", "SGX", "CR-Cash", "NYBT"},
        {"Canada", "TSX", "TSX", "WCB-SpotV", "MONT", "CR-Cash", "NYBT"}};
    TInterAnalysisTemplate t;
    for (const auto& r : table)
      t.push_back({r[0], {{r[1], r[2]}, {r[3], r[4]}, {r[5], r[6]}}, {"Stocks", "Bonds", "Commodities"}});
    return t;
  }();
  return rows;
}

TfrmInterMarket::TfrmInterMarket(QWidget* Owner) : TfrmInterAnalysis(Owner) {
  setObjectName("frmInterMarket");
  Title = kTitle;
  FormType = tabInterMarket;
  NameFileCommands("Inter-Market", 21025);
  UpdateCaption();
}

void TfrmInterMarket::SetupAfterShow() {
  FormType = tabInterMarket;
  HelpContext = 21025;
  Title = kTitle;
  UpdateCaption();
  Template = InterMarketDefaultTemplate();
  for (int i = 0; i < 6; ++i) {
    TFrameMivoChart* f = Frames[i];
    const bool relative = i % 2 == 1;
    f->Compression = relative ? dcMonthly : dcWeekly;
    f->CompressionPeriods = 1;
    if (!relative) f->OnChartReplaced = [this](TFrameMivoChart*) { RebuildRelativeCharts(); };
    f->Chart().OnTradeRequest = [this, f](TCharter*, bool Buy) { PlaceTrade(f, Buy); };
  }
  FillTabs("Inter Market Screen (*.ims)|*.ims", ".IMS");
  TabChanged();
}

void TfrmInterMarket::SetRelativeCaptions() {
  auto trimmed = [this](int i) { return Trim(FrameCaption(i)); };
  SetFrameCaption(1, "Relative " + trimmed(2) + "/" + trimmed(0));
  SetFrameCaption(3, "Relative " + trimmed(4) + "/" + trimmed(2));
  SetFrameCaption(5, "Relative " + trimmed(4) + "/" + trimmed(0));
}

void TfrmInterMarket::LoadTab(int Index) {
  if (!RestoreTab(Index)) {
    ApplyRow(Index);
  }
  SetRelativeCaptions();
}

void TfrmInterMarket::ApplyRow(int Tab) {
  Applying_ = true;
  TfrmInterAnalysis::ApplyRow(Tab);
  Applying_ = false;
  SetRelativeCaptions();
  RebuildRelativeCharts();
}

bool TfrmInterMarket::SetChartSymbol(TFrameMivoChart* Frame, const TSymbolRec& Symbol, const std::string& SeriesType,
                                     TDataCompression Compression) {
  const int chart = ChartIndex(Frame);
  const int tab = TabControl->currentIndex();
  if (chart % 2 == 0 && tab >= 0 && tab < static_cast<int>(Template.size()))
    Template[tab].Securities[chart / 2] = {Symbol.Symbol, Symbol.Exchange};
  return SetChartSymbolBase(Frame, Symbol, SeriesType, Compression);
}

void TfrmInterMarket::BuildRelativeChart(TFrameMivoChart* F, const TSymbolRec& Numerator,
                                         const TSymbolRec& Denominator, TDataCompression Compression) {
  if (Numerator.Symbol.empty() || Denominator.Symbol.empty()) return;
  try {
    F->SeriesType = "Line";
    TCharter& chart = F->Chart();
    chart.AllowUserModification = true;
    chart.Locked = false;
    F->Compression = Compression;
    F->CompressionPeriods = 1;
    F->ShowRelative(Numerator, Denominator);
    TSeries* main = F->MainSeries();
    if (!main) return;
    main->PriceScale()->DisplayFormat = dfAuto;
    main->SetLogarithmic(true);
    main->SetDisplayName("Relative Strength " + Description(Numerator) + "/" + Description(Denominator));
    chart.SetCompression(Compression, 1);
    chart.SetBarSpacing(9);
    F->RefreshStudies();
  } catch (const std::exception&) {
  }
}

void TfrmInterMarket::RebuildRelativeCharts() {
  if (Applying_) return;
  auto security = [this](int i) {
    TFrameMivoChart* f = Frames[i];
    if (IsValidSymbolRec(f->Symbol())) return f->Symbol();
    // A chart still waiting for its data names what it asked for.
    return f->PendingSymbol();
  };
  BuildRelativeChart(Frames[1], security(2), security(0), dcMonthly);
  BuildRelativeChart(Frames[3], security(4), security(2), dcMonthly);
  BuildRelativeChart(Frames[5], security(4), security(0), dcMonthly);
}

void TfrmInterMarket::StoreChartKeys(int Chart, TObjectFilerObject& Object) {
  TFrameMivoChart* f = Frames[Chart];
  if (!f->IsRelative()) return;
  Object.WriteBoolean("RelativeSymbols", true);
  const char* const prefixes[2] = {"RelativeFirstSymbolRec", "RelativeSecondSymbolRec"};
  for (int k = 0; k < 2; ++k) {
    const std::string p = prefixes[k];
    Object.WriteString(p + "Symbol", f->RatioSymbols[k].Symbol);
    Object.WriteString(p + "Exchange", f->RatioSymbols[k].Exchange);
    Object.WriteInteger(p + "Occurrence", f->RatioSymbols[k].Occurrence);
  }
}

void TfrmInterMarket::RestoreChartKeys(int Chart, TObjectFilerObject& Object) {
  if (!Object.ReadBoolean("RelativeSymbols", false)) return;
  TSymbolRec recs[2];
  const char* const prefixes[2] = {"RelativeFirstSymbolRec", "RelativeSecondSymbolRec"};
  for (int k = 0; k < 2; ++k) {
    const std::string p = prefixes[k];
    ClearSymbolRec(recs[k]);
    recs[k].Symbol = Object.ReadString(p + "Symbol", "");
    recs[k].Exchange = Object.ReadString(p + "Exchange", "");
    recs[k].Occurrence = Object.ReadInteger(p + "Occurrence", 0);
  }
  BuildRelativeChart(Frames[Chart], recs[0], recs[1], dcMonthly);
}

void TfrmInterMarket::Customise() {
  if (RunTemplateDialog("Customise Inter-Market Screen", "Restore &Defaults", 21027)) {
    SetRelativeCaptions();
    RebuildRelativeCharts();
  }
}

void TfrmInterMarket::KeyTyped(QChar Key) {
  if (!CurrentChart || CurrentChart->IsRelative() || ChartIndex(CurrentChart) % 2 == 1) return;
  OpenNewChartDialog(Key, false);
  RebuildRelativeCharts();
}

void TfrmInterMarket::SymbolChosen() {
  if (!CurrentChart || ChartIndex(CurrentChart) % 2 == 1) return;
  LoadChosenSymbol();
  RebuildRelativeCharts();
}

void TfrmInterMarket::RefreshClick() {
  for (int i : SecurityCharts()) Frames[i]->RefreshFromRemoteData();
}

void TfrmInterMarket::PlaceTrade(TFrameMivoChart* Frame, bool Buy) {
  if (!Frame) return;
  const std::string name = Frame->objectName().toStdString();
  int chart = -1;
  for (int i = 0; i < 6; ++i)
    if (SameText(name, "FrameMivoChart" + std::to_string(i + 1))) chart = i;
  if (chart < 0) return;
  TTradeItem item;
  item.Symbol = chart % 2 == 0 ? Frame->Symbol() : Frame->RatioSymbols[0];
  if (item.Symbol.Instrument.empty()) item.Symbol.Instrument = "Stock";
  item.Quantity = 1;
  item.Action = Buy ? kTradeActionBuy : kTradeActionSell;
  item.Price1 = item.Price2 = 0;
  if (ChartActionHooks().PlaceTrade) ChartActionHooks().PlaceTrade({item});
}

void RegisterInterMarketWindow() {
  TGlobalForms::RegisterWindowClass(kTitle, FormClassOf<TfrmInterMarket>("TfrmInterMarket"));
}

}  // namespace mivo
