#include "optionanalysis/forms/CrosstabPropertiesForm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/MivoConstants.h"
#include "core/SymbolListUnit.h"
#include "optionanalysis/forms/OptionCrosstab.h"
#include "options/UnderlyingAssets.h"
#include "platform/qt/SystemColors.h"
#include "settings/StringTreeHeadersUnit.h"

namespace mivo {

namespace {

constexpr int kExampleColour = 14024703;  // $D5FFFF

// The "Data Field" choices: column ids in order.
constexpr std::int32_t kFieldColumns[21] = {1,   22,  23,  24,  25,  26,  27,  29,  63,  129, 38,
                                            119, 138, 139, 140, 141, 104, 103, 102, 101, 208};

const char* const kPriceTypes[4] = {"Last Price", "Mid Price", "Bid Price", "Ask Price"};

std::string FieldCaption(TMivoDisplayField field) {
  if (field == mdfNone) return StringTreeHeaders().GetColumnCaption(1);
  return StringTreeHeaders().GetColumnCaption(DisplayFieldToColumnTag(field));
}

bool TwoPlaces(TMivoDisplayField f) {
  switch (f) {
    case mdfFees:
    case mdfBid:
    case mdfAsk:
    case mdfHigh:
    case mdfLow:
    case mdfFirst:
    case mdfLast:
    case mdfModelPrice:
    case mdfTheta:
    case mdfGamma:
    case mdfDelta: return true;
    default: return false;
  }
}

// An example value of a cell in its format.
std::string ExampleText(const TCrosstabCell& cell) {
  if (cell.DisplayField == mdfNone) return std::string();
  const std::string format = cell.Format.empty() ? DisplayFieldFormat(cell.DisplayField) : cell.Format;
  return format.empty() ? std::string("1") : FormatFloat(format, 30);
}

QColor Q(TColor c) { return platform::ToQColor(c); }

void PaintColourButton(QPushButton* b, TColor c) {
  b->setProperty("Colour", static_cast<int>(c));
  b->setStyleSheet(QStringLiteral("background-color: %1").arg(Q(c).name()));
}

}  // namespace

// ---------------------------------------------------------------------------
// TGridSizer

TGridSizer::TGridSizer(QWidget* parent) : QWidget(parent) {
  setObjectName("GridSizer");
  setFixedSize((CellSize + 2) * Columns + 6, (CellSize + 2) * Rows + 28);
  setMouseTracking(true);
  setAutoFillBackground(false);
}

std::string TGridSizer::GetCaption() const {
  if (!HasSelection()) return "Cancel";
  return std::to_string(hoverRow_ + 1) + " x " + std::to_string(hoverColumn_ + 1) + " Cell";
}

void TGridSizer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor face = Q(clBtnFace), shadow = Q(clBtnShadow);
  p.fillRect(rect(), face);
  p.setPen(shadow);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setPen(Qt::white);
  p.drawLine(1, 1, width() - 2, 1);
  p.drawLine(1, 1, 1, height() - 2);
  const QRect box(4, height() - 22, width() - 8, 18);
  p.setPen(shadow);
  p.drawLine(box.topLeft(), box.topRight());
  p.drawLine(box.topLeft(), box.bottomLeft());
  p.setPen(Qt::white);
  p.drawLine(box.bottomLeft(), box.bottomRight());
  p.drawLine(box.topRight(), box.bottomRight());
  QFont f("Tahoma");
  f.setPointSize(8);
  p.setFont(f);
  p.setPen(Q(clWindowText));
  p.drawText(QRect(4, height() - 20, width() - 8, 16), Qt::AlignCenter | Qt::TextSingleLine,
             QString::fromStdString(GetCaption()));
  for (int i = 0; i < Columns; ++i) {
    for (int j = 0; j < Rows; ++j) {
      const QRect cell(4 + 27 * i, 4 + 27 * j, CellSize, CellSize);
      p.fillRect(cell, Q(i <= hoverColumn_ && j <= hoverRow_ ? clHighlight : clWindow));
      p.setPen(shadow);
      p.drawRect(cell.adjusted(0, 0, -1, -1));
    }
  }
}

void TGridSizer::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  int column = static_cast<int>(std::floor((at.x() - 4) / 27.0));
  int row = static_cast<int>(std::floor((at.y() - 4) / 27.0));
  if (column >= Columns || column < 0) column = -1;
  if (row >= Rows || row < 0) row = -1;
  if (column == hoverColumn_ && row == hoverRow_) return;
  hoverColumn_ = column;
  hoverRow_ = row;
  update();
}

