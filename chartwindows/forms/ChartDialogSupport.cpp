#include "chartwindows/forms/ChartDialogSupport.h"

#include "hilites/WeightingComboItem.h"

#include <QTabBar>
#include <QTabWidget>

#include <QRadioButton>

#include <QLineEdit>

#include <QCheckBox>

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLayoutItem>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>

#include <cmath>

namespace mivo {

QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
TColor FromQColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }
QString Q(const std::string& t) { return QString::fromStdString(t); }
std::string S(const QString& t) { return t.toStdString(); }

QPushButton* DialogButton(QWidget* Owner, const QString& Name, const char* Caption) {
  auto* b = new QPushButton(QString::fromUtf8(Caption), Owner);
  b->setObjectName(Name);
  b->setAutoDefault(false);
  return b;
}

TOkCancelHelp OkCancelHelpRow(QWidget* Owner, bool Stretch) {
  TOkCancelHelp r;
  r.Row = new QHBoxLayout;
  r.Ok = DialogButton(Owner, "btnOK", "OK");
  r.Cancel = DialogButton(Owner, "btnCancel", "Cancel");
  r.Help = DialogButton(Owner, "btnHelp", "&Help");
  if (Stretch) r.Row->addStretch();
  r.Row->addWidget(r.Ok);
  r.Row->addWidget(r.Cancel);
  r.Row->addWidget(r.Help);
  return r;
}

double ScreenScale() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
}

std::string LinkChoiceRefusal(const QComboBox* Series) {
  if (Series->count() <= 1) return "There are no Series to Link this Price Scale to. Please select another option.";
  if (Series->currentIndex() <= 0) return "Please select a Series to Link this Price Scale to. ";
  return {};
}

int ScaledRound(double v) { return static_cast<int>(std::nearbyint(v)); }

TColorPicker::TColorPicker(QWidget* parent) : QPushButton(parent) {
  setMinimumWidth(80);
  SetColor(clBlack);
  connect(this, &QPushButton::clicked, this, &TColorPicker::Choose);
}

void TColorPicker::SetColor(TColor c) {
  const bool changed = c != Color_;
  Color_ = c;
  const QColor q = ToQColor(c);
  setStyleSheet(QString("background-color: %1; border: 1px solid #808080;").arg(q.name()));
  if (changed) emit Changed();
}

void TColorPicker::Choose() {
  const QColor chosen = QColorDialog::getColor(ToQColor(Color_), this);
  if (chosen.isValid()) SetColor(FromQColor(chosen));
}

int StyleIndexOf(TChartFontStyles s) {
  switch (s) {
    case 0: return 0;
    case kChartFontItalic: return 1;
    case kChartFontBold: return 2;
    case kChartFontBold | kChartFontItalic: return 3;
    default: return -1;
  }
}

TChartFontStyles StyleOfIndex(int i) {
  switch (i) {
    case 1: return kChartFontItalic;
    case 2: return kChartFontBold;
    case 3: return kChartFontBold | kChartFontItalic;
    default: return 0;
  }
}

std::string FontStyleText(TChartFontStyles s) {
  const bool bold = s & kChartFontBold, italic = s & kChartFontItalic;
  if (bold && italic) return "Bold;Italic";
  if (bold) return "Bold";
  if (italic) return "Italic";
  return "";
}

const char* const FontSizeItems[17] = {"7",  "8",  "9",  "10", "11", "12", "14", "16", "18",
                                       "20", "22", "24", "26", "28", "36", "48", "72"};

TFontControls::TFontControls(QComboBox* name, QComboBox* style, QComboBox* size, TColorPicker* picker,
                             QLabel* example, QObject* parent)
    : QObject(parent), NameBox(name), StyleBox(style), SizeBox(size), Picker(picker), ExampleLabel(example) {
  auto rebuild = [this] { Rebuild(); };
  connect(NameBox, &QComboBox::currentIndexChanged, this, rebuild);
  connect(StyleBox, &QComboBox::currentIndexChanged, this, rebuild);
  connect(SizeBox, &QComboBox::currentIndexChanged, this, rebuild);
  if (Picker) connect(Picker, &TColorPicker::Changed, this, rebuild);
  Paint();
}

