#include "chartwindows/forms/FrameMivoChartUnit.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/ChartPrinting.h"
#include "chart/ChartRegistries.h"
#include "chart/MIVOCharterBarSeries.h"
#include "chart/MIVOCharterMainSeries.h"
#include "chartwindows/forms/ChartSecurityActions.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/QuoteDataUnit.h"
#include "core/RemoteData.h"
#include "core/VKTDataClasses.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/DefaultDatabaseEvents.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"

namespace mivo {

const char* const CompressionKindNames[8] = {"Tick", "Minute", "Hourly", "Daily", "Weekly", "Monthly", "Quarterly",
                                             "Yearly"};

namespace {

bool IsIntraday(TDataCompression c) { return c == dcMinute || c == dcHourly; }
bool IsDaily(TDataCompression c) { return c >= dcDaily; }

bool SameText(const std::string& a, const std::string& b) { return CompareText(a, b) == 0; }

// Same exchange, symbol without regard to case, and occurrence.
bool Matches(TVKTSecurity* Security, const TSymbolRec& Rec) {
  if (!Security) return false;
  return SameText(Security->GetSymbol(), Rec.Symbol) && SameText(Security->GetExchange(), Rec.Exchange) &&
         Security->GetOccurrence() == Rec.Occurrence;
}

int BarSpacingForSeriesType(const std::string& TypeName) {
  if (TypeName == "Point Swing" || TypeName == "Time Swing" || TypeName == "Point & Figure") return 32;
  return KelvarnSettings()->GetBarSpacing();
}

}  // namespace

TFrameMivoChart::TFrameMivoChart(QWidget* Parent) : QWidget(Parent) {
  setObjectName("FrameMivoChart");
  MivoCharter1 = new TChartControl(this);
  MivoCharter1->setObjectName("MivoCharter1");
  ChartSpacer = new TChartSpacer(this);
  ChartSpacer->setObjectName("ChartSpacer");
  ChartSpacer->setFixedSize(115, 18);
  ChartSpacer->SetChart(&MivoCharter1->Chart());
  ChartSpacer->SetStep(1);
  ChartSpacer->SetAdjustScrollBar(true);
  pnlStepThroughButtons = new QFrame(this);
  pnlStepThroughButtons->setObjectName("pnlStepThroughButtons");
  pnlStepThroughButtons->setFixedSize(138, 18);
  pnlStepThroughButtons->setAutoFillBackground(true);
  // Faces that read as first, back a week, back a day, on a day, on a week, last.
  const char* const names[6][3] = {{"btnFirstDay", "Move to the First Date of Data Available", "|<"},
                                   {"btnPreviousWeek", "Move Back One Week", "<<"},
                                   {"btnPreviousDay", "Move Back One Day", "<"},
                                   {"btnNextDay", "Move Forward One Day", ">"},
                                   {"btnNextWeek", "Move Forward One Week", ">>"},
                                   {"btnLastDay", "Move to the Last Date of Data Available", ">|"}};
  for (int i = 0; i < 6; ++i) {
    auto* b = new QToolButton(pnlStepThroughButtons);
    b->setObjectName(names[i][0]);
    b->setToolTip(names[i][1]);
    b->setText(names[i][2]);
    b->setAutoRaise(true);
    b->setGeometry(i * 23, 0, 23, 18);
    if (i >= 1 && i <= 4) {
      b->setAutoRepeat(true);
      b->setAutoRepeatDelay(300);
      b->setAutoRepeatInterval(50);
    }
  }

  Quote_ = std::make_unique<TQuote>(TSymbolRec{});
  TCharter& chart = Chart();
  chart.SetBarSpacing(2);
  chart.SetDisplayGapsInData(false);
  chart.SetDisplayHolidays(false);
  chart.SetDisplayWeekends(false);
  chart.SetDisplaySeriesLabels(true);
  chart.SetWindowMarginTop(25);
  chart.SetWindowMarginBottom(2);
  chart.SetColor(clWhite);
  chart.AllowUserModification = false;
  chart.PromptToSaveOnModify = false;
  chart.SetShowSignals(true);
  // "Data on Demand": its caption, the default request to the router and the
  // custom download dialog. What they raise is said, as the chart's menu
  // would report it.
  chart.OnGetDataRequestCaption = [this](bool Full) {
    std::string caption;
    TSecurityServices::ChartDownloadCaption(&Chart(), Full, caption);
    return caption;
  };
  const auto download = [](void (*Request)(IObserver*, const std::string&, const std::string&, std::int32_t,
                                           std::uint8_t)) {
    return [Request](TCharter* c, const std::string& Symbol, const std::string& Exchange, int Occurrence,
                     TDataCompression Compression) {
      try {
        Request(c, Symbol, Exchange, Occurrence, static_cast<std::uint8_t>(Compression));
      } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, {mbOK});
      }
    };
  };
  chart.OnRequestDefaultData = download(&TSecurityServices::ChartDownloadDefault);
  chart.OnRequestCustomData = download(&TSecurityServices::ChartDownloadCustom);
  // The clipboard bitmap, the GIF and every printout carry these lines.
  chart.CopyrightString = GlobalProperties()->CopyrightText;
  chart.URLString = GlobalProperties()->ChartAddressText;
  chart.CopyrightPrintString = "Printed by " + (GlobalProperties()->ProductTitle.empty()
                                                    ? ChartPrintApplicationTitle()
                                                    : GlobalProperties()->ProductTitle);
  chart.OnSettingsChanged = [](TCharter* c) { c->SetModified(true); };
  chart.OnSeriesTypeChanging = [](TCharter* c, const std::string&, const std::string&) { c->SetModified(true); };
  // A tool losing its selection leaves placing mode.
  chart.OnDeselectDrawingTool = [this](TDrawingTool*) { Chart().BeginDrawingTool(nullptr); };
  chart.OnEndDrawingTool = [this](void* Sender) {
    TCharter& c = Chart();
    c.ZoomMode = false;
    // Without a sender nothing was placed: choosing the standard cursor is no change.
    if (Sender) {
      c.SetModified(true);
      c.BeginDrawingTool(nullptr);
      if (OnEndDrawingTool) OnEndDrawingTool(this);
    }
  };
  chart.OnDataChanged = [this](TCharter*) {
    OverlayDetails_.RecalculateAll();
    WindowDetails_.RecalculateAll();
    HiLiteDetails_.Recalculate();
  };
  chart.OnSeriesDeleted = [this](TCharter* c) {
    c->SetModified(true);
    SyncIndicatorSelection(OverlayDetails_);
    SyncIndicatorSelection(WindowDetails_);
    SyncHiLiteSelection();
  };
  chart.OnGetSeries = [this](TCharter* c, const std::string& Name) -> TSeries* {
    TChartWindow* first = c->GetChartWindows().GetWindow(0);
    if (!first || first->SeriesCount() == 0) return c->BaseSeries();
    // The chart places only series it owns: it makes its own study instances,
    // and the choice entries follow them by type name.
    (void)Name;
    return nullptr;
  };

  chart.OnGetSeriesDataSource = [this](TCharter*, TSeries* Series, const std::string& Symbol,
                                      const std::string& Exchange, std::int32_t Occurrence) {
    return DataSource(Series, Symbol, Exchange, Occurrence);
  };

  FillIndicatorDetails();
  FillHiLiteDetails();
  SetStepThroughButtonsVisible(false);
  SetChartSpacerVisible(false);

  CompressionPeriods = KelvarnSettings()->GetDefaultChartCompressionPeriods();
  SeriesType = GetSeriesTypeName();
  Compression = KelvarnSettings()->GetDefaultChartPeriods();
  ClearSymbolRec(PendingSymbol_);
  ClearSymbolRec(Symbol_);
  ApplyChartCompression();
  Ratio_ = false;
  RemoteData()->Attach(this);
  DefaultDatabaseEvents().Attach(this);
}

