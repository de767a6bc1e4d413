// The symbols page's chart of the selected underlying: its daily bars with
// its historical volatility and averages of its implied-volatility series,
// the data bar, and the local data kept fresh (what is still outstanding and
// the Refresh button that shows it).
#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>

#include "base/Colors.h"
#include "chart/ChartWindow.h"
#include "chart/MIVOCharter.h"
#include "chart/MIVOCharterBarSeries.h"
#include "chart/forms/ChartControl.h"
#include "chartwindows/forms/ChartLook.h"
#include "core/SeriesData.h"
#include "core/VKTDataClasses.h"
#include "indicators/IndicatorKinds.h"
#include "indicators/MIVOIndicatorCalculations.h"
#include "online/SymbolDownloader.h"
#include "optionquotes/QuoteBar.h"
#include "optionquotes/VolatilityPlots.h"
#include "optionquotes/forms/OptionChartLinks.h"
#include "optionquotes/forms/OptionScannerForm.h"
#include "options/StrategyScanner.h"
#include "options/UnderlyingAssets.h"
#include "settings/DefaultDatabaseEvents.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/DataBar.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

struct TScannerChartState {
  TSymbolRec PriceSymbol;
  TVKTSecurity* PriceSecurity = nullptr;
  bool PriceRequested = false;
  bool QuotePending = false;
  bool OptionDataPending = false;
  std::vector<TSymbolRec> PendingSymbols;
  // Symbols that answered without data: their plots stay off until another
  // underlying is chosen, or every rebuild would ask for them again.
  std::vector<TSymbolRec> NoData;
  TVolatilityPlotList Plots;
  std::vector<std::unique_ptr<TSeriesData>> SeriesDataList;
  std::vector<std::unique_ptr<TIndicator>> ChartSeries;
  std::unique_ptr<TBarSeries> PriceBars;
  TSymbolDownloader Downloader;
  // The symbol whose chart the page shows: an offline scan makes each
  // symbol it visits current without charting it.
  TSymbolRec ChartedSymbol;
  std::unique_ptr<TChartDataWindowLink> DataWindow;
};

void TScannerChartStateDeleter::operator()(TScannerChartState* State) const { delete State; }

namespace {

// The four plots a chart shows without a "Default View" volatility view.
void DefaultPlots(TVolatilityPlotList& plots) {
  plots.Clear();
  struct P {
    const char* Type;
    const char* Periods;
    int Index;
    TColor Colour;
    std::uint8_t Style;
  };
  for (const P& p : {P{kHistoricalVolatilityType, "20", 0, clRed, 0}, P{"IV Avg.", "3", 1, clGreen, 0},
                     P{"IV Calls", "3", 1, clBlue, 2}, P{"IV Puts", "3", 1, clPurple, 2}}) {
    auto plot = std::make_unique<TVolatilityPlot>();
    plot->VolatilityType = p.Type;
    plot->Periods = p.Periods;
    plot->Index = p.Index;
    plot->LineColor = p.Colour;
    plot->LineStyle = p.Style;
    plot->LineWeight = 1;
    plot->Chart = plot->Enabled = true;
    plots.Add(std::move(plot));
  }
}

}  // namespace

// The local chain needs fresh data: none is held, or the quote it was taken
// with is out of date for its exchange.
bool ChainNeedsData(const TUnderlyingAsset& Asset) {
  if (Asset.Calls.Count() == 0 && Asset.Puts.Count() == 0) return true;
  const double quoted = Asset.GetUnderlyingValue(qvTradeDateTime);
  return quoted != 0 && TSecurityServices::IsDataOutOfDate(Asset.Symbol.Exchange, true, quoted);
}

// A price series named by its code and described as the symbols database describes it.
void DescribeSeries(TSeriesData& Data, const TSymbolRec& Symbol) {
  Data.SetSymbol(Symbol.Symbol);
  std::string text;
  TSecurityServices::GetSymbolRecDescription(Symbol, text);
  Data.SetDescription(text.empty() ? Symbol.Symbol : text);
}

// The underlying's quote in the quote slots (the entry keeps them in that order).
TQuoteValues UnderlyingQuote(const TUnderlyingAsset& Asset) {
  TQuoteValues q{};
  for (int slot = 0; slot < kQuoteValueCount; ++slot) q[static_cast<std::size_t>(slot)] = Asset.GetUnderlyingValue(slot);
  return q;
}

