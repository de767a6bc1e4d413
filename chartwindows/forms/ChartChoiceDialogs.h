#pragma once
// Dialogs by which the user says what to chart: the new-chart dialog, the
// chart-option question for an already chosen security and the choice of a
// standard split-screen layout; plus the period list they share.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/SeriesData.h"
#include "core/SymbolListUnit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QLabel;
class QFrame;

namespace mivo {

class TFrameSymbolLookup;

// One period choice: its caption and compression.
struct TPeriodEntry {
  std::string Caption;
  TDataCompression Compression;
};
// The intraday part followed by the daily part.
std::vector<TPeriodEntry> PeriodList(bool Intraday = true, bool Daily = true);
// The digits before the first blank ("&" removed); 1 without a blank or a number.
int PeriodCountOfText(const std::string& Caption);

class TfrmSimpleSplitScreenSelection : public QDialog {
public:
  explicit TfrmSimpleSplitScreenSelection(QWidget* Parent = nullptr);
  int SelectedLayout = 0;

private:
  void BoxClicked(QCheckBox* Box);
  void OK();
  QCheckBox* Boxes_[4] = {};  // cxchkLayout1 .. cxchkLayout4
  bool InClick_ = false;
};

class TfrmAddSecurityChartOption : public QDialog {
public:
  explicit TfrmAddSecurityChartOption(QWidget* Parent = nullptr);
  std::uint8_t ChartOption = 2;
  std::string ChartType;

private:
  void OK();
  QComboBox* cboChartType_;
  QRadioButton* Options_[4];
};

class TfrmNewChart : public QDialog {
public:
  explicit TfrmNewChart(QWidget* Parent = nullptr);

  // Modal results of the hand-over buttons.
  static constexpr int mrSavedCharts = 6;
  static constexpr int mrSplitScreen = 8;

  // Where chart templates are looked for (beside the program unless set).
  static void SetTemplateFolder(const std::string& Folder);
  static std::string TemplateFolder();

  void SetChartOption(std::uint8_t Option);
  void SetChartType(const std::string& Caption);
  void SetSymbolText(const std::string& Text);
  void SetChartPagesVisible(bool Flag);
  void SetOptionsVisible(bool Flag);
  void SetSplitScreenVisible(bool Flag);
  void SetTemplateVisible(bool Flag);
  void SetCompression(TDataCompression Code);
  std::string GetTemplateFile() const;
  std::string GetPeriodsText() const;

  // A caller's own check of the symbol entry in place of the lookup frame's
  // (for securities the symbols database does not list); it shows its own
  // message and answers false when the entry cannot be used.
  std::function<bool(const std::string& Symbol, const std::string& Exchange)> ValidateSymbol;

  TFrameSymbolLookup* SymbolLookup() const { return fmeSymbolLookup_; }

  // Inputs and results.
  std::string ChartType;
  std::uint8_t ChartOption = 0;
  bool SplitScreenForm = false;
  bool FirstShow = true;
  std::string SymbolText;
  std::string ExchangeText;
  TSymbolRec SymbolRec;         // the chosen security
  std::int32_t EntryValue = -1;  // the lookup frame's chosen listing entry
  TDataCompression Compression = dcDaily;
  std::int32_t Periods = 1;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void OptionClicked();
  void OverlayClicked();
  void TemplateChanged(const QString& Text);
  void BrowseTemplate();
  void OK();
  void Search();
  void LoadTemplates();

  TFrameSymbolLookup* fmeSymbolLookup_;
  QComboBox* cboChartType_;
  QComboBox* cboPeriods_;
  QComboBox* edtChartTemplate_;
  QLabel* lblTemplate_;
  QPushButton* btnTemplate_;
  QCheckBox* chkSaveAsDefault_;
  QFrame* bvlOptions_;
  QRadioButton* optNewChart_;
  QRadioButton* optCompareChart_;
  QRadioButton* optReplaceChart_;
  QRadioButton* optOverlayChart_;
  QPushButton* btnSavedCharts_;
  QPushButton* btnSplitScreen_;
  std::vector<TPeriodEntry> PeriodEntries_;
  std::vector<std::pair<std::string, std::string>> Templates_;  // name, file
};

}  // namespace mivo