TFrameMivoChart::~TFrameMivoChart() {
  DefaultDatabaseEvents().Detach(this);
  RemoteData()->Detach(this);
  TCharter& chart = Chart();
  chart.BeginUpdate();
  TakeStudiesOffPanes();
  chart.SetBaseSeries(nullptr);
  // The chart frees the series it owns; none of them may outlive the data.
  TChartWindowList& panes = chart.GetChartWindows();
  for (int p = panes.Count() - 1; p >= 0; --p) {
    TChartWindow* pane = panes.GetWindow(p);
    for (int i = pane->SeriesCount() - 1; i >= 0; --i) pane->DeleteSeries(i);
  }
  chart.FreeRetired();
  chart.PaintingEnabled = false;
  ReturnFreedMemoryLater();
}

// A chart's prices, studies and pictures are many blocks among the heap's
// others: freed, they stay with the process until the heap hands its free
// pages back. Once the events of the closing are through (every window that
// closed with it gone), they go back to the system.
void TFrameMivoChart::ReturnFreedMemoryLater() {
  static bool pending = false;
  if (pending || !QCoreApplication::instance()) return;
  pending = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    pending = false;
    malloc_trim(0);
  });
}

void TFrameMivoChart::TakeStudiesOffPanes() {
  TChartWindowList& panes = Chart().GetChartWindows();
  auto detach = [&](TSeries* s) {
    if (s && s->GetChartWindow()) s->GetChartWindow()->DetachSeries(s);
  };
  for (TIndicatorDetailList* list : {&OverlayDetails_, &WindowDetails_})
    for (int i = 0; i < list->Count(); ++i) detach(list->GetItem(i)->Indicator.get());
  for (int i = 0; i < HiLiteDetails_.Count(); ++i) detach(HiLiteDetails_.GetItem(i)->HiLite.get());
  if (TSeries* main = MainSeries())
    if (TSeriesList* hilites = main->AttachedHiLites()) hilites->Clear();
  (void)panes;
}

TSeries* TFrameMivoChart::MainSeries() const { return MivoCharter1->Chart().BaseSeries(); }

int TFrameMivoChart::GetCompressionKind() const { return SecurityKindOf(Compression); }

// ---------------------------------------------------------------------------
// Choice lists

void TFrameMivoChart::FillIndicatorDetails() {
  std::vector<std::string> names;
  TSeriesAgentList& overlay = OverlayIndicators();
  for (int i = 0; i < overlay.Count(); ++i) names.push_back(overlay.Caption(i));
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  auto make = [](TSeriesAgent* agent, std::uint8_t location) -> std::unique_ptr<TIndicator> {
    std::unique_ptr<TSeries> s = agent->CreateSeries();
    auto* ind = dynamic_cast<TIndicator*>(s.get());
    if (!ind) return nullptr;
    s.release();
    std::unique_ptr<TIndicator> owned(ind);
    owned->PriceScale()->Location = location;
    owned->OnGetSecondaryData = nullptr;
    owned->SetShowSignals(true);
    return owned;
  };
  for (const std::string& name : names) {
    TSeriesAgent* agent = overlay.Agent(overlay.IndexOfExact(name));
    if (!agent) continue;
    if (auto ind = make(agent, 0)) OverlayDetails_.Add(std::make_unique<TIndicatorDetail>(name, std::move(ind)));
  }
  TSeriesAgentList& window = WindowIndicators();
  for (int i = 0; i < window.Count(); ++i) {
    if (auto ind = make(window.Agent(i), 3))
      WindowDetails_.Add(std::make_unique<TIndicatorDetail>(window.Caption(i), std::move(ind)));
  }
  WindowDetails_.Sort();
}

void TFrameMivoChart::FillHiLiteDetails() {
  TSeriesAgentList& agents = HiLiteAgents();
  for (int i = 0; i < agents.Count(); ++i) {
    if (HiLiteDetails_.IndexOfName(agents.Caption(i)) >= 0) continue;
    std::unique_ptr<TSeries> s = agents.Agent(i)->CreateSeries();
    auto* h = dynamic_cast<THiLite*>(s.get());
    if (!h) continue;
    s.release();
    std::unique_ptr<THiLite> owned(h);
    owned->SetExtraMenuVisible(nullptr);
    HiLiteDetails_.Add(std::make_unique<THiLiteDetail>(agents.Caption(i), false, std::move(owned)));
  }
}

TIndicatorDetail* TFrameMivoChart::FindDetail(const TIndicatorDetailList& List, const std::string& Name) const {
  const int i = List.IndexOfName(Name);
  return i >= 0 ? List.GetItem(i) : nullptr;
}

// ---------------------------------------------------------------------------
// Loading

std::string TFrameMivoChart::GetSeriesTypeName() const {
  if (Compression == dcTick) return "Line";
  if (!SeriesType.empty()) return SeriesType;
  if (!LastTypeShown_.empty()) return LastTypeShown_;
  std::string t = KelvarnSettings()->GetDefaultChartType();
  return t.empty() ? "Bar" : t;
}