TScannerChartState& TfrmOptionScanner::ChartState() const { return *chart_; }

void TfrmOptionScanner::BuildChart(QWidget* Page) {
  chart_.reset(new TScannerChartState);
  Databar1 = new TDatabar(Page);
  Databar1->setObjectName("Databar1");
  Databar1->setFixedHeight(24);
  Databar1->SetDateOnly(true);
  Databar1->SetShowLastVisible(false);
  Page->layout()->addWidget(Databar1);
  chtVolatility = new TChartControl(Page);
  chtVolatility->setObjectName("chtVolatility");
  chtVolatility->setMinimumHeight(160);
  Page->layout()->addWidget(chtVolatility);
  if (auto* box = qobject_cast<QBoxLayout*>(Page->layout())) {
    box->setStretchFactor(vstSearchOn, 1);
    box->setStretchFactor(chtVolatility, 2);
  }
  TCharter& c = chtVolatility->Chart();
  c.RightPriceAxis().SetVisible(true);
  // The chart's orders are for one unit of the current underlying.
  c.OnTradeRequest = [this](TCharter*, bool buy) {
    const TSymbolRec& charted = chart_->ChartedSymbol;
    if (charted.Symbol.empty()) return;
    TTradeItem item;
    item.Symbol = charted;
    item.Quantity = 1;
    item.Action = buy ? kTradeActionBuy : kTradeActionSell;
    if (FrameCommandHooks().PlaceTrade) FrameCommandHooks().PlaceTrade({item});
  };
  chart_->DataWindow = std::make_unique<TChartDataWindowLink>(this);
  chart_->DataWindow->AddChart(c);
  btnDataOnDemand->setCheckable(true);
  connect(btnDataOnDemand, &QAction::triggered, this, [this] { RefreshClick(); });
  chart_->Downloader.OnFinished = [this](TSymbolDownloader&) {
    btnStart->setEnabled(true);
    UpdateRefresh(IsDataPending());
  };
}

void TfrmOptionScanner::RestoreChartedUnderlying() {
  const TSymbolRec& charted = chart_->ChartedSymbol;
  if (SameSymbol(CurrentSymbol, charted)) return;
  CurrentSymbol = charted;
  CurrentUnderlying = nullptr;
  try {
    if (!charted.Symbol.empty()) CurrentUnderlying = UnderlyingAssets().FindOrCreateAsset(charted, false, false);
  } catch (const std::exception&) {
    CurrentUnderlying = nullptr;
  }
}

bool TfrmOptionScanner::IsDataPending() const {
  const TScannerChartState& s = *chart_;
  return s.OptionDataPending || s.QuotePending || !s.PendingSymbols.empty() || s.Downloader.Busy;
}

bool TfrmOptionScanner::IsAnythingPending() const { return IsDataPending() || chart_->PriceRequested; }

void TfrmOptionScanner::UpdateRefresh(bool Down) { btnDataOnDemand->setChecked(Down); }

const TSymbolRec& TfrmOptionScanner::PriceSymbol() const { return chart_->PriceSymbol; }
const std::vector<TSymbolRec>& TfrmOptionScanner::PendingSymbols() const { return chart_->PendingSymbols; }
int TfrmOptionScanner::ChartSeriesCount() const { return static_cast<int>(chart_->ChartSeries.size()); }
TIndicator* TfrmOptionScanner::ChartSeriesAt(int Index) const {
  return Index >= 0 && Index < ChartSeriesCount() ? chart_->ChartSeries[static_cast<std::size_t>(Index)].get() : nullptr;
}
TBarSeries* TfrmOptionScanner::PriceBars() const { return chart_->PriceBars.get(); }

void TfrmOptionScanner::ClearChart() {
  TCharter& c = chtVolatility->Chart();
  TChartWindowList& panes = c.GetChartWindows();
  for (int p = 0; p < panes.Count(); ++p) {
    TChartWindow* pane = panes.GetWindow(p);
    while (pane->SeriesCount() > 0) pane->DetachSeries(pane->GetSeries(pane->SeriesCount() - 1));
  }
  while (panes.Count() > 1) panes.Delete(panes.Count() - 1);
  c.SetBaseSeries(nullptr);
  chtVolatility->update();
}