void TGridSizer::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && OnClick) OnClick();
}

// ---------------------------------------------------------------------------
// The example's cells

namespace {

class TExampleDelegate : public QStyledItemDelegate {
public:
  TExampleDelegate(std::function<const TCrosstabCell*(int row, int column)> cell, QObject* parent)
      : QStyledItemDelegate(parent), cell_(std::move(cell)) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool focused = view && view->currentIndex() == index;
    const QRect r = option.rect;
    p->fillRect(r, Q(focused ? clHighlight : kExampleColour));
    p->setPen(Qt::black);
    if (view && index.row() == view->model()->rowCount() - 1) p->drawLine(r.bottomLeft(), r.bottomRight());
    if (view && index.column() == view->model()->columnCount() - 1) p->drawLine(r.topRight(), r.bottomRight());
    const TCrosstabCell* cell = cell_(index.row(), index.column());
    if (!cell) return;
    QFont f = option.font;
    std::string text;
    QColor colour = Q(focused ? clHighlightText : clWindowText);
    if (cell->DisplayField == mdfContracts) {
      text = "+ 1";
      f.setBold(true);
      colour = Q(RGBColor(0, 0, 255));
    } else {
      text = ExampleText(*cell);
    }
    p->setFont(f);
    p->setPen(colour);
    const QRect box = r.adjusted(2, 0, -2, 0);
    p->drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                QFontMetrics(f).elidedText(QString::fromStdString(text), Qt::ElideRight, box.width()));
  }

private:
  std::function<const TCrosstabCell*(int, int)> cell_;
};

}  // namespace

// ---------------------------------------------------------------------------
// The dialog

