#pragma once
// "Marivell Calculator": values one share by the seven calculators from its
// reported and forecast figures, with the inputs, the calculators' panels and
// the yearly projections.
#include <QAbstractTableModel>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "core/forms/SubjectForms.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/ValueCalculatorData.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableView;
class QToolBar;
class QToolButton;

namespace mivo {

class TFrameSymbolLookup;
class TFundamentalChartFrame;

// The grid's rows: year, EPS(PV), EPS(FV), DPS(PV), DPS(FV), EQPS.
class TForecastEarningsDataSource : public QAbstractTableModel {
public:
  explicit TForecastEarningsDataSource(const TForecastEarningsRowItemList* Rows, QObject* Parent = nullptr)
      : QAbstractTableModel(Parent), Rows_(Rows) {}
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  void Refresh();

private:
  const TForecastEarningsRowItemList* Rows_;
};

class TfrmValueCalculator : public TSubjectForm, public IOpenedWindow, public IChildToolbar {
public:
  explicit TfrmValueCalculator(QWidget* Owner = nullptr);
  ~TfrmValueCalculator() override;

  std::string GetTabCaption() override;
  std::string GetWindowTitle() override;
  std::string GetDescription() override;
  std::string GetGroupName() override { return "Fundamentals"; }
  // The bar "Chart Default" joins the frame's bar while the window is active.
  QToolBar* GetChildToolbar() override { return tbChartDefault_; }

  // Puts the symbol into the lookup frame, which loads it.
  void ShowSymbol(const TSymbolRec& Symbol);
  void SetSymbol(const TSymbolRec& Record) override { ShowSymbol(Record); }

  void CalculateAll();
  void SelectCalculator(int Type, bool ByClick);
  int DisplayedType() const { return DisplayedType_; }
  int HelpContext() const { return HelpContext_; }
  const TValueCalculatorList& Calculators() const { return *Calculators_; }
  const TValueCalculatorData& Data() const { return Data_; }
  bool Waiting() const { return Waiting_; }
  const TSymbolRec& LoadedSymbol() const { return LoadedSymbol_; }

  // The update queue wrote fundamentals: a requested security reloads, also
  // when its answer comes after the request was given up.
  void ChangeSymbol(const TSymbolRec& Symbol) override;
  // 60 and 72 for the loaded security: the average price and the price chart
  // reload. A failed request of the loaded security (66, 68, 69) ends the
  // waiting and calculates with what there is.
  void Update(std::int32_t Kind, const std::string& Data) override;

protected:
  void closeEvent(QCloseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void SymbolChanged(bool Valid, const TSymbolRec& Symbol);
  // The load after a symbol change or an arrival; nullptr empties the window.
  void LoadAll(const TSymbolRec* Symbol);
  void LoadRiskFreeRate(const TSymbolRec& Symbol);
  void LoadAveragePrice(const TSymbolRec& Symbol);
  void LoadCalculatorData();
  void ShowInputs();
  void ReadInputs();
  void Calculated(TValueCalculator& Calculator);
  void PaintPanels();
  void EnterInBox(QLineEdit* Box);
  void LoadPriceChart(const TSymbolRec& Symbol);
  void FillForecastCharts();
  void DrawValueZone(QPainter& Painter, const QRect& Plot, double Min, double Max, bool View3D);
  void RequestRemoteData();
  void ChartButtonToggled(QToolButton* Button, bool Down);
  void ArrangeCharts();

  TFundamentalData Fundamentals_;
  TValueCalculatorData Data_;
  std::unique_ptr<TValueCalculatorList> Calculators_;
  TForecastEarningsDataSource* Source_;
  QToolBar* tbChartDefault_;
  TFrameSymbolLookup* FrameSymbolLookup_;
  QPushButton* btnDataOnDemand_;
  QPushButton* btnCalculate_;
  QLabel* pnlInputsCaption_;
  std::map<std::string, QLineEdit*> Boxes_;
  QSpinBox* edtForecastYears_;
  std::array<QFrame*, 7> Panels_{};
  std::array<QLabel*, 7> PanelValues_{};
  QTableView* grdForecast_;
  TFundamentalChartFrame* EPSChart_;
  TFundamentalChartFrame* DPSChart_;
  TFundamentalChartFrame* PriceChartFrame_;
  QSplitter* ChartArea_;
  std::array<QWidget*, 3> ChartPanels_{};
  std::array<QToolButton*, 3> ChartButtons_{};
  TSymbolRec LoadedSymbol_;
  bool RouterAttached_ = false;
  bool TopHalfSet_ = false;
  std::string Caption_ = "Marivell Calculator";
  std::string SymbolText_;
  bool Loaded_ = false;
  bool Waiting_ = false;
  bool Requested_ = false;  // asked for the loaded security; its answer still reloads
  bool Requesting_ = false;  // inside the router's request call
  int DisplayedType_ = 0;
  int ChosenType_ = 0;
  int HelpContext_ = 0;
};

// The main frame's command: "Enter Symbol" without the data kind, then the window.
void RegisterValueCalculator();

}  // namespace mivo