void TfrmOptionScanner::SelectUnderlying(const TSymbolRec& symbol) {
  TScannerChartState& s = *chart_;
  if (SameSymbol(symbol, CurrentSymbol) && SameSymbol(symbol, s.ChartedSymbol)) return;
  // What the previous underlying waits for no longer holds Refresh down.
  s.QuotePending = s.OptionDataPending = false;
  CurrentSymbol = symbol;
  s.ChartedSymbol = symbol;
  s.PendingSymbols.clear();
  s.NoData.clear();
  s.Plots.SetAllEnabled(true);
  s.PriceRequested = false;
  CurrentUnderlying = nullptr;
  for (bool withOptions : {!ScanOnline, false}) {
    try {
      CurrentUnderlying = UnderlyingAssets().FindOrCreateAsset(symbol, withOptions, false);
      break;
    } catch (const std::exception&) {
      CurrentUnderlying = nullptr;  // options that cannot be read still leave the prices to chart
    }
  }
  ClearChart();
  s.ChartSeries.clear();
  s.PriceBars.reset();
  s.SeriesDataList.clear();
  s.PriceSecurity = nullptr;
  Databar1->Clear(true);
  s.PriceSymbol = TSymbolRec();
  if (!CurrentUnderlying || CurrentUnderlying->Underlyings.Count() == 0) return;
  s.PriceSymbol = CurrentUnderlying->Underlyings.GetUnderlying(0)->Symbol;
  Databar1->SetSymbol(s.PriceSymbol.Symbol);
  StyleProgramChart(chtVolatility->Chart(), logicalDpiX() / 96.0);
  LoadPrices();
  ShowDataBarValues();
  // Offline scans read the local chain: a stale or missing one is asked for.
  // (No chain held locally counts as out of date; asking the user is for the quote windows.)
  if (!ScanOnline && !s.PriceRequested && !s.OptionDataPending && ChainNeedsData(*CurrentUnderlying))
    RequestUnderlyingData();
  if (scanner_) scanner_->SetSymbol(symbol);
}

void TfrmOptionScanner::LoadPrices() {
  TScannerChartState& s = *chart_;
  if (s.PriceSymbol.Symbol.empty()) return;
  if (std::any_of(s.PendingSymbols.begin(), s.PendingSymbols.end(),
                  [&](const TSymbolRec& p) { return SameSymbol(p, s.PriceSymbol); }))
    return;
  ClearChart();
  s.ChartSeries.clear();
  s.PriceBars.reset();
  s.SeriesDataList.clear();
  bool requested = false;
  s.PriceSecurity = TSecurityServices::GetSecurity(s.PriceSymbol, requested, 0, kPeriodDaily);
  if (requested) {
    s.PriceRequested = true;
    s.PendingSymbols.push_back(s.PriceSymbol);
  }
  if (s.PriceSecurity) {
    auto data = std::make_unique<TSeriesData>();
    s.PriceSecurity->FillSeriesData(*data);
    DescribeSeries(*data, s.PriceSymbol);
    if (CurrentUnderlying && data->RecordCount() > 0) {
      // A quote newer than the day after the last bar: offline, the chain
      // since that bar is asked for too.
      const TQuoteValues quote = UnderlyingQuote(*CurrentUnderlying);
      const TDateTime lastDay = std::floor(data->GetLastDate());
      if (std::floor(quote[qvTradeDateTime]) > lastDay + 1 && !ScanOnline && !s.OptionDataPending) {
        s.OptionDataPending = true;
        CurrentUnderlying->RequestOptionData(this, static_cast<std::int32_t>(lastDay));
      }
      UpdateLastBarFromQuote(*data, quote);
    }
    s.SeriesDataList.push_back(std::move(data));
  }
  RebuildPlots();
  UpdateRefresh(IsAnythingPending());
}

