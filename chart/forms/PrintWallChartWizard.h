#pragma once
// "Print Wall Chart Wizard": eight pages that collect the settings of a wall
// chart (printer, paper, dates, scale, grids, overlaps), count its pages and
// keep named print setups in "PrintSetups.msp".
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <functional>
#include <memory>
#include <string>

#include "chart/ChartPrinting.h"
#include "chart/forms/ChartControl.h"
#include "core/ChartPageUnit.h"

namespace mivo {

class TSeries;
class TDrawingTool;

// Tenths of a millimetre of a paper measure in centimetres or inches.
int PaperTenthsOfMillimetre(double Value, bool Centimetres);

// The wizard's picture of the paper: a single sheet or tractor paper, in
// landscape or portrait.
class TPaperPicture : public QWidget {
public:
  explicit TPaperPicture(QWidget* Parent = nullptr);
  void SetPaper(bool Tractor, bool Portrait);
  bool Tractor() const { return Tractor_; }
  bool Portrait() const { return Portrait_; }

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  bool Tractor_ = false, Portrait_ = false;
};

class TfrmPrintChartOverMultiplePages : public QDialog {
public:
  // ProgramFolder holds "PrintSetups.msp".
  explicit TfrmPrintChartOverMultiplePages(const std::string& ProgramFolder, QWidget* Parent = nullptr);

  void SetSeries(TSeries* MainSeries);
  void SetupPreviewChart(TCharter* Chart);
  // The security's point size (the database's point information); 1 without.
  std::function<double(const std::string& Symbol)> OnGetPointSize;
  // The print target pages are counted on; the program-wide printer without.
  IChartPrintTarget* CountTarget = nullptr;
  // The start and end markers on the small chart (owned by it).
  TDrawingTool* StartMarker() const { return StartMarker_; }
  TDrawingTool* EndMarker() const { return EndMarker_; }

  void NextClicked();
  void PreviousClicked();
  bool ValidatePage(int Page);
  void GatherPrintRecord();
  bool ConfirmAndSaveSetup();
  void LoadDefaults();
  void LoadSetup(const TWallChartPrintSetup& Setup);
  void StoreSetup(TWallChartPrintSetup& Setup);
  void ApplyPaperToPrinter();
  void SelectPrinterPaper();

  const TMultiplePagePrintRecord& PrintRecord() const { return Record_; }
  int PageCount() const { return PageCount_; }
  bool SetupModified() const { return SetupModified_; }
  TWallChartPrintSetupList& Setups() { return Setups_; }
  int CurrentPage() const { return nbPrint->currentIndex(); }

  QStackedWidget* nbPrint;
  QPushButton *btnCancel, *btnPrevious, *btnNext, *btnHelp;
  QRadioButton *optNewPrintSetup, *optSavedPrintSetup;
  QComboBox* cboPrintSetup;
  QComboBox* cboPrinter;
  QPushButton* btnPrinterSetup;
  QRadioButton *optBlackAndWhitePrinter, *optColorPrinter, *optGrayScale, *optBlackandWhiteOnly;
  QComboBox *cboPaperType, *cboOrientation, *cboPaperSize, *cboCustomHeightUnits, *cboCustomWidthUnits;
  QLineEdit *edtCustomHeight, *edtCustomWidth;
  QDateEdit *dtStartDate, *dtEndDate;
  TChartControl* Charter1;
  QComboBox* cboBarsPerUnit;
  QLabel* lblBarsPerUnit;
  QLineEdit *edtTopChartValue, *edtBottomChartValue, *edtPointSize;
  QDoubleSpinBox* sePointsPerUnit;
  QComboBox* cboScaling;
  QSpinBox* seDecimalPlaces;
  QLabel* lblDecimalsExample;
  QComboBox* cboGridStyle;
  QLineEdit* edtMajorUnits;
  QLabel* lblMajorUnits;
  QComboBox* cboMinorUnits;
  QRadioButton *rbAllPages, *rbFirstPage;
  QCheckBox *chkOverlapPoints, *chkOverlapBars;
  QDoubleSpinBox* sePointsOverlap;
  QSpinBox* seBarsOverlap;
  QLabel* lblPageCount;
  TPaperPicture* imgPaper;

private:
  void ShowPaperPicture();
  void BuildPages();
  void FillPapers();
  void Modified() { SetupModified_ = true; }
  void UnitsChanged();
  void PaperTypeChanged();
  void DecimalsChanged();
  void BarsPerUnitChanged();
  void SeriesRange(TDateTime From, TDateTime To, const char* Format);
  double PointSizeValue(bool& Numeric) const;
  TDateTime DateOfEdit(const QDateEdit* Edit) const;
  void SetDateEdit(QDateEdit* Edit, TDateTime Date);
  void MoveMarker(TDrawingTool* Marker, const QDateEdit* Edit);

  TWallChartPrintSetupList Setups_;
  TWallChartPrintSetup* InUse_ = nullptr;
  bool SetupModified_ = false;
  bool FinishMode_ = false;
  bool Loading_ = false;
  TSeries* Series_ = nullptr;
  TCharter* Source_ = nullptr;
  TDrawingTool* StartMarker_ = nullptr;
  TDrawingTool* EndMarker_ = nullptr;
  double LatestClose_ = 0;
  int PageCount_ = 0;
  TMultiplePagePrintRecord Record_;
};

}  // namespace mivo
