#include "shell/kit/CustomiseColumnDialogForm.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "platform/qt/SystemColors.h"

namespace mivo {

namespace {

constexpr const char* kColourProperty = "mivoColour";

void SetButtonColour(QPushButton* b, TColor colour) {
  b->setProperty(kColourProperty, static_cast<int>(colour));
  const QColor c = platform::ToQColor(colour);
  b->setStyleSheet(QString("background-color: %1;").arg(c.name()));
}

TColor ButtonColour(const QPushButton* b) { return static_cast<TColor>(b->property(kColourProperty).toInt()); }

}  // namespace

TfrmCustomiseColumnDialog::TStyleControls TfrmCustomiseColumnDialog::MakeRow(const char* prefix, const char* caption,
                                                                              int row, QGridLayout* grid) {
  auto name = [prefix](const char* what) { return QString(prefix) + what; };
  TStyleControls c{};
  auto* label = new QLabel(caption, this);
  label->setObjectName(name("Label"));
  c.colour = new QPushButton(this);
  c.colour->setObjectName(name("Colour"));
  c.colour->setFixedWidth(40);
  c.font = new QComboBox(this);
  c.font->setObjectName(name("Font"));
  c.font->setEditable(true);
  c.font->addItems(QFontDatabase::families());
  c.size = new QSpinBox(this);
  c.size->setObjectName(name("Size"));
  c.size->setRange(4, 72);
  c.fontColour = new QPushButton(this);
  c.fontColour->setObjectName(name("FontColour"));
  c.fontColour->setFixedWidth(40);
  grid->addWidget(label, row, 0);
  grid->addWidget(c.colour, row, 1);
  grid->addWidget(c.font, row, 2);
  grid->addWidget(c.size, row, 3);
  grid->addWidget(c.fontColour, row, 4);
  for (QPushButton* b : {c.colour, c.fontColour}) {
    SetButtonColour(b, clWhite);
    connect(b, &QPushButton::clicked, this, [this, b] {
      const QColor chosen = QColorDialog::getColor(platform::ToQColor(ButtonColour(b)), this);
      if (chosen.isValid()) SetButtonColour(b, platform::FromQColor(chosen));
    });
  }
  return c;
}

TfrmCustomiseColumnDialog::TfrmCustomiseColumnDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCustomiseColumnDialog");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  int row = 0;
  for (const char* heading : {"", "Background", "Font", "Size", "Font colour"}) {
    if (*heading) grid->addWidget(new QLabel(heading, this), 0, row);
    ++row;
  }
  header_ = MakeRow("Header", "Header:", 1, grid);
  group1_ = MakeRow("Group1", "Group 1:", 2, grid);
  group2_ = MakeRow("Group2", "Group 2:", 3, grid);
  lblDecimals_ = new QLabel("Decimal places:", this);
  lblDecimals_->setObjectName("lblDecimalPlaces");
  edtDecimals_ = new QLineEdit(this);
  edtDecimals_->setObjectName("edtDecimalPlaces");
  edtDecimals_->setMaximumWidth(50);
  grid->addWidget(lblDecimals_, 4, 0);
  grid->addWidget(edtDecimals_, 4, 1, 1, 2, Qt::AlignLeft);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout();
  auto* defaults = new QPushButton("&Defaults", this);
  defaults->setObjectName("btnDefaults");
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("btnCancel");
  buttons->addWidget(defaults);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(defaults, &QPushButton::clicked, this, &TfrmCustomiseColumnDialog::Defaults);
  connect(ok, &QPushButton::clicked, this, [this] {
    if (Ok()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCustomiseColumnDialog::ShowStyle(const TStyleControls& c, const TColumnStyle& style) {
  SetButtonColour(c.colour, style.Colour);
  c.font->setCurrentText(QString::fromStdString(style.Font.Name));
  c.size->setValue(style.Font.Size);
  SetButtonColour(c.fontColour, style.Font.Color);
}

void TfrmCustomiseColumnDialog::ReadStyle(const TStyleControls& c, TColumnStyle& style) {
  style.Colour = ButtonColour(c.colour);
  style.Font.Name = c.font->currentText().toStdString();
  style.Font.Size = c.size->value();
  style.Font.Color = ButtonColour(c.fontColour);
}

void TfrmCustomiseColumnDialog::Fill(const TColumnStylesItem& item) {
  ShowStyle(header_, item.HeaderStyle);
  ShowStyle(group1_, item.Group1Style);
  ShowStyle(group2_, item.Group2Style);
}

void TfrmCustomiseColumnDialog::Load(TColumnStylesItem& item, const TColumnStylesItem& defaultItem,
                                     const std::string& columnCaption) {
  item_ = &item;
  default_ = &defaultItem;
  setWindowTitle(QString("Customize %1 Column").arg(QString::fromStdString(columnCaption)));
  Fill(item);
  const bool decimals = item.DecimalPlaces != -1;
  lblDecimals_->setVisible(decimals);
  edtDecimals_->setVisible(decimals);
  if (decimals) edtDecimals_->setText(QString::number(item.DecimalPlaces));
  adjustSize();
}

void TfrmCustomiseColumnDialog::Defaults() {
  if (!default_) return;
  Fill(*default_);
  if (!edtDecimals_->isHidden()) edtDecimals_->setText("2");
}

bool TfrmCustomiseColumnDialog::Ok() {
  if (!item_) return false;
  const bool decimals = !edtDecimals_->isHidden();
  int places = 0;
  if (decimals) {
    bool whole = false;
    places = edtDecimals_->text().trimmed().toInt(&whole);
    if (!whole || places < 0 || places > 9) {
      MessageDlg("Decimal places must be between 0 and 9.", mtError, {mbOK});
      edtDecimals_->setFocus();
      return false;
    }
  }
  ReadStyle(header_, item_->HeaderStyle);
  ReadStyle(group1_, item_->Group1Style);
  ReadStyle(group2_, item_->Group2Style);
  if (decimals) item_->SetDecimalPlaces(places);
  return true;
}

bool TfrmCustomiseColumnDialog::Execute(TColumnStylesItem& item, const TColumnStylesItem& defaultItem,
                                        const std::string& columnCaption, QWidget* parent) {
  TfrmCustomiseColumnDialog dialog(parent);
  dialog.Load(item, defaultItem, columnCaption);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace mivo