TSeriesData* TfrmOptionScanner::PlotSeries(TVolatilityPlot& plot) {
  TScannerChartState& s = *chart_;
  TSymbolRec rec;
  if (IsHistoricalPlot(plot)) {
    rec = s.PriceSymbol;
  } else {
    const std::uint8_t kind = VolatilityKindOfType(plot.VolatilityType);
    if (kind == 0) return nullptr;
    rec = DerivedVolatilitySymbol(CurrentSymbol, kind);
    if (rec.Symbol.empty()) return nullptr;
    if (!TSecurityServices::SymbolExists(rec)) TSecurityServices::AddVolatilitySymbol(rec, kind);
  }
  plot.SymbolRec = rec;
  for (const auto& d : s.SeriesDataList)
    if (SameText(d->Symbol(), rec.Symbol)) return d.get();
  if (std::any_of(s.PendingSymbols.begin(), s.PendingSymbols.end(), [&](const TSymbolRec& p) { return SameSymbol(p, rec); }))
    return nullptr;
  bool requested = false;
  TVKTSecurity* security = TSecurityServices::GetSecurity(rec, requested, 0, kPeriodDaily);
  if (requested) s.PendingSymbols.push_back(rec);
  if (!security) return nullptr;
  auto data = std::make_unique<TSeriesData>();
  security->FillSeriesData(*data);
  data->SetSymbol(rec.Symbol);
  s.SeriesDataList.push_back(std::move(data));
  return s.SeriesDataList.back().get();
}

bool TfrmOptionScanner::PlotHasNoData(const TVolatilityPlot& plot) const {
  const TScannerChartState& s = *chart_;
  TSymbolRec rec = s.PriceSymbol;
  if (!IsHistoricalPlot(plot))
    rec = DerivedVolatilitySymbol(CurrentSymbol, VolatilityKindOfType(plot.VolatilityType));
  return std::any_of(s.NoData.begin(), s.NoData.end(), [&](const TSymbolRec& n) { return SameSymbol(n, rec); });
}

void TfrmOptionScanner::RebuildPlots() {
  TScannerChartState& s = *chart_;
  ClearChart();
  const std::string view = VolatilityViewFile(kDefaultVolatilityView);
  std::error_code ec;
  if (!view.empty() && std::filesystem::is_regular_file(view, ec))
    LoadVolatilityPlots(view, s.Plots);
  else
    DefaultPlots(s.Plots);
  s.ChartSeries.clear();
  s.PriceBars.reset();
  if (s.SeriesDataList.empty()) return;
  for (int i = 0; i < s.Plots.Count(); ++i) {
    TVolatilityPlot& plot = *s.Plots.GetItem(i);
    if (!plot.Enabled || !plot.Chart) continue;
    if (PlotHasNoData(plot)) continue;
    TSeriesData* data = PlotSeries(plot);
    if (!data) continue;
    std::unique_ptr<TIndicator> ind = MakePlotIndicator(plot, *data);
    TIndicator* raw = ind.get();
    ind->OnPropertiesChanged = [this, raw](TSeries*) { PlotPeriodChanged(raw); };
    s.ChartSeries.push_back(std::move(ind));
  }
  s.PriceBars = std::make_unique<TBarSeries>();
  s.PriceBars->SetSeriesData(s.SeriesDataList.front().get());
  AttachChart();
}

void TfrmOptionScanner::AttachChart() {
  TScannerChartState& s = *chart_;
  TCharter& c = chtVolatility->Chart();
  {
    TChartUpdate update(c);
    TChartWindowList& panes = c.GetChartWindows();
    panes.GetWindow(0)->AddSeries(static_cast<TSeries*>(s.PriceBars.get()));
    c.SetBaseSeries(s.PriceBars.get());
    TSeriesData* base = s.PriceBars->GetSeriesData();
    if (base && base->RecordCount() > 0 && !s.ChartSeries.empty()) {
      if (panes.Count() < 2) c.AddChartWindow();
      TChartWindow* second = panes.GetWindow(panes.Count() - 1);
      TIndicator* first = s.ChartSeries.front().get();
      for (const auto& ind : s.ChartSeries) {
        if (c.Compression() != dcDaily) ind->SetCompression(c.Compression(), 1);
        if (ind.get() != first) ind->SetScaleSeries(first);
        second->AddSeries(static_cast<TSeries*>(ind.get()));
      }
    }
    Databar1->SetDateOnly(c.Compression() == dcDaily);
  }
  if (TSeriesData* d = s.PriceBars->GetSeriesData()) c.SetRightDate(d->GetLastDate());
  chtVolatility->update();
}

