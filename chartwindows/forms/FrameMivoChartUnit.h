#pragma once
// The chart frame: a chart of one security (or of the ratio of two) that any
// window can embed. It finds the security in the default price database or
// asks the remote-data router for it, builds the main series of the wanted
// kind, offers every registered indicator and highlighter as a study that
// the host switches by name, and applies the default studies.
//
// Ownership: the frame owns the series data its main series draws (one
// owner; every series, indicator and highlighter holds a plain handle) and
// every indicator and highlighter through its choice lists. The chart owns
// the main series. Data are released only after every user was rebound.
#include <QFrame>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/MIVOCharter.h"
#include "chart/forms/ChartControl.h"
#include "chart/forms/ChartSpacer.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/SeriesData.h"
#include "core/SymbolListUnit.h"
#include "hilites/MIVOCharterHiLites.h"
#include "indicators/MIVOIndicator.h"

namespace mivo {

class TVKTSecurity;
class TQuote;

// Study kinds as hosts pass them.
inline constexpr int kStudyOverlay = 4, kStudyWindow = 5, kStudyHiLite = 6;

extern const char* const CompressionKindNames[8];

class TFrameMivoChart : public QWidget, public TSimpleSubject {
  Q_OBJECT
public:
  explicit TFrameMivoChart(QWidget* Parent = nullptr);
  ~TFrameMivoChart() override;

  // --- host operations
  void LoadSymbol(const TSymbolRec& Symbol);
  void LoadRatio(const TSymbolRec& Numerator, const TSymbolRec& Denominator);
  // The ratio chart of two securities; the frame then counts as relative
  // until a security of its own is loaded.
  void ShowRelative(const TSymbolRec& Numerator, const TSymbolRec& Denominator) { LoadRatio(Numerator, Denominator); }
  bool IsRelative() const { return Ratio_; }
  // Asks the remote-data service for the frame's newer records.
  void RefreshFromRemoteData() { RequestDataUpdate(); }
  // Not 0: the only buttons the shown spacer offers.
  TVisibleButtons SpacerButtonsOnly = 0;
  void SetCompression(const std::string& Caption, TDataCompression Compression, int Periods);
  void SetChartSpacerVisible(bool Value);
  // The spacer also shows its previous and next buttons (a window that steps
  // through securities sets it before showing the spacer).
  void SetSpacerStepButtons(bool Value) { SpacerSteps_ = Value; }
  void SetSpacerRatingsButton(bool Value) { SpacerRatings_ = Value; }
  void SetStepThroughButtonsVisible(bool Value);
  void RequestDataUpdate();
  int GetCompressionKind() const;
  // Reads a saved "Chart" object and takes its security; true when that
  // security had to be asked of the router.
  bool LoadChart(TObjectFilerObject& Object);

  // --- studies
  bool IsStudySelected(int Kind, const std::string& Name) const;
  bool IsStudyAvailable(int Kind, const std::string& Name) const;
  bool SetStudyShown(int Kind, const std::string& Name, bool Show);
  void RefreshStudies();
  void ClearStudies();
  // Gives every indicator on the chart that reads another period's prices
  // (pivot points) the frame's price lookup and calculates it again: a chart
  // read from a page, template or screen brings instances that know no frame.
  void BindSecondaryData();

  // --- observer and subject: 60/72 stored, 62/66 request ended, 110 records added
  void Update(std::int32_t Code, const std::string& Text) override;

  TCharter& Chart() { return MivoCharter1->Chart(); }
  TChartControl* ChartControl() const { return MivoCharter1; }
  TChartSpacer* Spacer() const { return ChartSpacer; }
  TSeries* MainSeries() const;
  TSeriesData* MainData() const { return MainData_.get(); }
  TQuote* Quote() const { return Quote_.get(); }
  TVKTSecurity* Security() const { return Security_; }
  const TSymbolRec& Symbol() const { return Symbol_; }
  const TSymbolRec& PendingSymbol() const { return PendingSymbol_; }
  TIndicatorDetailList& WindowDetails() { return WindowDetails_; }
  TIndicatorDetailList& OverlayDetails() { return OverlayDetails_; }
  THiLiteDetailList& HiLiteDetails() { return HiLiteDetails_; }

