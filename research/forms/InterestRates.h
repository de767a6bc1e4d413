#pragma once
// "Yield Curve": one country at a time, its curve in use drawn as rate
// against term and shown as a one-row grid of the term rates; "User
// &Defined" switches the country between the maker's curve and the user's,
// whose rates are typed straight into the grid; "&Update" fetches the
// maker's curves. Shares the curve lists and their saving with the
// "Interest Rates" dialog.
#include <QAbstractTableModel>
#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Formatting.h"
#include "core/ObserverSubjectInterfaces.h"

class QCheckBox;
class QChart;
class QChartView;
class QLineSeries;
class QPushButton;
class QTabBar;
class QTableView;

namespace mivo {

class TBondRate;
class TRateDownload;

// The grid's one record: the shown curve's flagged rates of the columns'
// terms. Typed values set the term (flagged), date the curve today and call
// OnChanged.
class TInterestRateDataSource : public QAbstractTableModel {
public:
  TInterestRateDataSource(const std::vector<std::string>* Terms, std::function<void()> OnChanged,
                          QObject* Parent = nullptr);
  void SetCurve(TBondRate* Curve);
  void DataChanged();
  // The cell's text ("#.###"), empty without the flagged term.
  std::string GetValue(int Column) const;
  // Raises EConvertError for a text that is not a number.
  void SetValue(int Column, const std::string& Value);

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

  TFormatSettings Format = TFormatSettings::Default();
  bool Editable = false;
  std::vector<std::string> Captions;

private:
  TBondRate* Curve_ = nullptr;
  const std::vector<std::string>* Terms_;
  std::function<void()> OnChanged_;
};

class TfrmInterestRates : public QDialog, public IObserver {
public:
  explicit TfrmInterestRates(QWidget* Owner = nullptr);
  ~TfrmInterestRates() override;
  static constexpr int kHelpContext = 21040;

  void FillTabs();
  void ShowCurve();
  void DrawCurve();
  void BuildColumns();
  void rbUserDefinedRatesClick();
  bool StartUpdate(bool Logged);
  void UpdateDone();
  bool Updating() const;
  void Update(std::int32_t Code, const std::string& Data) override;
  void RemoteDataChanged(std::int32_t Code);

  TBondRate* ShownCurve() const { return ShownCurve_; }
  TBondRate* MakerCurve() const { return MakerCurve_; }
  const std::vector<std::string>& TermColumns() const { return TermColumns_; }
  // The grid columns' names ("col" + term) and tags (their spacing weight).
  const std::vector<std::string>& ColumnNames() const { return ColumnNames_; }
  const std::vector<int>& ColumnTags() const { return ColumnTags_; }
  TInterestRateDataSource* DataSource() const { return Source_; }

  // Number conversions of typed rates and the curve date's format.
  void SetFormat(const TFormatSettings& Format);
  const TFormatSettings& Format() const { return Format_; }

  QTabBar* tsCountries;
  QChartView* chtYieldCurve;
  QLineSeries* srsCurrent;
  QTableView* cxGrid;
  QCheckBox* rbUserDefinedRates;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnUpdate;
  QPushButton* btnHelp;

protected:
  void done(int Result) override;
  void reject() override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void SizeColumns();

  TFormatSettings Format_ = TFormatSettings::Default();
  TBondRate* ShownCurve_ = nullptr;
  TBondRate* MakerCurve_ = nullptr;
  std::vector<std::string> TermColumns_;
  std::vector<std::string> ColumnNames_;
  std::vector<int> ColumnTags_;
  TInterestRateDataSource* Source_ = nullptr;
  std::unique_ptr<TRateDownload> Download_;
};

}  // namespace mivo