void TfrmOptionScanner::PlotPeriodChanged(TIndicator* Indicator) {
  const TIndicatorParameter* p = Indicator->Parameters.GetItem(0);
  if (!p) return;
  Indicator->DisplayName = ReplacePlotPeriod(Indicator->DisplayName, static_cast<int>(p->Value));
  chtVolatility->update();
}

void TfrmOptionScanner::QuoteOnLastBar() {
  TScannerChartState& s = *chart_;
  if (!CurrentUnderlying || !SameSymbol(CurrentSymbol, s.ChartedSymbol) || !s.PriceBars) return;
  TSeriesData* d = s.PriceBars->GetSeriesData();
  if (!d || !UpdateLastBarFromQuote(*d, UnderlyingQuote(*CurrentUnderlying))) return;
  for (const auto& ind : s.ChartSeries)
    if (ind->GetSeriesData() == d) ind->Calculate();
  chtVolatility->Chart().SetRightDate(d->GetLastDate());
  chtVolatility->update();
}

void TfrmOptionScanner::ShowDataBarValues() {
  TScannerChartState& s = *chart_;
  // An offline scan's uncharted underlying leaves the bar as it is.
  if (!SameSymbol(CurrentSymbol, s.ChartedSymbol)) return;
  if (CurrentUnderlying && CurrentUnderlying->GetUnderlyingValue(qvTradeDateTime) != 0) {
    Databar1->SetSymbol(s.PriceSymbol.Symbol);
    Databar1->SetDataDate(CurrentUnderlying->GetUnderlyingValue(qvTradeDateTime));
    Databar1->SetOpen(CurrentUnderlying->GetUnderlyingValue(qvOpen));
    Databar1->SetHigh(CurrentUnderlying->GetUnderlyingValue(qvHigh));
    Databar1->SetLow(CurrentUnderlying->GetUnderlyingValue(qvLow));
    Databar1->SetLast(CurrentUnderlying->GetUnderlyingValue(qvLast));
    Databar1->SetVolume(static_cast<std::int64_t>(CurrentUnderlying->GetUnderlyingValue(qvCumVolume)));
    return;
  }
  TSeriesData* d = s.PriceBars ? s.PriceBars->GetSeriesData() : nullptr;
  if (!d || d->RecordCount() == 0) return;
  d->Last();
  Databar1->SetDataDate(d->GetLastDate());
  Databar1->SetOpen(d->GetValueByName("Open"));
  Databar1->SetHigh(d->GetValueByName("High"));
  Databar1->SetLow(d->GetValueByName("Low"));
  Databar1->SetLast(d->GetValueByName("Close"));
  Databar1->SetVolume(static_cast<std::int64_t>(d->GetValueByName("Volume")));
}

bool TfrmOptionScanner::RequestUnderlyingData() {
  TScannerChartState& s = *chart_;
  if (ScanOnline || !CurrentUnderlying) return false;
  UpdateRefresh(true);
  s.OptionDataPending = s.QuotePending = true;
  std::int32_t from = -1;
  if (SameSymbol(CurrentSymbol, s.ChartedSymbol)) {
    if (!s.PriceSecurity) LoadPrices();
    if (s.PriceSecurity) from = static_cast<std::int32_t>(s.PriceSecurity->GetLastDate());
  } else if (CurrentUnderlying->Underlyings.Count() > 0) {
    // An underlying the offline scan visits uncharted: from its own last bar,
    // not the charted one's.
    const TSymbolRec& entry = CurrentUnderlying->Underlyings.GetUnderlying(0)->Symbol;
    if (TVKTSecurity* own = TSecurityServices::FindSecurity(entry, 0, kPeriodDaily))
      from = static_cast<std::int32_t>(own->GetLastDate());
  }
  return CurrentUnderlying->RequestOptionData(this, from);
}

