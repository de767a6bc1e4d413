#pragma once
// The summary page for United States markets: a quote panel with links to
// the other windows, the chosen symbol's headlines, index charts, the NYSE
// and NASDAQ volume leaders and the trade-setup screenings.
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

#include "core/forms/SubjectForms.h"
#include "fundamentals/forms/frmFundamentalDetailUnit.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QComboBox;
class QLabel;
class QTableWidget;
class QToolButton;

namespace mivo {

class TCountryGroupList;
class TDownloadList;
class TFrameSymbolLookup;

// The index charts made outside this library (the key chart frame with its tabs).
TOverviewFrameFactory& SummaryIndexCharts();

class TSorvaneVolLeaders : public QWidget {
  Q_OBJECT
public:
  static constexpr const char* kCountry = "United States";
  static constexpr const char* kGroup = "Tarnel Toolkit Rankings";
  static constexpr const char* kNyse = "Volume Leaders - NYSE";
  static constexpr const char* kNasdaq = "Volume Leaders - NASD";

  explicit TSorvaneVolLeaders(QWidget* Parent = nullptr);
  ~TSorvaneVolLeaders() override;
  void Start() { tmrNYSE.start(); }
  // Rows the NYSE grid has room for beside the header.
  int RowLimit() const;

  QTableWidget* Nyse() const { return grdNYSE_; }
  QTableWidget* Nasdaq() const { return grdNASD_; }
  QTimer tmrNYSE, tmrNASD;

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void LoadList(const std::string& Name, QTableWidget* Grid);
  void Fill(TDownloadList* List, QTableWidget* Grid);

  std::unique_ptr<TCountryGroupList> catalogue_;
  QWidget* pnlNYSE_;
  QTableWidget* grdNYSE_;
  QTableWidget* grdNASD_;
};

class TSorvaneScreeningFrame : public QWidget {
  Q_OBJECT
public:
  static constexpr const char* kGroup = "Trade Setups";
  explicit TSorvaneScreeningFrame(QWidget* Parent = nullptr);
  ~TSorvaneScreeningFrame() override;
  void Start();
  // The capitalisation class of a count column's tag ("" for none).
  static std::string ClassOfTag(int Tag);
  QTableWidget* Grid() const { return grdScreen_; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void Fill();
  void CellReleased(int Row, int Column);

  std::unique_ptr<TCountryGroupList> catalogue_;
  QTableWidget* grdScreen_;
  int hotRow_ = -1, hotColumn_ = -1;
};

class TfrmSorvaneStartPage : public TSubjectForm, public ITradeItemSource {
  Q_OBJECT
public:
  static constexpr const char* kClassCaption = "Summary Page";
  static constexpr int kHelpContext = 15902;

  explicit TfrmSorvaneStartPage(QWidget* Owner = nullptr);
  ~TfrmSorvaneStartPage() override;

  std::string GetTabCaption() override { return kClassCaption; }
  std::string GetWindowTitle() override { return kClassCaption; }
  std::string GetDescription() override { return kClassCaption; }
  std::string GetGroupName() override { return "Start Page"; }
  void GetTradeItems(TTradeItemArray& Items) override;
  void Update(std::int32_t Kind, const std::string& Data) override;

  TFrameSymbolLookup* Lookup() const { return FrameSymbolLookup_; }
  QComboBox* AppPage() const { return edtAppPage_; }
  QToolButton* RefreshButton() const { return btnQuote_; }
  QToolButton* OpenButton() const { return btnOpen_; }
  QLabel* Link(const char* Name) const;
  TSorvaneVolLeaders* VolLeaders() const { return SorvaneVolLeaders_; }
  TSorvaneScreeningFrame* Screenings() const { return SorvaneScreeningFrame_; }
  const TSymbolRec& LastSymbol() const { return last_; }

protected:
  void showEvent(QShowEvent* Event) override;
  void FormClose() override;

private:
  void SymbolChosen(bool Chosen, const TSymbolRec& Symbol);
  void RefreshQuote();
  void OpenChosenPage();
  void LinkClicked(const std::string& Name);

  std::unique_ptr<TQuote> Quote_;
  TSymbolRec last_;
  bool shown_ = false;
  bool attached_ = false;
  TFrameSymbolLookup* FrameSymbolLookup_;
  QToolButton* btnQuote_;
  QToolButton* btnOpen_;
  QComboBox* edtAppPage_;
  TOverviewFrame NewsFrame_, KeyChartFrame_;
  TSorvaneVolLeaders* SorvaneVolLeaders_;
  TSorvaneScreeningFrame* SorvaneScreeningFrame_;
};

void RegisterSummaryPage();

}  // namespace mivo
