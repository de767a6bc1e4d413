#pragma once
// "Customize <column> Column": header and group-band colours and fonts, and
// the decimal places, of one column of the option grids.
#include <QDialog>

#include <string>

#include "settings/ColumnStyles.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace mivo {

class TfrmCustomiseColumnDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int HelpContext = 15552;

  explicit TfrmCustomiseColumnDialog(QWidget* parent = nullptr);

  // Shows the dialog modally; on OK the item has been changed in place.
  static bool Execute(TColumnStylesItem& item, const TColumnStylesItem& defaultItem, const std::string& columnCaption,
                      QWidget* parent = nullptr);

  // Fills the controls; the caption names the column.
  void Load(TColumnStylesItem& item, const TColumnStylesItem& defaultItem, const std::string& columnCaption);
  void Defaults();
  // Checks the decimal places and copies the controls into the item; False
  // (with the error shown) keeps the dialog open.
  bool Ok();

private:
  struct TStyleControls {
    QPushButton* colour;
    QComboBox* font;
    QSpinBox* size;
    QPushButton* fontColour;
  };
  TStyleControls MakeRow(const char* prefix, const char* caption, int row, QGridLayout* grid);
  void Fill(const TColumnStylesItem& item);
  static void ShowStyle(const TStyleControls& c, const TColumnStyle& style);
  static void ReadStyle(const TStyleControls& c, TColumnStyle& style);

  TColumnStylesItem* item_ = nullptr;
  const TColumnStylesItem* default_ = nullptr;
  TStyleControls header_{}, group1_{}, group2_{};
  QLabel* lblDecimals_;
  QLineEdit* edtDecimals_;
};

}  // namespace mivo
