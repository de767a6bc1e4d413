#pragma once
// The company profile: one security on three pages: quote detail, headlines,
// key figures, description and a price chart; the fundamental rank; and the
// stock-splits calendar by symbol or by month.
#include <QToolBar>

#include <functional>
#include <string>

#include "core/forms/SubjectForms.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/forms/frmFundamentalDetailUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace mivo {

class TFrameMivoChart;
class TFrameSymbolLookup;
class TSorvaneFundKeyFrame;
class TSorvaneFundRating;

// The splits calendar made outside this library: by symbol or by month.
struct TSplitsFrame {
  QWidget* Widget = nullptr;
  std::function<void(const TSymbolRec& Symbol)> ShowSymbol;
  std::function<void(TDateTime Month)> ShowMonth;
};
using TSplitsFrameFactory = std::function<TSplitsFrame(QWidget* Parent)>;

// What the program puts into the company profile. The headlines come from
// FundamentalOverviewFrames().News. A slot left empty shows an empty panel.
struct TCompanyProfileFrames {
  TOverviewFrameFactory QuoteDetail;  // "Quote Detail" in its profile mode (mode True)
  TSplitsFrameFactory Splits;         // the splits calendar frame
};
TCompanyProfileFrames& CompanyProfileFrames();

class TformSorvaneDetail : public TSubjectForm, public IOpenedWindow, public IWindowToolbar {
  Q_OBJECT
public:
  static constexpr const char* kClassCaption = "Company Profile";
  // The frame's "Company Profile" command asks for the class by its caption.
  static constexpr const char* kCommandClass = "Detail Page";
  enum TPage { pgProfile, pgRating, pgSplits };
  static constexpr int kHelpContexts[3] = {15922, 15924, 15926};

  explicit TformSorvaneDetail(QWidget* Owner = nullptr);
  ~TformSorvaneDetail() override;

  // IOpenedWindow: "Page" (-1 the first) is selected before the symbol comes.
  void SetOption(const std::string& Option, int Value) override;
  void SetSymbol(const TSymbolRec& Record) override;
  void ShowSymbol(const TSymbolRec& Symbol);
  void Reload() override;

  std::string GetTabCaption() override { return kClassCaption; }
  std::string GetWindowTitle() override { return openedCaption_.empty() ? kClassCaption : openedCaption_; }
  std::string GetDescription() override { return "Company Profile (" + symbol_.Symbol + ")"; }
  std::string GetGroupName() override { return "Fundamentals"; }
  QToolBar* GetChildToolbar() override { return barMain_; }

  void ChangeSymbol(const TSymbolRec& Symbol) override;
  void Update(std::int32_t Kind, const std::string& Data) override;
  void DataOnDemand();
  // The splits page's month view of the first day of a month.
  void SelectMonth(TDateTime Date);

  const TSymbolRec& Symbol() const { return symbol_; }
  const TFundamentalData& Data() const { return Data_; }
  int HelpContext() const { return HelpContext_; }
  QTabWidget* Pages() const { return PageControl1_; }
  TFrameSymbolLookup* Lookup() const { return FrameSymbolLookup_; }
  QLabel* DescriptionLabel() const { return lblDescription_; }
  QLabel* ClassificationLabel() const { return lblClassification_; }
  QLabel* DateSelected() const { return lblDateSelected_; }
  QSpinBox* Year() const { return edtYear_; }
  QPushButton* MonthButton(int Month) const;
  QRadioButton* BySymbol() const { return rbSymbol_; }
  QRadioButton* ByMonth() const { return FlatRadioButton2_; }
  QWidget* CalendarPanel() const { return grpCalendar_; }
  TSorvaneFundRating* Rating() const { return SorvaneFundRating_; }

protected:
  void FormClose() override;
  void changeEvent(QEvent* Event) override;

private:
  void SymbolChosen(bool Chosen, const TSymbolRec& Symbol);
  void RequestFundamentals();
  void RefreshQuote();
  void PageChanged(int Index);
  QWidget* BuildProfile();
  QWidget* BuildSplits();

  TFundamentalData Data_;
  std::unique_ptr<TQuote> Quote_;
  TSymbolRec symbol_;
  TDateTime month_ = 0;
  int pendingPage_ = 0;
  int HelpContext_ = kHelpContexts[0];
  std::string openedCaption_;

  QToolBar* barMain_;
  TFrameSymbolLookup* FrameSymbolLookup_;
  QToolButton* btnDataOnDemand_;
  QTabWidget* PageControl1_;
  TOverviewFrame QuoteDetailFrame_, NewsFrame_;
  TSplitsFrame SplitsFrame_;
  TSorvaneFundKeyFrame* SorvaneFundKeyFrame_ = nullptr;
  QLabel* lblDescription_ = nullptr;
  QLabel* lblClassification_ = nullptr;
  TFrameMivoChart* FrameMivoChart_ = nullptr;
  TSorvaneFundRating* SorvaneFundRating_ = nullptr;
  QRadioButton* rbSymbol_ = nullptr;
  QRadioButton* FlatRadioButton2_ = nullptr;
  QWidget* grpCalendar_ = nullptr;
  QSpinBox* edtYear_ = nullptr;
  QLabel* lblDateSelected_ = nullptr;
};

// The window classes "Company Profile" (the openers) and "Detail Page" (the
// frame's command).
void RegisterCompanyProfile();

}  // namespace mivo
