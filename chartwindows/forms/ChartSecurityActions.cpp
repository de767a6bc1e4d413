#include "chartwindows/forms/ChartSecurityActions.h"

#include <cmath>

#include "chart/ChartRegistries.h"
#include "chart/MIVOCharterBarSeries.h"
#include "chartwindows/forms/ChartChoiceDialogs.h"
#include "chartwindows/forms/IndicatorChoiceDialogs.h"
#include "chartwindows/forms/SeriesDialogs.h"
#include "hilites/MIVOCharterHiLites.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/MivoUtils.h"
#include "core/VKTDataClasses.h"
#include "database/SymbolsDatabaseUnit.h"
#include "indicators/MIVOIndicator.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"

namespace mivo {

namespace {
class THourglass {
public:
  THourglass() { BeginHourglass(); }
  ~THourglass() { EndHourglass(); }
};

void Rebind(TCharter& Chart, TSeriesData* Old, TSeriesData* New) {
  if (!Old) return;
  TChartWindowList& panes = Chart.GetChartWindows();
  for (int p = 0; p < panes.Count(); ++p) {
    TChartWindow* pane = panes.GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i)
      if (pane->GetSeries(i)->GetSeriesData() == Old) pane->GetSeries(i)->SetSeriesData(New);
  }
}
}  // namespace

std::unique_ptr<TSeriesData> SecurityPriceData(TVKTSecurity* Security) {
  auto data = std::make_unique<TSeriesData>();
  if (!Security) return data;
  Security->FillSeriesData(*data);
  data->SetSymbol(Security->GetSymbol());
  data->SetExchange(Security->GetExchange());
  data->SetOccurrence(Security->GetOccurrence());
  TSymbolRec record;
  TSecurityServices::SecurityToSymbolRec(Security, record);
  std::string description;
  TSecurityServices::GetSymbolRecDescription(record, description);
  data->SetDescription(description.empty() ? Security->GetSymbol() : description);
  return data;
}

std::unique_ptr<TSeries> CreateSeriesOfKind(const std::string& Kind) {
  TSeriesAgent* agent = ChartSeriesTypes().Agent(ChartSeriesTypes().IndexOfExact(Kind));
  std::unique_ptr<TSeries> made = agent ? agent->CreateSeries() : nullptr;
  if (!made) made = std::make_unique<TBarSeries>();
  return made;
}

TSeries* ReplaceChartSecurity(TCharter& Chart, TVKTSecurity* Security, const std::string& Kind,
                              const TSeriesDataKeeper& Keep) {
  if (!Security || !Keep) return nullptr;
  THourglass hourglass;
  TChartUpdate update(Chart);
  const TDataCompression compression = Chart.Compression();
  const int periods = Chart.CompressionPeriods();
  Chart.ClearDrawingTools();
  TSeriesData* data = Keep(SecurityPriceData(Security));
  TSeries* old = Chart.BaseSeries();
  TSeriesData* oldData = old ? old->GetSeriesData() : nullptr;
  std::unique_ptr<TSeries> made = CreateSeriesOfKind(Kind);
  if (old) made->AssignFrom(*old);
  made->Symbol = Security->GetSymbol();
  made->Exchange = Security->GetExchange();
  made->Occurrence = Security->GetOccurrence();
  made->SetSeriesData(data);
  std::vector<TSeries*> sharers;
  if (old)
    for (TSeries* s : old->ScaleSharers().Items())
      if (s != old) sharers.push_back(s);
  TChartWindow* first = Chart.GetChartWindows().GetWindow(0);
  if (!first) return nullptr;
  const int at = old ? first->IndexOfSeries(old) : -1;
  TSeries* fresh = nullptr;
  if (at >= 0) {
    // Takes the old main series' place; the old one is retired.
    fresh = first->InsertSeries(at, std::move(made));
  } else {
    std::vector<TSeries*> rest;
    for (int i = first->SeriesCount() - 1; i >= 0; --i) {
      rest.insert(rest.begin(), first->GetSeries(i));
      first->DetachSeries(first->GetSeries(i));
    }
    fresh = first->AddSeries(std::move(made));
    for (TSeries* s : rest) first->AddSeries(s);
  }
  for (TSeries* s : sharers) s->SetScaleSeries(fresh);
  Chart.SetBaseSeries(fresh);
  Rebind(Chart, oldData, data);
  Chart.SetRightDate(data->GetLastDate());
  Chart.SetCompression(compression, periods);
  Chart.FreeRetired();
  return fresh;
}

bool IsSwingKind(const std::string& Kind) { return Kind.find("Swing") != std::string::npos; }