TfrmCrosstabProperties::TfrmCrosstabProperties(QWidget* parent, TCrosstabViewList* list)
    : QDialog(parent), list_(list ? list : MainDatabase->CrosstabViews()) {
  setObjectName("frmCrosstabProperties");
  setWindowTitle("Configure View");
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("pcProperties");
  layout->addWidget(pages_);

  // Views
  auto* views = new QWidget;
  views->setObjectName("tsViews");
  views->setProperty("HelpContext", 14218);
  auto* v = new QGridLayout(views);
  const auto label = [&](const char* text, QWidget* buddy, int row) {
    auto* l = new QLabel(text, views);
    l->setBuddy(buddy);
    v->addWidget(l, row, 0);
  };
  views_ = new QComboBox(views);
  views_->setObjectName("cbView");
  label("&View:", views_, 0);
  v->addWidget(views_, 0, 1);
  auto* viewButtons = new QHBoxLayout;
  new_ = new QPushButton("&New", views);
  new_->setObjectName("btnNew");
  delete_ = new QPushButton("D&elete", views);
  delete_->setObjectName("btnDelete");
  rename_ = new QPushButton("&Rename", views);
  rename_->setObjectName("btnRename");
  for (QPushButton* b : {new_, delete_, rename_}) {
    b->setAutoDefault(false);
    viewButtons->addWidget(b);
  }
  v->addLayout(viewButtons, 0, 2);
  instrument_ = new QComboBox(views);
  instrument_->setObjectName("cbInstrument");
  label("&Instrument:", instrument_, 1);
  v->addWidget(instrument_, 1, 1);
  auto* configRow = new QHBoxLayout;
  configuration_ = new QLineEdit(views);
  configuration_->setObjectName("edtConfiguration");
  configuration_->setReadOnly(true);
  configure_ = new QToolButton(views);
  configure_->setObjectName("btnConfiguration");
  configure_->setText("...");
  configRow->addWidget(configuration_);
  configRow->addWidget(configure_);
  label("&Configuration:", configuration_, 2);
  v->addLayout(configRow, 2, 1);
  dataField_ = new QComboBox(views);
  dataField_->setObjectName("cbDataField");
  label("Data &Field:", dataField_, 3);
  v->addWidget(dataField_, 3, 1);
  v->addWidget(new QLabel("Example:", views), 4, 0);
  grid_ = new QTableWidget(views);
  grid_->setObjectName("grdCells");
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setWordWrap(false);
  grid_->setTextElideMode(Qt::ElideRight);
  grid_->setFixedWidth(300);
  v->addWidget(grid_, 4, 1, 1, 2);
  example_ = new QTableWidget(views);
  example_->setObjectName("vdtExample");
  example_->verticalHeader()->hide();
  example_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  example_->horizontalHeader()->setMinimumSectionSize(15);
  example_->setItemDelegate(new TExampleDelegate(
      [this](int row, int column) -> const TCrosstabCell* {
        TCrosstabView* view = View();
        if (!view) return nullptr;
        const TCrosstabCellArray& cells = currentKind_ == kCrosstabFutureAxis ? view->FutureCells : view->OptionCells;
        if (row < 0 || row >= static_cast<int>(cells.size())) return nullptr;
        if (column < 0 || column >= static_cast<int>(cells[row].size())) return nullptr;
        return &cells[row][column];
      },
      example_));
  v->addWidget(example_, 5, 1, 1, 2);
  defaultViews_ = new QPushButton("&Default", views);
  defaultViews_->setObjectName("btnDefaultView");
  v->addWidget(defaultViews_, 6, 2);
  pages_->addTab(views, "Views");

  // Rankers
  auto* rankers = new QWidget;
  rankers->setObjectName("tsRankers");
  rankers->setProperty("HelpContext", 14219);
  auto* r = new QGridLayout(rankers);
  const char* switchCaptions[4] = {"&Highest Implied Volatility:", "&Lowest Implied Volatility:", "Highest &Volume:",
                                   "Highest &Open Interest:"};
  for (int i = 0; i < 4; ++i) {
    switches_[i] = new QCheckBox(switchCaptions[i], rankers);
    switches_[i]->setObjectName(QString("chkRanker%1").arg(i + 1));
    colours_[i] = new QPushButton(rankers);
    colours_[i]->setObjectName(QString("btnColour%1").arg(i + 1));
    colours_[i]->setAutoDefault(false);
    r->addWidget(switches_[i], i, 0);
    r->addWidget(colours_[i], i, 1);
    QPushButton* b = colours_[i];
    connect(b, &QPushButton::clicked, this, [this, b] {
      const QColor chosen = QColorDialog::getColor(Q(b->property("Colour").toInt()), this);
      if (chosen.isValid()) PaintColourButton(b, platform::FromQColor(chosen));
    });
  }
  for (int i = 0; i < 2; ++i) {
    r->addWidget(new QLabel("IV to Use", rankers), i, 2);
    priceTypes_[i] = new QComboBox(rankers);
    priceTypes_[i]->setObjectName(i == 0 ? "cbHighIVType" : "cbLowIVType");
    r->addWidget(priceTypes_[i], i, 3);
    r->addWidget(new QLabel("Exclude", rankers), i, 4);
    minimums_[i] = new QLineEdit("0", rankers);
    minimums_[i]->setObjectName(i == 0 ? "edtHighIVMin" : "edtLowIVMin");
    r->addWidget(minimums_[i], i, 5);
  }
  auto* note1 = new QLabel(
      "NOTE: Only values above 0 are used when ranking options.  Only IVs of options that have valid deltas (i.e. IV > "
      "-0.98 and IV < 0.98) and will be used when ranking options. ",
      rankers);
  note1->setObjectName("lblNote1");
  note1->setWordWrap(true);
  auto* note2 = new QLabel(
      "NOTE: IV to Use, and Exclude IVs where the price is less than, are global settings and will effect all ranked "
      "views.",
      rankers);
  note2->setObjectName("lblNote2");
  note2->setWordWrap(true);
  r->addWidget(note1, 4, 0, 1, 6);
  r->addWidget(note2, 5, 0, 1, 6);
  auto* defaultRankers = new QPushButton("&Default", rankers);
  defaultRankers->setObjectName("btnDefaultRankers");
  r->addWidget(defaultRankers, 6, 5);
  pages_->addTab(rankers, "Rankers");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("btnOK");
  ok_->setDefault(true);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("btnCancel");
  cancel_->setEnabled(false);
  apply_ = new QPushButton("&Apply", this);
  apply_->setObjectName("btnApply");
  help_ = new QPushButton("&Help", this);
  help_->setObjectName("btnHelp");
  for (QPushButton* b : {ok_, cancel_, apply_, help_}) buttons->addWidget(b);
  layout->addLayout(buttons);

  // The sizer on its hidden panel.
  sizerPanel_ = new QWidget(this);
  sizerPanel_->setObjectName("pnlGridSizer");
  sizer_ = new TGridSizer(sizerPanel_);
  sizer_->move(0, 0);
  sizerPanel_->setFixedSize(sizer_->size());
  sizerPanel_->setAutoFillBackground(true);
  sizerPanel_->hide();
  sizer_->OnClick = [this] { SizerClicked(); };

  connect(ok_, &QPushButton::clicked, this, [this] {
    Apply();
    done(mrOk);
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
  connect(new_, &QPushButton::clicked, this, [this] { NewView(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteView(); });
  connect(rename_, &QPushButton::clicked, this, [this] { RenameView(); });
  connect(defaultViews_, &QPushButton::clicked, this, [this] { DefaultViews(); });
  connect(defaultRankers, &QPushButton::clicked, this, [this] { DefaultRankers(); });
  connect(configure_, &QToolButton::clicked, this, [this] {
    EnableCancel();
    if (sizerPanel_->isVisible()) {
      sizerPanel_->hide();
      return;
    }
    const QPoint below = configuration_->mapTo(this, QPoint(configuration_->width() + configure_->width(),
                                                             configuration_->height()));
    sizerPanel_->move(below.x() - sizerPanel_->width(), below.y());
    sizerPanel_->show();
    sizerPanel_->raise();
  });
  connect(views_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) ViewOrKindChanged();
  });
  connect(instrument_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) ViewOrKindChanged();
  });
  connect(dataField_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) DataFieldChanged();
  });
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
    const QTableWidgetItem* item = grid_->item(row, column);
    filling_ = true;
    dataField_->setCurrentIndex(item ? dataField_->findText(item->text()) : -1);
    filling_ = false;
  });
  connect(example_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (!filling_) EnableCancel();
  });

  filling_ = true;
  for (std::int32_t id : kFieldColumns)
    dataField_->addItem(QString::fromStdString(StringTreeHeaders().GetColumnCaption(id)), id);
  instrument_->addItem(QString::fromStdString(InstrumentTypeName(kCrosstabOptionAxis)));
  instrument_->addItem(QString::fromStdString(InstrumentTypeName(kCrosstabFutureAxis)));
  instrument_->setCurrentIndex(0);
  filling_ = false;
  RefillViews(kDefaultViewName);
}