std::string TFrameMivoChart::KindCaption() const {
  if (!SeriesType.empty()) return SeriesType;
  if (TSeries* main = MainSeries()) return main->GetTypeName();
  return KelvarnSettings()->GetDefaultChartType();
}

void TFrameMivoChart::LoadSymbol(const TSymbolRec& S) {
  // A ratio shown over the same security is still replaced.
  if (Ratio_) Security_ = nullptr;
  Ratio_ = false;
  ClearSymbolRec(RatioSymbols[0]);
  ClearSymbolRec(RatioSymbols[1]);
  Symbol_ = S;
  ClearSymbolRec(PendingSymbol_);
  LoadSecurity(Symbol_);
}

TVKTSecurity* TFrameMivoChart::FindOrRequestSecurity(const TSymbolRec& S, TDataCompression C, bool& Requested) {
  PendingSymbol_ = S;
  PendingCompression_ = C;
  TVKTSecurity* found = TSecurityServices::GetSecurity(S, Requested, 0, SecurityKindOf(C));
  if (Requested) {
    TSecurityServices::AddRecentSymbol(S);
    PendingCompression_ = Chart().Compression();
  } else {
    ClearSymbolRec(PendingSymbol_);
  }
  return found;
}

void TFrameMivoChart::LoadSecurity(const TSymbolRec& S) {
  if (IsValidSymbolRec(PendingSymbol_) && SameSymbol(PendingSymbol_, S)) return;
  if (Matches(Security_, S)) return;
  bool requested = false;
  PendingPeriods_ = -1;
  TVKTSecurity* found = nullptr;
  // A price folder that cannot be read now (another program's write the
  // user chose not to wait for, say) is said once; the chart stays as it is.
  try {
    found = FindOrRequestSecurity(S, Compression, requested);
  } catch (const std::exception& e) {
    ClearSymbolRec(PendingSymbol_);
    MessageDlg(e.what(), mtError, {mbOK});
    return;
  }
  if (requested) {
    TSeries* main = MainSeries();
    LastTypeShown_ = main ? main->GetTypeName() : KelvarnSettings()->GetDefaultChartType();
    return;
  }
  if (found && found != Security_) ShowSecurityData(found, Compression, CompressionPeriods, KindCaption());
}

std::unique_ptr<TSeriesData> TFrameMivoChart::FillFrom(TVKTSecurity* Found) const {
  auto data = std::make_unique<TSeriesData>();
  if (!Found) return data;
  // Prices that cannot be read (a damaged file, another program's write the
  // user chose not to wait for) are said once; the chart opens without them.
  try {
    Found->FillSeriesData(*data);
  } catch (const std::exception& e) {
    data->Clear();
    MessageDlg(e.what(), mtError, {mbOK});
  }
  std::string description;
  TSecurityServices::GetSymbolDescription(Found, description);
  if (description.empty()) description = Found->GetDescription();
  // Captions name the security even when nothing describes it.
  data->SetDescription(description.empty() ? Found->GetSymbol() : description);
  return data;
}

void TFrameMivoChart::ShowSecurityData(TVKTSecurity* Found, TDataCompression C, int N, const std::string& Caption) {
  Security_ = Found;
  InstallSeriesData(FillFrom(Found), C, N, Caption);
  // A local security's last bar is brought up to its quote at once.
  RefreshQuote();
}

void TFrameMivoChart::InstallSeriesData(std::unique_ptr<TSeriesData> Data, TDataCompression C, int N,
                                        const std::string& Caption) {
  TCharter& chart = Chart();
  chart.SetTriggerMarker(0, 0);
  {
    TChartUpdate bracket(chart);
    chart.ClearDrawingTools();
    chart.ClearTextItems();
    TSeries* old = MainSeries();
    std::unique_ptr<TSeriesData> oldData = std::move(MainData_);
    TSeriesData* data = Data.get();
    MainData_ = std::move(Data);
    OverlayDetails_.SetSeriesData(data);
    WindowDetails_.SetSeriesData(data);
    HiLiteDetails_.SetSeriesData(data);
    HiLiteDetails_.ClearEvents();

    TSeriesAgent* agent = ChartSeriesTypes().Agent(ChartSeriesTypes().IndexOfExact(Caption));
    std::unique_ptr<TSeries> made = agent ? agent->CreateSeries() : nullptr;
    if (!made) made = std::make_unique<TBarSeries>();
    TSeries* fresh = made.get();
    if (old) fresh->AssignFrom(*old);
    fresh->PriceScale()->AutoTop = fresh->PriceScale()->AutoBottom = true;
    fresh->PriceScale()->AutoMinimumUnit = fresh->PriceScale()->AutoMaximumUnit = true;
    fresh->SetSeriesData(data);

    std::vector<TSeries*> sharers;
    std::vector<TSeries*> hilites;
    if (old) {
      sharers = old->ScaleSharers().Items();
      if (TSeriesList* list = old->AttachedHiLites()) {
        hilites = list->Items();
        list->Clear();
      }
    }
    TChartWindow* first = chart.GetChartWindows().GetWindow(0);
    const int at = old ? first->IndexOfSeries(old) : -1;
    // Replaces the old main series in place, or puts the first one in front.
    if (at >= 0) {
      first->InsertSeries(at, std::move(made));
    } else {
      std::vector<TSeries*> rest;
      for (int i = first->SeriesCount() - 1; i >= 0; --i) {
        rest.insert(rest.begin(), first->GetSeries(i));
        first->DetachSeries(first->GetSeries(i));
      }
      first->AddSeries(std::move(made));
      for (TSeries* s : rest) first->AddSeries(s);
    }
    for (TSeries* s : sharers)
      if (s != fresh) s->SetScaleSeries(fresh);
    if (TSeriesList* list = fresh->AttachedHiLites())
      for (TSeries* h : hilites) list->Add(h);
    chart.SetBaseSeries(fresh);
    chart.SetDateRange(0, data->GetLastDate());
    if (TSeriesData* shown = fresh->GetDisplayData()) chart.SetRightDate(shown->GetLastDate());
    if (oldData) RebindData(oldData.get(), data);
    chart.SetCompression(C, N);
    OverlayDetails_.SetCompression(C, N);
    WindowDetails_.SetCompression(C, N);
    HiLiteDetails_.SetCompression(C, N);
    // The replaced series goes before its data do.
    chart.FreeRetired();
    oldData.reset();
  }
  if (KelvarnSettings()->ReadUpdateOnOpen()) RequestDataUpdate();
  if (ApplyDefaultStudies) {
    AddDefaultIndicators();
    AddDefaultHiLites();
  }
  if (OnChartReplaced) OnChartReplaced(this);
}