TSeries* OverlaySecurity(TCharter& Chart, TVKTSecurity* Security, const std::string& Kind, int Location,
                         const TSeriesDataKeeper& Keep) {
  if (!Security || !Keep) return nullptr;
  TChartWindow* first = Chart.GetChartWindows().GetWindow(0);
  if (!first) return nullptr;
  std::unique_ptr<TSeries> made = CreateSeriesOfKind(Kind);
  THourglass hourglass;
  TChartUpdate update(Chart);
  made->Symbol = Security->GetSymbol();
  made->Exchange = Security->GetExchange();
  made->Occurrence = Security->GetOccurrence();
  made->SetSeriesData(Keep(SecurityPriceData(Security)));
  // The overlay is drawn at the chart's compression.
  made->SetCompression(Chart.Compression(), Chart.CompressionPeriods());
  const TColor colour = Chart.NextFreeSeriesColor();
  made->Color = colour;
  made->PriceScale()->Color = colour;
  TSeries* series = first->AddSeries(std::move(made));
  TPriceScale* scale = series->PriceScale();
  switch (Location) {
    case olDisplayOnLeft:
      scale->Location = 1;
      Chart.LeftPriceAxis().SetVisible(true);
      break;
    case olDisplayOnRight:
      scale->Location = 2;
      Chart.RightPriceAxis().SetVisible(true);
      break;
    case olReplaceLeft: scale->Location = 1; break;
    case olReplaceRight: scale->Location = 2; break;
    default: scale->Location = 0; break;
  }
  Chart.SetModified(true);
  return series;
}

TSeries* OverlayChartSecurity(TCharter& Chart, TVKTSecurity* Security, const std::string& Kind,
                              const TSeriesDataKeeper& Keep, QWidget* Parent) {
  if (IsSwingKind(Kind)) {
    MessageDlg("A Swing Chart cannot be overlayed on another Chart.", mtInformation, {mbOK});
    return nullptr;
  }
  if (!Security) return nullptr;
  TfrmPriceScaleLocation dialog;
  if (Parent) dialog.setParent(Parent, dialog.windowFlags());
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return OverlaySecurity(Chart, Security, Kind, dialog.Choice, Keep);
}

TSeries* PlaceIndicator(TCharter& Chart, std::unique_ptr<TSeries> Indicator) {
  if (!Indicator) return nullptr;
  TSeries* main = Chart.BaseSeries();
  if (main && !Indicator->GetSeriesData()) Indicator->SetSeriesData(main->GetSeriesData());
  auto* ind = dynamic_cast<TIndicator*>(Indicator.get());
  TChartUpdate update(Chart);
  TChartWindowList& panes = Chart.GetChartWindows();
  if (ind && ind->OwnPane) {
    if (TChartWindow* first = panes.GetWindow(0)) first->SetHeight(Chart.PaneAreaHeight());
    for (int p = 1; p < panes.Count(); ++p) panes.GetWindow(p)->SetHeight(RoundHalfEven(Chart.Height() / 1.5));
    if (!Chart.AddChartWindow()) return nullptr;
    return panes.GetWindow(panes.Count() - 1)->AddSeries(std::move(Indicator));
  }
  if (main) Indicator->SetScaleSeries(main);
  TChartWindow* first = panes.GetWindow(0);
  return first ? first->AddSeries(std::move(Indicator)) : nullptr;
}

TSeries* AddIndicatorToChart(TCharter& Chart, QWidget* Parent) {
  TfrmAddIndicator dialog(Parent);
  dialog.AllowNewPane = Chart.GetChartWindows().Count() < kMaxChartPanes;
  if (dialog.exec() != QDialog::Accepted || !dialog.NewIndicator) return nullptr;
  return PlaceIndicator(Chart, std::move(dialog.NewIndicator));
}

TSeries* AddHiLiteToChart(TCharter& Chart, QWidget* Parent) {
  TfrmAddHilite dialog(Parent);
  if (dialog.exec() != QDialog::Accepted || !dialog.NewHiLite) return nullptr;
  std::unique_ptr<TSeries> hilite = std::move(dialog.NewHiLite);
  TSeries* main = Chart.BaseSeries();
  if (main && main->GetSeriesData() && !hilite->AllowsCompression(main->GetSeriesData()->Compression())) {
    if (auto* refused = dynamic_cast<THiLite*>(hilite.get())) refused->ExplainRefusedCompression();
    return nullptr;
  }
  if (main) hilite->SetSeriesData(main->GetSeriesData());
  hilite->ExecutePropertiesDialog();
  TChartUpdate update(Chart);
  if (main) hilite->SetScaleSeries(main);
  TChartWindow* first = Chart.GetChartWindows().GetWindow(0);
  return first ? first->AddSeries(std::move(hilite)) : nullptr;
}