void TFontControls::ShowFont(const TChartFontPropertiesRecord& f) {
  {
    QSignalBlocker b1(NameBox), b2(StyleBox), b3(SizeBox);
    int i = NameBox->findText(Q(f.Name));
    if (i < 0) {
      NameBox->addItem(Q(f.Name));
      i = NameBox->count() - 1;
    }
    NameBox->setCurrentIndex(i);
    const int style = StyleIndexOf(f.Style);
    if (style >= 0) StyleBox->setCurrentIndex(style);
    const int size = SizeBox->findText(QString::number(f.Size));
    if (size >= 0) SizeBox->setCurrentIndex(size);
  }
  if (Picker) {
    QSignalBlocker b(Picker);
    Picker->SetColor(f.Color);
  } else {
    Example_.Color = f.Color;  // no picker: the font keeps its own colour
  }
  Rebuild();
}

void TFontControls::Rebuild() {
  if (NameBox->currentIndex() >= 0) Example_.Name = S(NameBox->currentText());
  if (StyleBox->currentIndex() >= 0) Example_.Style = StyleOfIndex(StyleBox->currentIndex());
  if (SizeBox->currentIndex() >= 0) Example_.Size = SizeBox->currentText().toInt();
  if (Picker) Example_.Color = Picker->Color();
  if (NameBox->isEnabled()) Look_ = Picker ? Picker->Color() : clBlack;
  Paint();
}

void TFontControls::SetControlsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{NameBox, StyleBox, SizeBox, ExampleLabel}) w->setEnabled(enabled);
  if (Picker) Picker->setEnabled(enabled);
  for (QWidget* w : Extra) w->setEnabled(enabled);
  SetLook(enabled ? (Picker ? Picker->Color() : clBlack) : clGray);
}

void TFontControls::SetLook(TColor c) {
  Look_ = c;
  Paint();
}

void TFontControls::Paint() {
  QFont font(Q(Example_.Name));
  font.setPointSize(Example_.Size > 0 ? Example_.Size : 8);
  font.setBold(Example_.Style & kChartFontBold);
  font.setItalic(Example_.Style & kChartFontItalic);
  ExampleLabel->setFont(font);
  ExampleLabel->setStyleSheet(QString("color: %1; background: white; border: 1px solid #a0a0a0;")
                                  .arg(ToQColor(Look_).name()));
}

void ShowWholeTabRow(QTabWidget* Pages) {
  // Without scroll arrows the row asks for the width of every tab, and the
  // dialog's layout grows to it.
  Pages->tabBar()->setUsesScrollButtons(false);
  Pages->tabBar()->setElideMode(Qt::ElideNone);
}

void BindLabelBuddies(QWidget* root) {
  for (QGridLayout* grid : root->findChildren<QGridLayout*>()) {
    for (int r = 0; r < grid->rowCount(); ++r)
      for (int c = 0; c + 1 < grid->columnCount(); ++c) {
        QLayoutItem* item = grid->itemAtPosition(r, c);
        auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        if (!label || label->buddy() || !label->text().contains('&')) continue;
        QLayoutItem* next = grid->itemAtPosition(r, c + 1);
        if (next && next->widget() && next->widget() != label) label->setBuddy(next->widget());
      }
  }
}

namespace {

class TPenItemDelegate : public QStyledItemDelegate {
public:
  TPenItemDelegate(TPenItemKind kind, QObject* parent) : QStyledItemDelegate(parent), Kind_(kind) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, selected ? QColor(0, 0, 128) : QColor(Qt::white));
    const QColor ink = selected ? QColor(Qt::white) : QColor(Qt::black);
    const int mid = r.center().y();
    QString text = index.data().toString();
    if (Kind_ == pikWeighting) {
      DrawWeightingComboItem(*p, r, index.row() + 1, selected);
    } else if (text == "Points") {
      p->setPen(ink);
      for (int x = r.left() + 5; x < r.right() - 5; x += 6) p->drawPoint(x, mid);
    } else if (text == "Histogram") {
      for (int i = 0, x = r.center().x() - 15; i < 6; ++i, x += 5)
        p->fillRect(QRect(x, mid + 4 - (i % 3 + 1) * 2, 3, (i % 3 + 1) * 2), ink);
    } else if (text == "Step") {
      p->setPen(ink);
      const int x = r.center().x() - 15;
      p->drawPolyline(QPolygon({QPoint(x, mid + 3), QPoint(x + 10, mid + 3), QPoint(x + 10, mid - 1),
                                QPoint(x + 20, mid - 1), QPoint(x + 20, mid - 4), QPoint(x + 30, mid - 4)}));
    } else {
      const Qt::PenStyle style = text == "Dashes" ? Qt::DashLine : text == "Dots" ? Qt::DotLine : Qt::SolidLine;
      p->setPen(QPen(ink, 1, style));
      p->drawLine(r.left() + 5, mid, r.right() - 5, mid);
    }
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(std::max(s.height(), 16));
    return s;
  }

