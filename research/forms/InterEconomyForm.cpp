#include "research/forms/InterEconomyForm.h"

#include <QMenu>
#include <QTabBar>

namespace mivo {

namespace {
constexpr const char* kTitle = "Inter Economy";
const std::vector<std::string> kEconomies = {"United States", "Australia",      "European Monetary Union",
                                             "United Kingdom", "Japan", "Canada"};
}  // namespace

const TInterAnalysisTemplate& InterEconomyDefaultTemplate() {
  static const TInterAnalysisTemplate rows = [] {
    const char* const table[3][13] = {
        {"Stocks", "SPX", "CBOE", "XJO", "ASX", "Dax-Cash", "EUREX", "LFT-Cash", "LIFFE", "SNI-Cash", "SGX", "TSX",
         "TSX"},
        {"Bonds", "US-SpotV", "CBOT", "ANY-SpotV", "SFE", "FGBL-SpotV", "EUREX", "LGL-SpotV", "LIFFE", "SJG-SpotV",
         "SGX", "WCB-SpotV", "MONT"},
        {"Forex", "DX-Cash", "NYBT", "FXADUS", "FRX", "FXEUUS", "FRX", "FXBPUS", "FRX", "FXUSJY", "FRX", "FXUSCD",
         "FRX"}};
    TInterAnalysisTemplate t;
    for (const auto& r : table) {
      TInterAnalysisRow row{r[0], {}, kEconomies};
      for (int k = 0; k < 6; ++k) row.Securities.push_back({r[1 + 2 * k], r[2 + 2 * k]});
      t.push_back(std::move(row));
    }
    return t;
  }();
  return rows;
}

TfrmInterEconomy::TfrmInterEconomy(QWidget* Owner) : TfrmInterAnalysis(Owner) {
  setObjectName("frmInterEconomy");
  FormType = tabInterEconomy;
  Title = kTitle;
  NameFileCommands("Inter-Economy", 21020);
  UpdateCaption();
  Template = InterEconomyDefaultTemplate();
  for (TFrameMivoChart* f : Frames) {
    f->Compression = dcWeekly;
    f->CompressionPeriods = 1;
  }
  FillTabs("Inter Economy Screen (*.ies)|*.ies", ".IES");
  TabChanged();
}

void TfrmInterEconomy::SetupAfterShow() {}

std::vector<std::string> TfrmInterEconomy::DefaultCaptions() const { return kEconomies; }

void TfrmInterEconomy::LoadTab(int Index) {
  if (!RestoreTab(Index)) ApplyRow(Index);
}

bool TfrmInterEconomy::SetChartSymbol(TFrameMivoChart* Frame, const TSymbolRec& Symbol,
                                      const std::string& SeriesType, TDataCompression Compression) {
  const int chart = ChartIndex(Frame);
  const int tab = TabControl->currentIndex();
  if (chart >= 0 && tab >= 0 && tab < static_cast<int>(Template.size()))
    Template[tab].Securities[chart] = {Symbol.Symbol, Symbol.Exchange};
  return SetChartSymbolBase(Frame, Symbol, SeriesType, Compression);
}

void TfrmInterEconomy::Customise() {
  RunTemplateDialog("Customize Inter-Economy Screen", "Restore Defaults", 21022);
}

void TfrmInterEconomy::RefreshClick() {
  for (TFrameMivoChart* f : Frames) f->RefreshFromRemoteData();
}

void RegisterInterEconomyWindow() {
  TGlobalForms::RegisterWindowClass(kTitle, FormClassOf<TfrmInterEconomy>("TfrmInterEconomy"));
}

}  // namespace mivo
