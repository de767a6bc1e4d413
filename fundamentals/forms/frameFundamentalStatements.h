#pragma once
// The "Financial Statements" page: the statements of the stock, the years
// shown (the last three or the ones chosen in "Input a Year"), printing, and
// the chosen statement in the report frame.
#include <QWidget>

#include <string>
#include <vector>

#include "fundamentals/MemoryData.h"

class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;

namespace mivo {

class TFundamentalData;
class TFundamentalReportFrame;
class TMemoryDataModel;

class TFundamentalStatementsPage : public QWidget {
  Q_OBJECT
public:
  explicit TFundamentalStatementsPage(QWidget* Parent = nullptr);

  void SetData(const TFundamentalData* Data);
  // The statements of the stock; the first one shows.
  void LoadReports();
  void ShowReport();
  std::vector<std::string> Years() const;
  TFundamentalReportFrame* ReportFrame() const { return FundamentalReportFrame_; }
  QTableView* Reports() const { return grdReports_; }

private:
  void YearModeChanged();
  void AddYear();
  void RemoveYear();

  const TFundamentalData* data_ = nullptr;
  TMemoryData mdReportList_;
  TMemoryDataModel* reportModel_;
  QTableView* grdReports_;
  QRadioButton* rbLastYears_;
  QRadioButton* rbSelectedYears_;
  QListWidget* lbYear_;
  QPushButton* btnAddYear_;
  QPushButton* btnRemoveYear_;
  TFundamentalReportFrame* FundamentalReportFrame_;
};

}  // namespace mivo