TfrmCrosstabProperties::~TfrmCrosstabProperties() = default;

TCrosstabView* TfrmCrosstabProperties::View() const {
  return currentView_ >= 0 && currentView_ < list_->Count() ? list_->GetView(currentView_) : nullptr;
}

void TfrmCrosstabProperties::EnableCancel() { cancel_->setEnabled(true); }

void TfrmCrosstabProperties::RefillViews(const std::string& select) {
  TItemList items;
  list_->FillCombo(items, select);
  filling_ = true;
  views_->clear();
  for (const TItemEntry& e : items.Items) views_->addItem(QString::fromStdString(e.Text));
  views_->setCurrentIndex(items.ItemIndex);
  filling_ = false;
  ViewOrKindChanged();
}

void TfrmCrosstabProperties::SelectView(const std::string& name) {
  filling_ = true;
  views_->setCurrentIndex(views_->findText(QString::fromStdString(name), Qt::MatchFixedString));
  filling_ = false;
  ViewOrKindChanged();
}

void TfrmCrosstabProperties::ViewOrKindChanged() {
  StoreEdits();
  currentView_ = list_->IndexOfName(views_->currentText().toStdString());
  if (views_->currentIndex() < 0) currentView_ = -1;
  currentKind_ = InstrumentTypeFromText(instrument_->currentText().toStdString());
  const bool isDefault = SameText(views_->currentText().toStdString(), kDefaultViewName);
  delete_->setEnabled(!isDefault && currentView_ >= 0);
  rename_->setEnabled(!isDefault && currentView_ >= 0);
  ShowView();
}

