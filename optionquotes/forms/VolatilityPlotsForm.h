#pragma once
// "Volatility Plots": edits the ten plot rows of one volatility view file.
#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace mivo {

class TColorPicker;

class TfrmVolatilityPlots : public QDialog {
public:
  explicit TfrmVolatilityPlots(QWidget* Owner = nullptr);
  static constexpr int kHelpContext = 14005;

  // The file edited; loaded when the dialog is shown, written on OK.
  std::string ViewFile;
  void LoadViewFile();
  void SaveViewFile();

protected:
  void showEvent(QShowEvent* Event) override;

private:
  struct TRow {
    QCheckBox* Use;
    QLineEdit* Periods;
    QComboBox* Type;
    QComboBox* Style;
    TColorPicker* Color;
    QComboBox* Weighting;
    QCheckBox* Chart;
  };
  void UseClicked(int Row);
  std::array<TRow, 10> Rows_{};
  bool Loaded_ = false;
};

}  // namespace mivo