void TfrmOptionScanner::RefreshClick() {
  TScannerChartState& s = *chart_;
  if (s.Downloader.Busy) {
    UpdateRefresh(true);
    return;
  }
  s.Downloader.Symbols.Clear();
  for (int i = 0; i < SymbolsToScan.Count(); ++i) {
    auto* entry = new TDownloadSymbol(SymbolsToScan.GetItem(i)->GetSymbolRec());
    entry->Requested = kRequestQuote | kRequestHistory;
    s.Downloader.Symbols.Add(entry);
  }
  btnStart->setEnabled(false);
  s.Downloader.Start();
  UpdateRefresh(IsDataPending());
}

void TfrmOptionScanner::ReloadArrivedData(const TSymbolRec& Symbol) {
  TScannerChartState& s = *chart_;
  if (!SameSymbol(Symbol, s.PriceSymbol)) return;
  if (s.PriceRequested || !s.PriceSecurity) {
    s.QuotePending = s.PriceRequested = false;
    LoadPrices();
    UpdateRefresh(IsAnythingPending());
    // The prices are in: a stale chain is asked for now.
    if (!ScanOnline && CurrentUnderlying && !s.PriceRequested && !s.OptionDataPending &&
        ChainNeedsData(*CurrentUnderlying))
      RequestUnderlyingData();
    return;
  }
  if (s.PriceBars && s.PriceBars->GetSeriesData() && s.PriceBars->GetSeriesData()->RecordCount() > 0) {
    TSeriesData* d = s.PriceBars->GetSeriesData();
    d->Clear();
    s.PriceSecurity->FillSeriesData(*d);
    DescribeSeries(*d, s.PriceSymbol);
    TCharter& c = chtVolatility->Chart();
    if (c.Compression() != dcDaily) s.PriceBars->SetCompression(c.Compression(), c.CompressionPeriods());
    c.SetRightDate(d->GetLastDate());
    chtVolatility->update();
  }
}

bool TfrmOptionScanner::DataNotification(std::int32_t Kind, const std::string& Data) {
  TScannerChartState& s = *chart_;
  // The price bars keep their copy; the security is found again on the next load.
  if (Kind == kNotifyPriceDatabaseClosing) {
    s.PriceSecurity = nullptr;
    return true;
  }
  TSymbolRec symbol;
  KeyToSymbolRec(Data, symbol);
  OfflineDataCame(Kind, symbol);
  auto pendingAt = [&]() {
    return std::find_if(s.PendingSymbols.begin(), s.PendingSymbols.end(),
                        [&](const TSymbolRec& p) { return SameSymbol(p, symbol); });
  };
  const bool own = !CurrentUnderlying || SameSymbol(symbol, CurrentSymbol) || SameSymbol(symbol, s.PriceSymbol);
  switch (Kind) {
    case 60:
    case 206: {
      const auto at = pendingAt();
      if (at == s.PendingSymbols.end()) return true;  // not asked for: nothing changes
      s.PendingSymbols.erase(at);
      UpdateRefresh(IsDataPending());
      if (s.PendingSymbols.empty()) {
        if (CurrentUnderlying && CurrentUnderlying->GetUnderlyingValue(qvTradeDateTime) == 0) CurrentUnderlying->LoadUnderlyingQuote();
        ReloadArrivedData(s.PriceSymbol);
        if (s.PriceSecurity) {
          RebuildPlots();
          ShowDataBarValues();
        }
      }
      return true;
    }
    case 62:
      if (!own) return true;
      s.QuotePending = false;
      if (CurrentUnderlying) {
        QuoteOnLastBar();
        ShowDataBarValues();
        UpdateRefresh(IsAnythingPending());
      }
      return true;
    case 65:
    case 66:
    case 67: {
      const auto at = pendingAt();
      if (at == s.PendingSymbols.end()) return true;
      s.PendingSymbols.erase(at);
      s.NoData.push_back(symbol);
      s.Plots.DisablePlotsOfSymbol(symbol);
      if (SameSymbol(symbol, CurrentSymbol)) {
        TSecurityServices::ShowNoDataMessage(symbol);
      } else {
        UpdateRefresh(IsDataPending());
        if (s.PendingSymbols.empty()) RebuildPlots();
      }
      return true;
    }
    case 203:
    case 204:
    case 205:
      if (!own) return true;
      s.OptionDataPending = false;
      UpdateRefresh(IsDataPending());
      return true;
    default: return false;
  }
}

}  // namespace mivo
