#pragma once
// "Record as Paper Trade Wizard": copies a strategy's trade and every
// transaction of it into a chosen portfolio as a filled paper trade.
#include <QDialog>

#include <cstdint>
#include <string>

#include "portfolio/PortfolioClasses.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace mivo {

class TfrmConvertStrategyWizard : public QDialog {
  Q_OBJECT
public:
  explicit TfrmConvertStrategyWizard(QWidget* parent = nullptr);

  TTradeBase* SourceTrade = nullptr;  // borrowed; set before showing
  std::int32_t ChosenPortfolioID = -1;
  std::int32_t ChosenAccountID = -1;
  std::int32_t NewTradeID = -1;  // the recorded trade's id
  bool OpenPortfolio = false;
  static constexpr std::uint8_t kOrderState = 1;  // "Filled"
  static constexpr std::uint8_t kFillType = 3;    // filled

  // The shown page: 0 "Welcome", 1 "SelectPortfolio", 2 "Finish".
  int PageIndex() const;
  void Next();
  void Previous();
  void Finish();
  void CancelWizard();

protected:
  void reject() override { CancelWizard(); }

private:
  void SetButtons();
  void PortfolioSelected();
  // True when the trade and every transaction were written.
  bool Record();

  TPortfoliosArray portfolios_;
  QStackedWidget* notebook_ = nullptr;
  QLabel* instruction_ = nullptr;
  QComboBox* portfolioBox_ = nullptr;
  QLabel* accountValue_ = nullptr;
  QLabel* descriptionValue_ = nullptr;
  QCheckBox* openBox_ = nullptr;
  QPushButton* btnHelp_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnPrevious_ = nullptr;
  QPushButton* btnNext_ = nullptr;
  QPushButton* btnFinish_ = nullptr;
};

// The entry the option analysis window calls for its strategy's trade: the
// wizard runs modally; true when the trade was recorded, with the portfolio
// that received it and whether the user wants to see that portfolio.
bool RecordAsPaperTrade(TTradeBase& trade, QWidget* parent, std::int32_t& portfolioId, bool& openPortfolio);

}  // namespace mivo