void TFrameMivoChart::RebindData(TSeriesData* Old, TSeriesData* New) {
  TChartWindowList& panes = Chart().GetChartWindows();
  for (int p = 0; p < panes.Count(); ++p) {
    TChartWindow* pane = panes.GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i)
      if (pane->GetSeries(i)->GetSeriesData() == Old) pane->GetSeries(i)->SetSeriesData(New);
  }
  for (TIndicatorDetailList* list : {&OverlayDetails_, &WindowDetails_})
    for (int i = 0; i < list->Count(); ++i) {
      TIndicator* ind = list->GetItem(i)->Indicator.get();
      if (ind && ind->GetSeriesData() == Old) ind->SetSeriesData(New);
    }
  for (int i = 0; i < HiLiteDetails_.Count(); ++i) {
    THiLite* h = HiLiteDetails_.GetItem(i)->HiLite.get();
    if (h && h->GetSeriesData() == Old) h->SetSeriesData(New);
  }
}

void TFrameMivoChart::ShowSecurity(TVKTSecurity* Found) {
  Security_ = Found;
  TSymbolRec rec;
  KeyToSymbolRec(Found->GetSymbol() + ";" + Found->GetExchange() + ";" + std::to_string(Found->GetOccurrence()), rec);
  LoadSymbol(rec);
  const std::string type = GetSeriesTypeName();
  // A main series already shown is replaced, never joined by a second one.
  {
    TChartUpdate bracket(Chart());
    InstallSeriesData(FillFrom(Found), Compression, CompressionPeriods, type);
    if (TSeries* main = MainSeries()) Chart().SetBarSpacing(BarSpacingForSeriesType(main->GetTypeName()));
    Chart().SetModified(false);
  }
  Chart().SetModified(false);
  if (Quote_) Quote_->SetSymbolRec(Symbol_);
  RefreshQuote();
  ApplyChartCompression();
}

void TFrameMivoChart::HandleDataStored(std::int32_t Code, const TSymbolRec& S) {
  if (!IsValidSymbolRec(S)) return;
  if (IsValidSymbolRec(PendingSymbol_) && SameSymbol(PendingSymbol_, S)) {
    if (PendingPeriods_ == -1) {
      // Looked up without a new request: the one that just ended was it.
      TVKTSecurity* found = TSecurityServices::FindSecurity(S, 1 | 2, SecurityKindOf(PendingCompression_));
      if (!found) return;
      ClearSymbolRec(PendingSymbol_);
      const bool same = !Security_ || (SameText(Security_->GetSymbol(), found->GetSymbol()) &&
                                       SameText(Security_->GetExchange(), found->GetExchange()) &&
                                       Security_->GetOccurrence() == found->GetOccurrence());
      if (same)
        ShowSecurity(found);
      else
        ShowSecurityData(found, Chart().Compression(), Chart().CompressionPeriods(), GetSeriesTypeName());
      LastTypeShown_.clear();
      if (OnPendingSecurityShown) OnPendingSecurityShown(this);
    } else {
      ClearSymbolRec(PendingSymbol_);
      const int periods = PendingPeriods_;
      SetCompression(PendingCaption_, PendingCompression_, periods);
    }
    return;
  }
  TSeries* main = MainSeries();
  if (!main || !main->GetDisplayData() || !Security_) return;
  if (!(IsDaily(Compression) || Code == 72)) return;
  if (!Matches(Security_, S)) return;
  {
    TChartUpdate bracket(Chart());
    TSeriesData* data = main->GetSeriesData();
    data->FreeBaseData();
    data->Clear();
    Security_->FillSeriesData(*data);
    data->SetCompression(Compression, 1);
    main->SetSeriesData(data);
    Chart().SetWeekendsAndGaps(Chart().DisplayWeekends(), Chart().DisplayGapsInData());
    if (Chart().Compression() != dcDaily) main->SetCompression(Chart().Compression(), Chart().CompressionPeriods());
    RecalculateStudies();
  }
  RefreshQuote();
}

// Stays attached to the router: a later load may need it again. A request
// that ended without data is said once; the router does not ask again at once.
void TFrameMivoChart::EndRemoteRequest(const TSymbolRec& S) {
  if (!SameSymbol(S, Symbol_)) return;
  const bool waited = IsValidSymbolRec(PendingSymbol_) && SameSymbol(PendingSymbol_, S);
  ClearSymbolRec(PendingSymbol_);
  LoadSecurity(Symbol_);
  if (waited && !Security_ && !IsValidSymbolRec(PendingSymbol_))
    MessageDlg("There is No Data Available For " + S.Symbol + ".", mtInformation, {mbOK});
}

void TFrameMivoChart::Update(std::int32_t Code, const std::string& Text) {
  // The chart keeps drawing its own copy of the prices; the security is
  // found again in the next database when it is needed.
  if (Code == kNotifyPriceDatabaseClosing) {
    Security_ = nullptr;
    return;
  }
  if (Code == 110) {
    RecalculateStudies();
    return;
  }
  // 66, 68 and 69: the request ended without data (68: the account may not see it).
  if (Code != 60 && Code != 72 && Code != 62 && Code != 66 && Code != 68 && Code != 69) return;
  TSymbolRec rec;
  KeyToSymbolRec(Text, rec);
  if (Code == 60 || Code == 72)
    HandleDataStored(Code, rec);
  else
    EndRemoteRequest(rec);
}

// ---------------------------------------------------------------------------
// Compression