TSymbolRec ChosenSymbolRec(const std::string& Symbol, const std::string& Exchange) {
  TSymbolRec rec;
  ClearSymbolRec(rec);
  rec.Symbol = UpperCase(Symbol);
  rec.Exchange = UpperCase(Exchange);
  rec.Occurrence = 1;
  if (rec.Exchange.empty())
    if (TVKTSecurity* s = TSecurityServices::FindSecurityByCode(rec.Symbol, "", 1, 2))
      TSecurityServices::SecurityToSymbolRec(s, rec);
  return rec;
}

TVKTSecurity* FindChosenSecurity(const std::string& Symbol, const std::string& Exchange, std::uint8_t Kind) {
  if (Symbol.empty()) return nullptr;
  return TSecurityServices::FindSecurityByCode(UpperCase(Symbol), UpperCase(Exchange), 1, Kind);
}

TSymbolRec ChosenSymbolRec(const TfrmNewChart& Dialog) {
  if (IsValidSymbolRec(Dialog.SymbolRec)) return Dialog.SymbolRec;
  return ChosenSymbolRec(Dialog.SymbolText, Dialog.ExchangeText);
}

TVKTSecurity* FindChosenSecurity(const TfrmNewChart& Dialog, std::uint8_t Kind) {
  if (!IsValidSymbolRec(Dialog.SymbolRec)) return FindChosenSecurity(Dialog.SymbolText, Dialog.ExchangeText, Kind);
  const TSymbolRec& rec = Dialog.SymbolRec;
  return TSecurityServices::FindSecurityByCode(rec.Symbol, rec.Exchange, rec.Occurrence > 0 ? rec.Occurrence : 1, Kind);
}

std::uint8_t SecurityKindOf(TDataCompression Compression) {
  if (Compression == dcTick) return 0;
  return Compression == dcMinute || Compression == dcHourly ? 1 : 2;
}

void ReadSecondaryPrices(const std::string& Code, const std::string& Exchange, std::uint8_t Kind,
                         TVKTDataRecordArray& Records, TSymbolRec& LastReported) {
  Records.clear();
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
  if (!db) {
    MessageDlg("Unable to Initialise the Default Database. Please check your Database Settings.", mtInformation,
               {mbOK});
    return;
  }
  TSymbolList list;
  SymbolsDatabase->FindSymbolsByText(list, Code, InstrumentKind(0));
  const int i = list.FindLatestOccurrence(Code, Exchange, true);
  TSymbolRec rec;
  ClearSymbolRec(rec);
  if (i >= 0) rec = list.GetItem(i)->GetSymbolRec();
  TVKTSecurity* found = IsValidSymbolRec(rec) ? db->FindSecurity(rec, Kind) : nullptr;
  if (found) {
    Records.resize(static_cast<std::size_t>(std::max(0, found->GetRecordCount())));
    Records.resize(static_cast<std::size_t>(std::max(0, found->GetRecords(Records))));
    return;
  }
  if (IsValidSymbolRec(rec) && !SameSymbol(rec, LastReported)) {
    MessageDlg("There is No Data Available For " + Code + ".", mtInformation, {mbOK});
    LastReported = rec;
  }
}

void BindSecondaryPrices(TCharter& Chart, const TGetSecondaryDataEvent& Source) {
  TChartUpdate bracket(Chart);
  TChartWindowList& panes = Chart.GetChartWindows();
  for (int p = 0; p < panes.Count(); ++p) {
    TChartWindow* pane = panes.GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i) {
      auto* ind = dynamic_cast<TIndicator*>(pane->GetSeries(i));
      if (!ind || !ind->RequiresSecondaryData) continue;
      ind->OnGetSecondaryData = Source;
      TSeriesData* data = ind->GetSeriesData();
      if (!data) continue;
      // What is asked for is the security drawn: studies read from a template
      // still name "Template".
      ind->Symbol = data->Symbol();
      ind->Exchange = data->Exchange();
      ind->Occurrence = data->Occurrence();
      ind->Recalculate();
    }
  }
}

std::string ActionsForCaption(const TCharter* Chart) {
  const TSeries* main = Chart ? Chart->BaseSeries() : nullptr;
  if (!main || main->Symbol.empty()) return "Actions for ...";
  return "Actions for \"" + main->Symbol + "\"";
}

}  // namespace mivo
