#include "chartwindows/forms/DrawingToolPropertiesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "chart/DrawingTool.h"
#include "chartwindows/forms/ChartDialogSupport.h"

namespace mivo {

TfrmDrawingToolProperties::TfrmDrawingToolProperties(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmDrawingToolProperties");
  auto* v = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  cpbColor = new TColorPicker(this);
  cpbColor->setObjectName("cpbColor");
  cboStyle = new QComboBox(this);
  cboStyle->setObjectName("cboStyle");
  for (const char* s : {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"}) cboStyle->addItem(s);
  SetPenItemDrawing(cboStyle, pikStyle);
  cboWeighting = new QComboBox(this);
  cboWeighting->setObjectName("cboWeighting");
  for (int w = 1; w <= 5; ++w) cboWeighting->addItem(QString::number(w));
  SetPenItemDrawing(cboWeighting, pikWeighting);
  auto add = [&](const char* caption, QWidget* field) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(field);
    form->addRow(label, field);
  };
  add("&Colour:", cpbColor);
  add("&Style:", cboStyle);
  add("&Weighting:", cboWeighting);
  v->addLayout(form);
  chkExtendLeft = new QCheckBox("Extend &Left", this);
  chkExtendLeft->setObjectName("chkExtendLeft");
  chkExtendRight = new QCheckBox("Extend &Right", this);
  chkExtendRight->setObjectName("chkExtendRight");
  v->addWidget(chkExtendLeft);
  v->addWidget(chkExtendRight);
  const TOkCancelHelp buttons = OkCancelHelpRow(this, true);
  buttons.Help->hide();  // the tools' help comes from their popup menu
  buttons.Ok->setDefault(true);
  connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(buttons.Cancel, &QPushButton::clicked, this, &QDialog::reject);
  v->addLayout(buttons.Row);
}

void TfrmDrawingToolProperties::LoadFrom(const TDrawingTool& Tool) {
  setWindowTitle(QString::fromStdString(Tool.GetName() + " Properties"));
  cpbColor->SetColor(Tool.Color);
  cboStyle->setCurrentIndex(std::clamp<int>(Tool.Style, 0, cboStyle->count() - 1));
  cboWeighting->setCurrentIndex(std::clamp(Tool.Weighting, 1, 5) - 1);
  chkExtendLeft->setChecked(Tool.ExtendLeft);
  chkExtendRight->setChecked(Tool.ExtendRight);
  chkExtendLeft->setVisible(!Tool.IsOnePointTool());
  chkExtendRight->setVisible(!Tool.IsOnePointTool());
}

void TfrmDrawingToolProperties::ApplyTo(TDrawingTool& Tool) const {
  Tool.Color = cpbColor->Color();
  Tool.Style = static_cast<std::uint8_t>(std::max(0, cboStyle->currentIndex()));
  Tool.Weighting = cboWeighting->currentIndex() + 1;
  if (!Tool.IsOnePointTool()) {
    Tool.ExtendLeft = chkExtendLeft->isChecked();
    Tool.ExtendRight = chkExtendRight->isChecked();
  }
}

}  // namespace mivo