void TfrmCrosstabProperties::ShowView() {
  TCrosstabView* view = View();
  if (!view) return;
  filling_ = true;
  example_->clear();
  TCrosstabCellArray cells;
  view->GetCells(currentKind_, cells);
  const int rows = static_cast<int>(cells.size());
  const int columns = rows > 0 ? static_cast<int>(cells[0].size()) : 0;
  SetLayoutSize(columns, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns && c < static_cast<int>(cells[r].size()); ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(FieldCaption(cells[r][c].DisplayField)));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid_->setItem(r, c, item);
    }
  example_->setColumnCount(columns);
  for (int c = 0; c < columns; ++c) {
    example_->setHorizontalHeaderItem(c, new QTableWidgetItem("<size>"));
    const int w = cells[0][c].CellWidth;
    example_->setColumnWidth(c, w == 0 ? 35 : std::max(15, w));
  }
  example_->setRowCount(rows);
  for (int i = 0; i < 4; ++i) {
    switches_[i]->setChecked(view->RankerVisible[i]);
    PaintColourButton(colours_[i], view->RankerColor[i]);
  }
  minimums_[0]->setText(QString::fromStdString(FloatToStr(list_->MinRankerHigh)));
  minimums_[1]->setText(QString::fromStdString(FloatToStr(list_->MinRankerLow)));
  const int types[2] = {list_->VolTypeHigh, list_->VolTypeLow};
  for (int i = 0; i < 2; ++i) {
    priceTypes_[i]->clear();
    for (int k = 0; k < 4; ++k) priceTypes_[i]->addItem(kPriceTypes[k], k);
    const int at = priceTypes_[i]->findData(types[i]);
    priceTypes_[i]->setCurrentIndex(at >= 0 ? at : 0);
  }
  filling_ = false;
  DrawExample();
}

void TfrmCrosstabProperties::SetLayoutSize(int columns, int rows) {
  for (int r = 0; r < grid_->rowCount(); ++r)
    for (int c = 0; c < grid_->columnCount(); ++c)
      if (r >= rows || c >= columns) delete grid_->takeItem(r, c);
  configuration_->setText(QString::fromStdString(std::to_string(rows) + " x " + std::to_string(columns) + " Cell"));
  grid_->setColumnCount(columns);
  grid_->setRowCount(rows);
  if (columns > 0) {
    const int w = (grid_->width() - 2) / columns;
    for (int c = 0; c < columns; ++c) grid_->setColumnWidth(c, w);
  }
  grid_->setFixedHeight(rows + rows * grid_->verticalHeader()->defaultSectionSize() + 1 + 2 * grid_->frameWidth());
  const bool wasFilling = filling_;
  filling_ = true;
  while (example_->columnCount() < columns) {
    const int c = example_->columnCount();
    example_->setColumnCount(c + 1);
    example_->setHorizontalHeaderItem(c, new QTableWidgetItem("<size>"));
    example_->setColumnWidth(c, 35);
  }
  example_->setColumnCount(columns);
  example_->setRowCount(rows);
  filling_ = wasFilling;
  DrawExample();
}

void TfrmCrosstabProperties::SizerClicked() {
  sizerPanel_->hide();
  TCrosstabView* view = View();
  if (!sizer_->HasSelection() || !view) return;
  const int columns = sizer_->HoverColumn() + 1, rows = sizer_->HoverRow() + 1;
  view->SetSize(currentKind_, columns, rows);
  SetLayoutSize(columns, rows);
}

void TfrmCrosstabProperties::DataFieldChanged() {
  TCrosstabView* view = View();
  if (!view) return;
  EnableCancel();
  const int row = grid_->currentRow(), column = grid_->currentColumn();
  if (row < 0 || column < 0) return;
  const int id = dataField_->currentIndex() >= 0 ? dataField_->currentData().toInt() : 1;
  const TMivoDisplayField field = dataField_->currentIndex() >= 0 ? ColumnTagToDisplayField(id) : mdfNone;
  auto* item = grid_->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid_->setItem(row, column, item);
  }
  item->setText(dataField_->currentText());
  TCrosstabCellArray& cells = currentKind_ == kCrosstabFutureAxis ? view->FutureCells : view->OptionCells;
  if (row >= static_cast<int>(cells.size()) || column >= static_cast<int>(cells[row].size())) return;
  TCrosstabCell& cell = cells[row][column];
  cell.DisplayField = field;
  cell.Format = TwoPlaces(field) ? "0.00" : DisplayFieldFormat(field);
  DrawExample();
}