private:
  TPenItemKind Kind_;
};

}  // namespace

void SetPenItemDrawing(QComboBox* box, TPenItemKind kind) { box->setItemDelegate(new TPenItemDelegate(kind, box)); }

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  return l;
}

TFontControls* MakeFontBlock(QWidget* parent, const TFontBlockNames& n, QObject* owner) {
  auto* grid = new QGridLayout(parent);
  auto* nameBox = new QComboBox(parent);
  nameBox->setObjectName(n.Name);
  nameBox->addItems(QFontDatabase::families());
  auto* styleBox = new QComboBox(parent);
  styleBox->setObjectName(n.Style);
  for (const char* item : n.StyleItems) styleBox->addItem(item);
  styleBox->setCurrentIndex(-1);
  auto* sizeBox = new QComboBox(parent);
  sizeBox->setObjectName(n.Size);
  for (const char* item : FontSizeItems) sizeBox->addItem(item);
  sizeBox->setCurrentIndex(-1);
  TColorPicker* picker = nullptr;
  if (n.Color) {
    picker = new TColorPicker(parent);
    picker->setObjectName(n.Color);
  }
  auto* example = new QLabel(n.ExampleText, parent);
  example->setObjectName(n.Example);
  example->setMinimumHeight(40);
  example->setAlignment(Qt::AlignCenter);
  auto* fc = new TFontControls(nameBox, styleBox, sizeBox, picker, example, owner);
  QLabel* labels[5] = {MakeLabel(parent, "lblFont", "&Font:"), MakeLabel(parent, "lblStyle", "&Style:"),
                       MakeLabel(parent, "lblSize", "Si&ze:"), nullptr, MakeLabel(parent, "lblExample", "Example:")};
  grid->addWidget(labels[0], 0, 0);
  grid->addWidget(nameBox, 0, 1);
  grid->addWidget(labels[1], 1, 0);
  grid->addWidget(styleBox, 1, 1);
  grid->addWidget(labels[2], 2, 0);
  grid->addWidget(sizeBox, 2, 1);
  if (picker) {
    labels[3] = MakeLabel(parent, "lblColor", "C&olor:");
    grid->addWidget(labels[3], 3, 0);
    grid->addWidget(picker, 3, 1);
  }
  grid->addWidget(labels[4], 4, 0);
  grid->addWidget(example, 4, 1);
  for (QLabel* l : labels)
    if (l) fc->Extra.push_back(l);
  return fc;
}

TScaleChoiceRows AddScaleChoiceRows(QWidget* Page, QGridLayout* Grid, const QString& SeriesCaption) {
  TScaleChoiceRows r;
  r.Automatic = new QRadioButton("Automatic Scale", Page);
  r.Automatic->setObjectName("optAutomaticScale");
  r.Link = new QRadioButton("Link to Another Series Price Scale", Page);
  r.Link->setObjectName("optLinkSeries");
  r.Linked = new QComboBox(Page);
  r.Linked->setObjectName("cboLinkedSeries");
  Grid->addWidget(r.Automatic, 0, 0, 1, 2);
  Grid->addWidget(r.Link, 1, 0, 1, 2);
  Grid->addWidget(MakeLabel(Page, "lblLinkedSeries", SeriesCaption), 2, 0);
  Grid->addWidget(r.Linked, 2, 1);
  const char* autoNames[4] = {"chkAutoTop", "chkAutoBottom", "chkAutoMinimumUnit", "chkAutoMaximumUnit"};
  const char* autoCaptions[4] = {"Auto Top", "Auto Bottom", "Auto Minimum Unit", "Auto Maximum Unit"};
  const char* editNames[4] = {"edtScaleTop", "edtScaleBottom", "edtScaleMinUnit", "edtScaleMaxUnit"};
  for (int i = 0; i < 4; ++i) {
    r.Auto[i] = new QCheckBox(autoCaptions[i], Page);
    r.Auto[i]->setObjectName(autoNames[i]);
    r.Auto[i]->setChecked(true);
    r.Edit[i] = new QLineEdit("0.000", Page);
    r.Edit[i]->setObjectName(editNames[i]);
    Grid->addWidget(r.Auto[i], 3 + i, 0);
    Grid->addWidget(r.Edit[i], 3 + i, 1);
  }
  return r;
}

}  // namespace mivo
