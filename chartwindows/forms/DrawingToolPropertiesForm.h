#pragma once
// The property dialog of the line tools (trend line, arrow line, horizontal
// line): colour, pen style, weighting and, for the tools with two points,
// whether the line runs on past them.
#include <QDialog>

class QCheckBox;
class QComboBox;

namespace mivo {

class TDrawingTool;
class TColorPicker;

class TfrmDrawingToolProperties : public QDialog {
public:
  explicit TfrmDrawingToolProperties(QWidget* Parent = nullptr);
  // Shows the tool's settings; the extension boxes only for a two-point tool.
  void LoadFrom(const TDrawingTool& Tool);
  void ApplyTo(TDrawingTool& Tool) const;

  TColorPicker* cpbColor;
  QComboBox* cboStyle;
  QComboBox* cboWeighting;
  QCheckBox* chkExtendLeft;
  QCheckBox* chkExtendRight;
};

}  // namespace mivo