void TFrameMivoChart::SetCompression(const std::string& Caption, TDataCompression C, int N) {
  PendingPeriods_ = -1;
  TSeries* main = MainSeries();
  TSeriesData* data = main ? main->GetSeriesData() : nullptr;
  if (!data) return;
  if (C == main->Compression && N == main->CompressionPeriods) return;
  const TDataCompression raw = data->BaseCompression();
  const bool met = (C == dcTick && raw == dcTick) || (IsIntraday(C) && raw == dcMinute) ||
                   (IsDaily(C) && raw == dcDaily);
  if (!met) {
    bool requested = false;
    TVKTSecurity* found = FindOrRequestSecurity(Symbol_, C, requested);
    if (requested) {
      PendingCaption_ = Caption;
      PendingPeriods_ = N;
      PendingCompression_ = C;
      return;
    }
    if (!found) {
      const std::string code = Security_ ? Security_->GetSymbol() : RatioSymbols[0].Symbol;
      MessageDlg("There is no " + std::string(CompressionKindNames[C]) + " Data available for " + code + ".",
                 mtInformation, {mbOK});
      return;
    }
    ReplaceBaseData(found);
  }
  TChartUpdate bracket(Chart());
  Chart().SetCompression(C, N);
  Compression = C;
  if ((main = MainSeries())) {
    LastTypeShown_ = main->GetTypeName();
    const std::string wanted = GetSeriesTypeName();
    if (wanted != LastTypeShown_ && ChartSeriesTypes().IndexOfExact(wanted) >= 0)
      Chart().ChangeSeriesType(main, wanted, false);
  }
  OverlayDetails_.SetCompression(Chart().Compression(), Chart().CompressionPeriods());
  WindowDetails_.SetCompression(Chart().Compression(), Chart().CompressionPeriods());
  HiLiteDetails_.SetCompression(Chart().Compression(), Chart().CompressionPeriods());
  RefreshQuote();
  Chart().ResetScales();
}

// Every user of the old data is given the new data before the old go.
void TFrameMivoChart::ReplaceBaseData(TVKTSecurity* Found) {
  Security_ = Found;
  std::unique_ptr<TSeriesData> fresh = FillFrom(Found);
  std::unique_ptr<TSeriesData> old = std::move(MainData_);
  MainData_ = std::move(fresh);
  HiLiteDetails_.ClearEvents();
  if (old) RebindData(old.get(), MainData_.get());
  if (TSeries* main = MainSeries())
    if (main->GetSeriesData() != MainData_.get()) main->SetSeriesData(MainData_.get());
  Chart().SetBaseSeries(MainSeries());
  old.reset();
}

void TFrameMivoChart::ApplyChartCompression() {
  const TCharter& chart = MivoCharter1->Chart();
  const int n = chart.CompressionPeriods();
  std::string caption;
  switch (chart.Compression()) {
    case dcTick: caption = "Tick"; break;
    case dcMinute: caption = std::to_string(n) + " Minute"; break;
    case dcHourly: caption = std::to_string(n) + " Hour"; break;
    default: caption = CompressionKindNames[chart.Compression()]; break;
  }
  const bool minutes = IsIntraday(chart.Compression());
  SetCompression(caption, chart.Compression(), minutes ? n : 1);
}

// ---------------------------------------------------------------------------
// Saved charts

TSeriesData* TFrameMivoChart::DataSource(TSeries* Series, const std::string& Symbol, const std::string& Exchange,
                                         std::int32_t Occurrence) {
  TCharter& chart = Chart();
  TSeries* base = chart.BaseSeries();
  TSymbolRec rec;
  ClearSymbolRec(rec);
  rec.Symbol = Symbol;
  rec.Exchange = Exchange;
  rec.Occurrence = Occurrence;
  auto fill = [&](TVKTSecurity* found) {
    std::unique_ptr<TSeriesData> data = FillFrom(found);
    std::string description;
    if (found) {
      rec.Symbol = found->GetSymbol();
      rec.Exchange = found->GetExchange();
      rec.Occurrence = found->GetOccurrence();
    }
    TSecurityServices::GetSymbolRecDescription(rec, description);
    if (!description.empty()) data->SetDescription(description);
    return data;
  };
  if (!base) {
    TVKTSecurity* found = Security_;
    if (!SameText(Symbol, "Template")) {
      bool requested = false;
      found = FindOrRequestSecurity(rec, Compression, requested);
    }
    if (MainData_) RetiringData_.push_back(std::move(MainData_));
    MainData_ = fill(found);
    if (found) Security_ = found;
    return MainData_.get();
  }
  if (Series == base) return MainData_.get();
  for (TIndicatorDetailList* list : {&OverlayDetails_, &WindowDetails_})
    for (int i = 0; i < list->Count(); ++i)
      if (list->GetItem(i)->Indicator.get() == Series)
        return Series->GetSeriesData() ? Series->GetSeriesData() : MainData_.get();
  TSeriesData* baseData = base->GetSeriesData();
  if ((baseData && !SameText(Symbol, baseData->Symbol())) || dynamic_cast<TMainSeries*>(Series)) {
    TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
    TVKTSecurity* found = db ? db->FindSecurityBy(Symbol, Exchange, Occurrence, 2) : nullptr;
    OverlayData_.push_back(fill(found));
    return OverlayData_.back().get();
  }
  return MainData_.get();
}

bool TFrameMivoChart::LoadChart(TObjectFilerObject& Object) {
  TCharter& chart = Chart();
  {
    TChartUpdate bracket(chart);
    TakeStudiesOffPanes();
    chart.LoadFromFiler(Object);
    if (TSeries* main = MainSeries()) {
      // A template's main series draws the security the frame shows.
      if (SameText(main->Symbol, "Template") && Security_) {
        main->Symbol = Security_->GetSymbol();
        main->Exchange = Security_->GetExchange();
        main->Occurrence = Security_->GetOccurrence();
        if (TSeriesData* d = main->GetSeriesData()) {
          d->SetSymbol(main->Symbol);
          d->SetExchange(main->Exchange);
          d->SetOccurrence(main->Occurrence);
        }
      }
      ClearSymbolRec(Symbol_);
      Symbol_.Symbol = main->Symbol;
      Symbol_.Exchange = main->Exchange;
      Symbol_.Occurrence = main->Occurrence;
      Compression = main->Compression;
    }
    chart.FreeRetired();
    RetiringData_.clear();
  }
  bool requested = false;
  TVKTSecurity* found = FindOrRequestSecurity(Symbol_, Compression, requested);
  if (found) Security_ = found;
  RefreshStudies();
  BindSecondaryData();
  return requested;
}

// ---------------------------------------------------------------------------
// Ratio

void TFrameMivoChart::LoadRatio(const TSymbolRec& A, const TSymbolRec& B) {
  TChartUpdate bracket(Chart());
  Ratio_ = true;
  RatioSymbols[0] = A;
  RatioSymbols[1] = B;
  bool requestedA = false, requestedB = false;
  TVKTSecurity* a = FindOrRequestSecurity(A, Compression, requestedA);
  const TSymbolRec pendingA = PendingSymbol_;
  TVKTSecurity* b = FindOrRequestSecurity(B, Compression, requestedB);
  if (!IsValidSymbolRec(PendingSymbol_) && requestedA) PendingSymbol_ = pendingA;
  if (!a || !b) return;
  std::unique_ptr<TSeriesData> da = FillFrom(a), db = FillFrom(b);
  auto result = std::make_unique<TSeriesData>();
  result->Assign(*da);
  result->Clear();
  const int fields = da->FieldCount();
  for (da->First(); !da->Eof(); da->Next()) {
    if (!db->Locate(da->CurrentDate())) continue;
    TValueArray values(fields);
    for (int i = 0; i < fields; ++i) {
      const double bv = db->GetValue(i);
      values[i] = bv > 0 ? da->GetValue(i) / bv : 0;
    }
    result->AddValues(values, da->CurrentDate());
  }
  result->SetDescription(A.Symbol + " / " + B.Symbol);
  InstallSeriesData(std::move(result), Compression, CompressionPeriods, KindCaption());
}