  std::string SeriesType;
  bool ApplyDefaultStudies = true;
  TDataCompression Compression = dcWeekly;
  int CompressionPeriods = 1;
  TSymbolRec RatioSymbols[2];
  std::function<void(TFrameMivoChart*)> OnEndDrawingTool;
  std::function<void(TFrameMivoChart*)> OnChartReplaced;
  // After the prices of a security asked of the router are shown.
  std::function<void(TFrameMivoChart*)> OnPendingSecurityShown;

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  static void ReturnFreedMemoryLater();
  void FillIndicatorDetails();
  void FillHiLiteDetails();
  std::string GetSeriesTypeName() const;
  std::string KindCaption() const;
  void LoadSecurity(const TSymbolRec& S);
  // The security, or nullptr; Requested tells whether the router was asked.
  TVKTSecurity* FindOrRequestSecurity(const TSymbolRec& S, TDataCompression C, bool& Requested);
  std::unique_ptr<TSeriesData> FillFrom(TVKTSecurity* Security) const;
  void ShowSecurityData(TVKTSecurity* Found, TDataCompression C, int N, const std::string& Caption);
  void ShowSecurity(TVKTSecurity* Found);
  void InstallSeriesData(std::unique_ptr<TSeriesData> Data, TDataCompression C, int N, const std::string& Caption);
  void HandleDataStored(std::int32_t Code, const TSymbolRec& S);
  void EndRemoteRequest(const TSymbolRec& S);
  void ReplaceBaseData(TVKTSecurity* Found);
  void RebindData(TSeriesData* Old, TSeriesData* New);
  void ApplyChartCompression();
  void RecalculateStudies();
  void RefreshQuote();
  void PlaceStepThroughButtons();
  void AddDefaultIndicators();
  void AddDefaultHiLites();
  void AddOverlayIndicator(const std::string& Name);
  void AddWindowIndicator(const std::string& Name);
  void ShowWindowIndicator(TIndicatorDetail& Entry, bool Show);
  void PlaceInNewPane(TIndicator* Indicator);
  void ApplyOverlayIndicators();
  void ApplyHiLites();
  void SyncIndicatorSelection(TIndicatorDetailList& List);
  void SyncHiLiteSelection();
  TIndicatorDetail* FindDetail(const TIndicatorDetailList& List, const std::string& Name) const;
  void TakeStudiesOffPanes();
  // The price records of the latest occurrence of a symbol code on an
  // exchange, for indicators that compare with another security.
  // Another period's prices for the frame's studies, at the frame's period.
  TGetSecondaryDataEvent SecondaryPrices();
  TSymbolRec LastReported_;

  TChartControl* MivoCharter1;
  TChartSpacer* ChartSpacer;
  QFrame* pnlStepThroughButtons;
  bool SpacerShown_ = false;
  bool SpacerSteps_ = false;
  bool SpacerRatings_ = false;
  bool StepButtonsShown_ = false;
  TIndicatorDetailList WindowDetails_;
  TIndicatorDetailList OverlayDetails_;
  THiLiteDetailList HiLiteDetails_;
  TVKTSecurity* Security_ = nullptr;
  std::unique_ptr<TSeriesData> MainData_;
  // Data of overlaid securities read from a saved chart, and data that
  // stay until the series drawing them have gone.
  std::vector<std::unique_ptr<TSeriesData>> OverlayData_;
  std::vector<std::unique_ptr<TSeriesData>> RetiringData_;
  TSeriesData* DataSource(TSeries* Series, const std::string& Symbol, const std::string& Exchange,
                          std::int32_t Occurrence);
  TSymbolRec PendingSymbol_;
  std::string LastTypeShown_;
  TDataCompression PendingCompression_ = dcDaily;
  std::string PendingCaption_;
  int PendingPeriods_ = -1;
  TSymbolRec Symbol_;
  bool Ratio_ = false;
  std::unique_ptr<TQuote> Quote_;
};

}  // namespace mivo