void TfrmCrosstabProperties::StoreEdits() {
  TCrosstabView* view = View();
  if (!view) return;
  for (int i = 0; i < 2; ++i) {
    const std::string text = minimums_[i]->text().toStdString();
    if (IsNumericText(text)) (i == 0 ? list_->MinRankerHigh : list_->MinRankerLow) = StrToFloat(text);
  }
  if (priceTypes_[0]->currentIndex() >= 0)
    list_->VolTypeHigh = static_cast<TImpliedVolatilityType>(priceTypes_[0]->currentData().toInt());
  if (priceTypes_[1]->currentIndex() >= 0)
    list_->VolTypeLow = static_cast<TImpliedVolatilityType>(priceTypes_[1]->currentData().toInt());
  TCrosstabCellArray& cells = currentKind_ == kCrosstabFutureAxis ? view->FutureCells : view->OptionCells;
  for (auto& row : cells) {
    int left = 0;
    for (int c = 0; c < static_cast<int>(row.size()); ++c) {
      if (c >= example_->columnCount()) break;
      row[c].CellLeft = left;
      row[c].CellWidth = example_->columnWidth(c);
      left += row[c].CellWidth;
    }
  }
  for (int i = 0; i < 4; ++i) {
    view->RankerVisible[i] = switches_[i]->isChecked();
    view->RankerColor[i] = static_cast<TColor>(colours_[i]->property("Colour").toInt());
  }
}

void TfrmCrosstabProperties::DrawExample() { example_->viewport()->update(); }

bool TfrmCrosstabProperties::AskName(std::string& name) {
  for (;;) {
    std::string answer = name;
    if (!InputQuery("View Name", "Enter a name for this View:", answer)) return false;
    answer = Trim(answer);
    if (answer.empty()) {
      MessageDlg("Please enter a valid view name.", mtInformation, {mbOK});
      continue;
    }
    if (list_->IndexOfName(answer) >= 0) {
      MessageDlg("A view with that name already exists. Please use another.", mtInformation, {mbOK});
      name = answer;
      continue;
    }
    name = answer;
    return true;
  }
}

void TfrmCrosstabProperties::NewView() {
  std::string name;
  if (!AskName(name)) return;
  StoreEdits();
  currentView_ = -1;
  currentKind_ = 0;
  auto view = std::make_unique<TCrosstabView>();
  view->Name = name;
  view->SetSize(kCrosstabOptionAxis, 3, 1);
  view->SetSize(kCrosstabFutureAxis, 3, 1);
  list_->Add(std::move(view));
  list_->Sort();
  RefillViews(name);
}

void TfrmCrosstabProperties::DeleteView() {
  TCrosstabView* view = View();
  if (!view) return;
  deleted_.push_back(view->Name);
  list_->Delete(currentView_);
  currentView_ = -1;
  list_->Sort();
  RefillViews(kDefaultViewName);
}

void TfrmCrosstabProperties::RenameView() {
  TCrosstabView* view = View();
  if (!view) return;
  std::string name = view->Name;
  if (!AskName(name)) return;
  StoreEdits();
  if (view->PreviousName.empty()) view->PreviousName = view->Name;
  view->Name = name;
  currentView_ = -1;
  list_->Sort();
  RefillViews(name);
}

void TfrmCrosstabProperties::DefaultViews() {
  TCrosstabView* view = View();
  if (!view) return;
  view->SetCells(currentKind_, currentKind_ == kCrosstabFutureAxis ? DefaultFutureCells() : DefaultOptionCells());
  ShowView();
}

void TfrmCrosstabProperties::DefaultRankers() {
  TCrosstabView* view = View();
  if (!view) return;
  const TCrosstabView fresh;
  view->RankerVisible = fresh.RankerVisible;
  view->RankerColor = fresh.RankerColor;
  ShowView();
}

void TfrmCrosstabProperties::Apply() {
  cancel_->setEnabled(false);
  const auto notify = OptionServices().Notify;
  for (const std::string& name : deleted_)
    if (notify) notify(195, name);
  StoreEdits();
  try {
    list_->Commit();
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
    return;  // nothing is announced for a list that was not written
  }
  UnderlyingAssets().SetRankSettings(list_->VolTypeHigh, list_->VolTypeLow, list_->MinRankerLow,
                                     list_->MinRankerHigh);
  for (int i = 0; i < list_->Count(); ++i) {
    TCrosstabView* view = list_->GetView(i);
    const std::string text = view->PreviousName.empty() ? view->Name : view->PreviousName + ";" + view->Name;
    if (notify) notify(196, text);
    view->PreviousName.clear();
  }
  if (OnApply) OnApply(*this);
}

void TfrmCrosstabProperties::reject() {
  list_->Reload();
  if (const auto notify = OptionServices().Notify)
    for (int i = 0; i < list_->Count(); ++i) notify(196, list_->GetView(i)->Name);
  QDialog::reject();
}

}  // namespace mivo