// ---------------------------------------------------------------------------
// Data updates

void TFrameMivoChart::RequestDataUpdate() {
  if (!Matches(Security_, Symbol_) && IsValidSymbolRec(Symbol_) && !Ratio_) {
    RemoteData()->RefreshDataOnDemand(Symbol_);
    LoadSecurity(Symbol_);
  }
  TSeries* main = MainSeries();
  if (!Security_ || !main || !main->GetDisplayData()) return;
  LastTypeShown_ = main->GetTypeName();
  TSeriesData* data = main->GetSeriesData();
  const TDateTime last = data && data->RecordCount() > 0 ? data->GetLastDate() : -1;
  const std::uint8_t kind = GetCompressionKind();
  RemoteData()->RequestData(Symbol_, this, last, 4, kind);
  TChartWindow* first = Chart().GetChartWindows().GetWindow(0);
  for (int i = 1; first && i < first->SeriesCount(); ++i) {
    TSeries* s = first->GetSeries(i);
    if (!s->GetSeriesData() || s->GetSeriesData() == first->GetSeries(0)->GetSeriesData()) continue;
    const TSymbolRec rec = SecurityOf(*s);
    if (!IsValidSymbolRec(rec)) continue;
    const TDateTime d = s->GetSeriesData()->GetLastDate();
    if (TSecurityServices::IsDataOutOfDate(rec.Exchange, true, d)) RemoteData()->RequestData(rec, this, d, 4, kind);
  }
}

// The last bar follows the security's latest quote; a quote without values
// leaves the chart as it is.
void TFrameMivoChart::RefreshQuote() {
  if (!Quote_ || Ratio_) return;
  if (!Matches(Security_, Quote_->Symbol)) Quote_->SetSymbolRec(Symbol_);
  if (!IsValidSymbolRec(Quote_->Symbol) || !Quote_->RefreshFromRemoteData()) return;
  TSeries* main = MainSeries();
  TSeriesData* data = main ? main->GetSeriesData() : nullptr;
  // The last bar as it stands: studies are calculated again only when the quote changed it.
  const auto lastBar = [data] {
    std::vector<double> bar;
    if (!data || data->RecordCount() == 0) return bar;
    bar.push_back(data->GetLastDate());
    bar.push_back(data->RecordCount());
    if (data->Locate(data->GetLastDate()))
      for (int i = 0; i < data->FieldCount(); ++i) bar.push_back(data->GetValue(i));
    return bar;
  };
  const std::vector<double> before = lastBar();
  TChartUpdate bracket(Chart());
  try {
    TSecurityServices::UpdateChartFromQuote(&Chart(), Quote_.get());
  } catch (const std::exception&) {
    // A quote the chart's period cannot take leaves the bars as they were.
    return;
  }
  if (lastBar() != before) RecalculateStudies();
}

void TFrameMivoChart::RecalculateStudies() {
  TSeries* main = MainSeries();
  if (!main) return;
  TSeriesData* data = main->GetSeriesData();
  for (TIndicatorDetailList* list : {&OverlayDetails_, &WindowDetails_})
    for (int i = 0; i < list->Count(); ++i) {
      TIndicator* ind = list->GetItem(i)->Indicator.get();
      if (ind && ind->GetSeriesData()) ind->SetSeriesData(data);
    }
  for (int i = 0; i < HiLiteDetails_.Count(); ++i) {
    THiLite* h = HiLiteDetails_.GetItem(i)->HiLite.get();
    if (h && h->GetSeriesData()) {
      h->SetSeriesData(data);
      h->ClearEvents();
    }
  }
  update();
}

// ---------------------------------------------------------------------------
// Spacer and step buttons

void TFrameMivoChart::SetChartSpacerVisible(bool Value) {
  SpacerShown_ = Value;
  ChartSpacer->setVisible(Value);
  TVisibleButtons buttons =
      Value ? SpacerButtons({btTrading, btCalendar, btResetScales, btIncreaseSpacing, btDecreaseSpacing}) : 0;
  if (Value && SpacerSteps_) buttons |= SpacerButtons({btPrevChart, btNextChart});
  if (Value && SpacerRatings_) buttons |= SpacerButtons({btRatings});
  if (Value && SpacerButtonsOnly) buttons = SpacerButtonsOnly;
  ChartSpacer->SetVisibleButtons(buttons);
  Chart().SetScrollBarWidthSubtraction(Value ? ChartSpacer->width() : 0);
  if (Value) {
    ChartSpacer->move(width() - ChartSpacer->width(), height() - ChartSpacer->height());
    ChartSpacer->raise();
  }
}

void TFrameMivoChart::SetStepThroughButtonsVisible(bool Value) {
  StepButtonsShown_ = Value;
  pnlStepThroughButtons->setVisible(Value);
  if (Value)
    PlaceStepThroughButtons();
  else
    Chart().SetScrollBarLeftOffset(0);
}

void TFrameMivoChart::PlaceStepThroughButtons() {
  pnlStepThroughButtons->move(0, height() - pnlStepThroughButtons->height());
  pnlStepThroughButtons->raise();
  Chart().SetScrollBarLeftOffset(pnlStepThroughButtons->width());
}

void TFrameMivoChart::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  MivoCharter1->setGeometry(0, 0, width(), height());
  if (StepButtonsShown_) PlaceStepThroughButtons();
  if (SpacerShown_) SetChartSpacerVisible(true);
}

// ---------------------------------------------------------------------------
// Studies

bool TFrameMivoChart::IsStudySelected(int Kind, const std::string& Name) const {
  if (Kind == kStudyOverlay || Kind == kStudyWindow) {
    TIndicatorDetail* d = FindDetail(Kind == kStudyOverlay ? OverlayDetails_ : WindowDetails_, Name);
    return d && d->Selected;
  }
  if (Kind == kStudyHiLite) return HiLiteDetails_.IsSelected(Name);
  return false;
}

