#pragma once
// The fundamentals start page: the experts' stock lists of one market from
// the pre-computed list catalogue with the symbols of the chosen list, and
// the portfolio frame for the chosen stock; its buttons open the detail
// window on any page.
#include <QToolBar>

#include <memory>
#include <string>

#include "core/forms/SubjectForms.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/MemoryData.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TCountryGroupList;
class TDownloadList;
class TFrameSymbolLookup;
class TFundamentalPortfolioFrame;

class TfrmFundamentalSummary : public TSubjectForm,
                               public IOpenedWindow,
                               public IWindowToolbar,
                               public ITradeItemSource {
  Q_OBJECT
public:
  static constexpr const char* kClassCaption = "Fundamental (Start Page)";
  static constexpr int kHelpContext = 20055;
  // Columns of the expert tree.
  enum { ecName, ecIndex, ecGroup, ecExpertGroup, ecCount };

  explicit TfrmFundamentalSummary(QWidget* Owner = nullptr);
  ~TfrmFundamentalSummary() override;

  // The opener: the stock to start on and the expert group to show.
  void SetSymbol(const TSymbolRec& Record) override { SetStartSymbol(Record); }
  void SetOption(const std::string& Option, int Value) override;
  void SetStartSymbol(const TSymbolRec& Symbol);
  void SelectStartGroup(int Group);

  std::string GetTabCaption() override { return kClassCaption; }
  std::string GetWindowTitle() override { return openedCaption_.empty() ? kClassCaption : openedCaption_; }
  std::string GetDescription() override { return kClassCaption; }
  std::string GetGroupName() override { return "Fundamentals"; }
  QToolBar* GetChildToolbar() override { return barTools_; }
  void GetTradeItems(TTradeItemArray& Items) override;

  void ChangeSymbol(const TSymbolRec& Symbol) override;
  void Update(std::int32_t Kind, const std::string& Data) override;

  void LoadCatalogue();
  void Refresh();

  const TFundamentalData& Data() const { return Data_; }
  QComboBox* Market() const { return cbxMarket_; }
  QTreeWidget* Experts() const { return tlExperts_; }
  QTreeWidget* Symbols() const { return tlSymbols_; }
  QLabel* DateText() const { return lblDate_; }
  QCheckBox* CurrentData() const { return chkCurrentData_; }
  QDateEdit* DateEdit() const { return edtDate_; }
  TFrameSymbolLookup* Lookup() const { return FrameSymbolLookup_; }
  TFundamentalPortfolioFrame* Portfolio() const { return Portfolio_; }
  QToolButton* PageButton(int Page) const;

protected:
  void FormClose() override;
  void changeEvent(QEvent* Event) override;

private:
  void CatalogueLoaded();
  void MarketChanged();
  void LoadExperts();
  void ExpertClicked();
  void LoadListResults(QTreeWidgetItem* Node);
  void ShowListSymbols(QTreeWidgetItem* Node);
  TDownloadList* ListOf(QTreeWidgetItem* Node) const;
  void SymbolClicked();
  void SymbolSelected(bool Valid, const TSymbolRec& Symbol);
  void LoadSymbol(const TSymbolRec& Symbol);
  void RequestAnalysis(std::int32_t From, std::int32_t Months);
  void SelectGroupGauge(int Group);
  void OpenPage(int Page);

  TFundamentalData Data_;
  std::unique_ptr<TCountryGroupList> catalogue_;
  TSymbolRec startSymbol_;
  bool hasStartSymbol_ = false;
  bool fillingMarkets_ = false;
  bool attached_ = false;
  std::string openedCaption_;

  QToolBar* barTools_;
  QToolButton* btnRefresh_;
  TFrameSymbolLookup* FrameSymbolLookup_;
  QLabel* lblDate_;
  QComboBox* cbxMarket_;
  QCheckBox* chkCurrentData_;
  QDateEdit* edtDate_;
  QTreeWidget* tlExperts_;
  QTreeWidget* tlSymbols_;
  TFundamentalPortfolioFrame* Portfolio_;
};

// The window class "Fundamental (Start Page)" the frame's command and the
// start-up's fundamental start page open.
void RegisterFundamentalSummary();

}  // namespace mivo