bool TFrameMivoChart::IsStudyAvailable(int Kind, const std::string& Name) const {
  if (Kind == kStudyOverlay || Kind == kStudyWindow) {
    TIndicatorDetail* d = FindDetail(Kind == kStudyOverlay ? OverlayDetails_ : WindowDetails_, Name);
    return d && d->Shown;
  }
  if (Kind == kStudyHiLite) {
    THiLite* h = HiLiteDetails_.GetHiLite(Name);
    return h && h->AllowsCompression(Compression);
  }
  return true;
}

bool TFrameMivoChart::SetStudyShown(int Kind, const std::string& Name, bool Show) {
  if (TSeries* main = MainSeries()) Compression = main->Compression;
  bool result = true;
  if (Kind == kStudyOverlay) {
    if (TIndicatorDetail* d = FindDetail(OverlayDetails_, Name)) {
      d->Selected = Show && d->Shown;
      ApplyOverlayIndicators();
      result = d->Selected;
    }
  } else if (Kind == kStudyWindow) {
    if (TIndicatorDetail* d = FindDetail(WindowDetails_, Name)) {
      d->Selected = Show && d->Shown;
      ShowWindowIndicator(*d, d->Selected);
      result = d->Selected;
    }
  } else if (Kind == kStudyHiLite) {
    const int i = HiLiteDetails_.IndexOfName(Name);
    if (THiLiteDetail* d = HiLiteDetails_.GetItem(i)) {
      d->Selected = Show && d->HiLite->AllowsCompression(Compression);
      if (Show && !d->Selected) d->HiLite->ExplainRefusedCompression();
      ApplyHiLites();
      result = d->Selected;
    }
  }
  setFocus();
  return result;
}

void TFrameMivoChart::AddDefaultIndicators() {
  TCharter& chart = Chart();
  TChartUpdate bracket(chart);
  TChartWindowList& panes = chart.GetChartWindows();
  for (int p = panes.Count() - 1; p >= 1; --p) {
    TChartWindow* pane = panes.GetWindow(p);
    for (int i = pane->SeriesCount() - 1; i >= 0; --i)
      if (dynamic_cast<TIndicator*>(pane->GetSeries(i))) pane->DetachSeries(pane->GetSeries(i));
    panes.Delete(p);
  }
  if (TChartWindow* first = panes.GetWindow(0))
    for (int i = first->SeriesCount() - 1; i >= 0; --i)
      if (dynamic_cast<TIndicator*>(first->GetSeries(i))) first->DetachSeries(first->GetSeries(i));
  AddOverlayIndicator("Mov Avg - Exponential");
  AddWindowIndicator("MACD");
  AddWindowIndicator("Stochastic");
  AddWindowIndicator("Volume");
  RefreshStudies();
}

void TFrameMivoChart::AddDefaultHiLites() {
  for (int i = 0; i < HiLiteDetails_.Count(); ++i) HiLiteDetails_.GetItem(i)->Selected = false;
  const int i = HiLiteDetails_.IndexOfName("Elliott Wave");
  if (THiLiteDetail* d = HiLiteDetails_.GetItem(i)) d->Selected = true;
  ApplyHiLites();
}

void TFrameMivoChart::AddOverlayIndicator(const std::string& Name) {
  TSeries* main = MainSeries();
  TIndicatorDetail* d = FindDetail(OverlayDetails_, Name);
  if (!main || !d || !d->Indicator) return;
  TIndicator* ind = d->Indicator.get();
  if (SameText(Name, "Mov Avg - Exponential")) ind->ApplyParameterStrings(std::vector<std::string>{"Periods1=21"});
  TChartUpdate bracket(Chart());
  if (!ind->GetSeriesData()) {
    ind->SetShowSignals(true);
    ind->SetSeriesData(main->GetSeriesData());
  }
  ind->SetScaleSeries(main);
  main->GetChartWindow()->AddSeries(static_cast<TSeries*>(ind));
  Chart().SetModified(true);
}

namespace {
void SetIndicatorParameter(TIndicator& Indicator, const std::string& Name, double Value) {
  if (TIndicatorParameter* p = Indicator.Parameters.Find(Name)) p->Value = Value;
}
}  // namespace

void TFrameMivoChart::PlaceInNewPane(TIndicator* Ind) {
  TCharter& chart = Chart();
  if (!Ind->AllowsCompression(Compression)) return;
  chart.AddChartWindow();
  TSeries* main = MainSeries();
  if (!Ind->GetSeriesData() && main) {
    Ind->SetShowSignals(true);
    Ind->SetSeriesData(main->GetSeriesData());
  }
  TChartWindowList& panes = chart.GetChartWindows();
  panes.GetWindow(panes.Count() - 1)->AddSeries(static_cast<TSeries*>(Ind));
  const int h = chart.Height();
  const double scale = chart.OutputScale();
  panes.GetWindow(0)->SetHeight(RoundHalfEven(h - (chart.WindowMarginTop() + chart.WindowMarginBottom()) * scale));
  for (int p = 1; p < panes.Count(); ++p) panes.GetWindow(p)->SetHeight(RoundHalfEven(h / 1.5));
}

void TFrameMivoChart::AddWindowIndicator(const std::string& Name) {
  TIndicatorDetail* d = FindDetail(WindowDetails_, Name);
  if (!d || !d->Indicator || !MainSeries()) return;
  TIndicator* ind = d->Indicator.get();
  if (Chart().GetChartWindows().FindSeriesByTypeName(ind->GetTypeName())) return;
  if (SameText(Name, "MACD")) {
    SetIndicatorParameter(*ind, "Short Periods", 12);
    SetIndicatorParameter(*ind, "Long Periods", 26);
    SetIndicatorParameter(*ind, "Signal Periods", 9);
  } else if (SameText(Name, "Stochastic")) {
    SetIndicatorParameter(*ind, "%K Periods", 17);
    SetIndicatorParameter(*ind, "%K Smoothing", 8);
    SetIndicatorParameter(*ind, "%D Periods", 9);
  }
  TChartUpdate bracket(Chart());
  if (!ind->GetSeriesData()) ind->OnGetSecondaryData = SecondaryPrices();
  PlaceInNewPane(ind);
}

TGetSecondaryDataEvent TFrameMivoChart::SecondaryPrices() {
  return [this](const std::string& Code, TVKTDataRecordArray& Records, int, const std::string& Exchange) {
    ReadSecondaryPrices(Code, Exchange, SecurityKindOf(Compression), Records, LastReported_);
  };
}

void TFrameMivoChart::BindSecondaryData() { BindSecondaryPrices(Chart(), SecondaryPrices()); }

void TFrameMivoChart::ShowWindowIndicator(TIndicatorDetail& Entry, bool Show) {
  TIndicator* ind = Entry.Indicator.get();
  if (!ind) return;
  TChartUpdate bracket(Chart());
  TChartWindowList& panes = Chart().GetChartWindows();
  if (Show) {
    if (panes.FindSeriesByTypeName(ind->GetTypeName())) return;
    PlaceInNewPane(ind);
    BindSecondaryData();
    return;
  }
  for (int p = 1; p < panes.Count(); ++p) {
    TChartWindow* pane = panes.GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i)
      if (SameText(pane->GetSeries(i)->GetTypeName(), ind->GetTypeName())) {
        // The frame owns its studies: they leave the pane before it goes.
        for (int k = pane->SeriesCount() - 1; k >= 0; --k)
          if (!Chart().OwnsSeries(pane->GetSeries(k))) pane->DetachSeries(pane->GetSeries(k));
        panes.Delete(p);
        return;
      }
  }
}

void TFrameMivoChart::ApplyOverlayIndicators() {
  TSeries* main = MainSeries();
  // A chart read from a damaged document may keep a main series off every pane.
  if (!main || !main->GetChartWindow()) return;
  TChartUpdate bracket(Chart());
  TChartWindow* first = main->GetChartWindow();
  for (int i = first->SeriesCount() - 1; i >= 1; --i) {
    TSeries* s = first->GetSeries(i);
    if (dynamic_cast<TIndicator*>(s)) {
      s->SetScaleSeries(nullptr);
      if (Chart().OwnsSeries(s))
        first->DeleteSeries(i);
      else
        first->DetachSeries(s);
    }
  }
  for (int i = 0; i < OverlayDetails_.Count(); ++i) {
    TIndicatorDetail* d = OverlayDetails_.GetItem(i);
    TIndicator* ind = d->Indicator.get();
    if (!d->Selected || !ind || !ind->AllowsCompression(Compression)) continue;
    if (!ind->GetSeriesData()) ind->SetSeriesData(main->GetSeriesData());
    ind->SetScaleSeries(main);
    first->AddSeries(static_cast<TSeries*>(ind));
    Chart().SetModified(true);
  }
  BindSecondaryData();
}

void TFrameMivoChart::ApplyHiLites() {
  TSeries* main = MainSeries();
  // A chart read from a damaged document may keep a main series off every pane.
  if (!main || !main->GetChartWindow()) return;
  TChartUpdate bracket(Chart());
  TChartWindow* first = main->GetChartWindow();
  for (int i = first->SeriesCount() - 1; i >= 1; --i) {
    TSeries* s = first->GetSeries(i);
    if (dynamic_cast<THiLite*>(s)) {
      if (Chart().OwnsSeries(s))
        first->DeleteSeries(i);
      else
        first->DetachSeries(s);
    }
  }
  TSeriesList* attached = main->AttachedHiLites();
  if (attached) attached->Clear();
  for (int i = 0; i < HiLiteDetails_.Count(); ++i) {
    THiLiteDetail* d = HiLiteDetails_.GetItem(i);
    THiLite* h = d->HiLite.get();
    if (!d->Selected || !h || !h->AllowsCompression(Compression)) continue;
    if (!h->GetSeriesData()) {
      h->BaseSeriesChanged(main);
      h->SetSeriesData(main->GetSeriesData());
    }
    h->SetActive(true);
    h->SetScaleSeries(main);
    first->AddSeries(static_cast<TSeries*>(h));
    if (attached) attached->Add(h);
    h->AddEventLists(Chart().CompanyEvents());
    Chart().SetModified(true);
    if (h->GetTypeName() == "Company Earnings") Chart().CompanyEvents().SetFilter(h->GetShortName());
  }
}

void TFrameMivoChart::RefreshStudies() {
  TChartUpdate bracket(Chart());
  SyncIndicatorSelection(OverlayDetails_);
  SyncIndicatorSelection(WindowDetails_);
  SyncHiLiteSelection();
}

void TFrameMivoChart::SyncIndicatorSelection(TIndicatorDetailList& List) {
  if (!MainSeries()) return;
  TChartWindowList& panes = Chart().GetChartWindows();
  for (int i = 0; i < List.Count(); ++i) {
    TIndicatorDetail* d = List.GetItem(i);
    bool shown = false;
    for (int p = 0; p < panes.Count() && !shown; ++p)
      for (int k = 0; k < panes.GetWindow(p)->SeriesCount() && !shown; ++k)
        shown = panes.GetWindow(p)->GetSeries(k) == d->Indicator.get() ||
                panes.GetWindow(p)->GetSeries(k)->GetTypeName() == d->Indicator->GetTypeName();
    d->Selected = shown;
  }
}

void TFrameMivoChart::SyncHiLiteSelection() {
  TSeries* main = MainSeries();
  if (!main) return;
  TChartWindow* first = main->GetChartWindow();
  TSeriesList* attached = main->AttachedHiLites();
  for (int i = 0; i < HiLiteDetails_.Count(); ++i) {
    THiLiteDetail* d = HiLiteDetails_.GetItem(i);
    bool shown = false;
    for (int k = 0; first && k < first->SeriesCount() && !shown; ++k)
      shown = first->GetSeries(k)->GetTypeName() == d->HiLite->GetTypeName();
    d->Selected = shown;
    if (!shown && attached)
      for (TSeries* s : attached->Items())
        if (s && s->GetTypeName() == d->HiLite->GetTypeName()) {
          attached->Remove(s);
          break;
        }
  }
}

void TFrameMivoChart::ClearStudies() {
  {
    TChartUpdate bracket(Chart());
    for (int i = 0; i < OverlayDetails_.Count(); ++i) OverlayDetails_.GetItem(i)->Selected = false;
    ApplyOverlayIndicators();
    for (int i = 0; i < WindowDetails_.Count(); ++i) {
      WindowDetails_.GetItem(i)->Selected = false;
      ShowWindowIndicator(*WindowDetails_.GetItem(i), false);
    }
    for (int i = 0; i < HiLiteDetails_.Count(); ++i) HiLiteDetails_.GetItem(i)->Selected = false;
    ApplyHiLites();
  }
}

}  // namespace mivo
