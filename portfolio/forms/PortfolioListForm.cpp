#include "portfolio/forms/PortfolioListForm.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/qt/SystemColors.h"
#include "settings/FeatureUsage.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnSettings.h"

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "portfolio/PortfolioInterface.h"
#include "portfolio/forms/AccountListForm.h"

namespace mivo {

namespace {

constexpr const char* kClassCaption = "Portfolio List";
constexpr int kColumns = 8;
constexpr int kIncludeCol = 0, kImageCol = 1, kFirstMoneyCol = 5;
const char* const kCaptions[] = {"", "", "Name", "Description", "Open Trades", "Cash Balance", "Security Balance",
                                 "Total Account Value"};
const char* const kColumnNames[] = {"cxGridPortfoliosViewIncludeCol",    "cxGridPortfoliosViewImageCol",
                                    "cxGridPortfoliosViewNameCol",       "cxGridPortfoliosViewDescCol",
                                    "cxGridPortfoliosViewTransCol",      "cxGridPortfoliosViewCashBalCol",
                                    "cxGridPortfoliosViewSecurityBalCol", "cxGridPortfoliosViewTotalValCol"};

std::string CurrencyText(double v) { return FormatFloat("$#,##0.00", v); }

// What the series paints a slice in when it has no colour of its own.
constexpr TColor kSeriesColours[] = {0x0000FF, 0x008000, 0x00FFFF, 0xFF0000, 0xFFFFFF, 0x808080, 0xFF00FF,
                                     0x808000, 0x800000, 0x000080, 0x00FF00, 0x008080, 0x800080, 0xC0C0C0};

std::string Percent(double share) { return FormatFloat("0.00", share * 100) + " %"; }

}  // namespace

const std::vector<TColor>& PiePalette() {
  static const std::vector<TColor> palette = {clInfoBk, 0xAABC43, 0x8080FF, 0x80FFFF, 0x80FF80, 0xFFFF80,
                                              0xFF8000, 0xC080FF, 0xC08080, 0x4080FF, 0xFF8080, 0x800080};
  return palette;
}

// ---------------------------------------------------------------------------
// The pie

TAllocationPie::TAllocationPie(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
  setMinimumSize(200, 160);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void TAllocationPie::Clear() {
  slices_.clear();
  update();
}

void TAllocationPie::Add(double value, const std::string& label, TColor colour) {
  slices_.push_back({value, label, colour});
  update();
}

TColor TAllocationPie::PaintColour(const Slice& s, int index) {
  if (s.Colour != clDefault) return s.Colour;
  return kSeriesColours[index % std::size(kSeriesColours)];
}

double TAllocationPie::Share(int index) const {
  // A negative value has no room in a pie: it counts as nothing.
  double sum = 0;
  for (const Slice& s : slices_) sum += std::max(s.Value, 0.0);
  return sum > 0 ? std::max(slices_[index].Value, 0.0) / sum : 0;
}

std::string TAllocationPie::MarkText(int index) const {
  const Slice& s = slices_[index];
  const std::string value = FormatFloat("#,##0.00#", s.Value), percent = Percent(Share(index));
  double total = 0;
  for (const Slice& t : slices_) total += std::max(t.Value, 0.0);
  const std::string ofTotal = percent + " of " + FormatFloat("#,##0.00#", total);
  switch (MarksStyle) {
    case msValue: return value;
    case msPercent: return percent;
    case msLabel: return s.Label;
    case msLabelPercent: return s.Label + " " + percent;
    case msLabelValue: return s.Label + " " + value;
    case msPercentTotal: return ofTotal;
    case msLabelPercentTotal: return s.Label + " " + ofTotal;
  }
  return s.Label;
}

std::string TAllocationPie::LegendText(int index) const {
  const Slice& s = slices_[index];
  const std::string value = FormatFloat("#,##0.00#", s.Value), percent = Percent(Share(index));
  switch (LegendStyle) {
    case lsPlain: return s.Label;
    case lsLeftValue: return value + " " + s.Label;
    case lsRightValue: return s.Label + " " + value;
    case lsLeftPercent: return percent + " " + s.Label;
    case lsRightPercent: return s.Label + " " + percent;
  }
  return s.Label;
}

void TAllocationPie::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics fm = fontMetrics();
  const int line = fm.height() + 2;
  QRect area = rect().adjusted(6, 4, -6, -4);
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  p.drawText(area, Qt::AlignTop | Qt::AlignHCenter, title_);
  p.setFont(font());
  area.setTop(area.top() + line + 4);

  // The legend in columns at the bottom.
  if (LegendVisible && !slices_.empty()) {
    int widest = 0;
    for (int i = 0; i < static_cast<int>(slices_.size()); ++i)
      widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(LegendText(i))));
    const int cell = widest + 24;
    const int columns = std::max(1, area.width() / std::max(cell, 1));
    const int rows = (static_cast<int>(slices_.size()) + columns - 1) / columns;
    const int height = std::min(rows * line, area.height() / 2);
    const int top = area.bottom() - height;
    const int left = area.left() + std::max(0, (area.width() - columns * cell) / 2);
    for (int i = 0; i < static_cast<int>(slices_.size()); ++i) {
      const int y = top + (i / columns) * line;
      if (y + line > area.bottom() + 2) break;
      const int x = left + (i % columns) * cell;
      p.fillRect(QRect(x, y + 3, 12, line - 6), platform::ToQColor(PaintColour(slices_[i], i)));
      p.setPen(Qt::black);
      p.drawRect(QRect(x, y + 3, 12, line - 6));
      p.drawText(QRect(x + 16, y, cell - 16, line), Qt::AlignVCenter | Qt::AlignLeft,
                 QString::fromStdString(LegendText(i)));
    }
    area.setBottom(top - 4);
  }

  const int marksRoom = MarksVisible ? line * 2 : 0;
  const int d = std::max(0, std::min(area.width() - 2 * marksRoom, area.height() - marksRoom));
  if (d < 8) return;
  const QRectF circle(area.center().x() - d / 2.0, area.center().y() - d / 2.0, d, d);
  double start = 90;  // from the top, clockwise
  for (int i = 0; i < static_cast<int>(slices_.size()); ++i) {
    const double sweep = Share(i) * 360;
    if (sweep <= 0) continue;
    p.setBrush(platform::ToQColor(PaintColour(slices_[i], i)));
    p.setPen(QPen(Qt::black, 0.5));
    p.drawPie(circle, static_cast<int>(std::lround(start * 16)), -static_cast<int>(std::lround(sweep * 16)));
    if (MarksVisible) {
      const double middle = (start - sweep / 2) * std::numbers::pi / 180;
      const QPointF at(circle.center().x() + std::cos(middle) * (d / 2.0 + line),
                       circle.center().y() - std::sin(middle) * (d / 2.0 + line));
      const QString text = QString::fromStdString(MarkText(i));
      const QRectF box(at.x() - fm.horizontalAdvance(text) / 2.0 - 3, at.y() - line / 2.0,
                       fm.horizontalAdvance(text) + 6, line);
      p.setBrush(QColor(0xFF, 0xFF, 0xE1));
      p.drawRect(box);
      p.drawText(box, Qt::AlignCenter, text);
    }
    start -= sweep;
  }
}

// ---------------------------------------------------------------------------
// The window

int TConsolidatedPortfolioAccount::OpenTrades() const {
  int n = 0;
  for (int i = 0; i < Portfolio->Positions.Count(); ++i) n += Portfolio->Positions.GetPosition(i)->Trades.Count();
  return n;
}

TfrmPortfolioList::TfrmPortfolioList(QWidget* owner) : TSubjectForm(owner), accounts_(true) {
  setObjectName("frmPortfolioList");
  setWindowTitle("Portfolios");
  FormType = tabPortfolio;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("dxBarPortfolios");
  QAction* refresh = toolbar_->addAction("Refresh");
  refresh->setObjectName("actDemandData");
  refresh->setToolTip("Refresh");
  connect(refresh, &QAction::triggered, this, &TfrmPortfolioList::Reload);
  actOpen_ = toolbar_->addAction("Open");
  actOpen_->setObjectName("actOpen");
  actOpen_->setEnabled(false);
  connect(actOpen_, &QAction::triggered, this, &TfrmPortfolioList::OpenPortfolio);
  QAction* add = toolbar_->addAction("New");
  add->setObjectName("actNew");
  connect(add, &QAction::triggered, this, &TfrmPortfolioList::NewPortfolio);
  actEdit_ = toolbar_->addAction("Edit");
  actEdit_->setObjectName("actEdit");
  actEdit_->setEnabled(false);
  connect(actEdit_, &QAction::triggered, this, &TfrmPortfolioList::EditPortfolio);
  actDelete_ = toolbar_->addAction("Delete");
  actDelete_->setObjectName("actDelete");
  actDelete_->setEnabled(false);
  connect(actDelete_, &QAction::triggered, this, &TfrmPortfolioList::DeletePortfolio);
  layout->addWidget(toolbar_);

  grid_ = new QTableWidget(0, kColumns, this);
  grid_->setObjectName("cxGridPortfoliosView");
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setVisible(false);
  grid_->verticalHeader()->setDefaultSectionSize(25);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->horizontalHeader()->setSectionsMovable(false);
  for (int c = 0; c < kColumns; ++c) {
    auto* head = new QTableWidgetItem(kCaptions[c]);
    head->setData(Qt::UserRole, kColumnNames[c]);
    grid_->setHorizontalHeaderItem(c, head);
  }
  grid_->setColumnWidth(kIncludeCol, 26);
  grid_->setColumnWidth(kImageCol, 26);
  grid_->setColumnWidth(3, 220);
  for (int c = kFirstMoneyCol; c < kColumns; ++c) grid_->setColumnWidth(c, 140);
  layout->addWidget(grid_, 1);

  // The footer: one row of sums under the money columns, kept as wide as
  // the grid's columns.
  footer_ = new QTableWidget(1, kColumns, this);
  footer_->setObjectName("cxGridPortfoliosViewFooter");
  footer_->horizontalHeader()->setVisible(false);
  footer_->verticalHeader()->setVisible(false);
  footer_->verticalHeader()->setDefaultSectionSize(25);
  footer_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  footer_->setSelectionMode(QAbstractItemView::NoSelection);
  footer_->setFocusPolicy(Qt::NoFocus);
  footer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  footer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  footer_->horizontalHeader()->setStretchLastSection(true);
  footer_->setFixedHeight(27);
  for (int c = 0; c < kColumns; ++c) footer_->setColumnWidth(c, grid_->columnWidth(c));
  connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, footer_,
          [this](int c, int, int w) { footer_->setColumnWidth(c, w); });
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_->horizontalScrollBar(),
          &QScrollBar::setValue);
  layout->addWidget(footer_);

  // The pies share the width below the grid.
  auto* pies = new QSplitter(Qt::Horizontal, this);
  pies->setObjectName("splPies");
  portfoliosPie_ = new TAllocationPie("Asset Allocation - Portfolios", pies);
  portfoliosPie_->setObjectName("PieSeries1");
  symbolsPie_ = new TAllocationPie("Asset Allocation - Symbols", pies);
  symbolsPie_->setObjectName("psSymbols");
  pies->addWidget(portfoliosPie_);
  pies->addWidget(symbolsPie_);
  pies->setStretchFactor(0, 1);
  pies->setStretchFactor(1, 1);
  layout->addWidget(pies, 1);
  BuildPieMenu();

  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    const bool any = row >= 0 && row < static_cast<int>(entries_.size());
    actOpen_->setEnabled(any);
    actEdit_->setEnabled(any);
    actDelete_->setEnabled(any && entries_[row].Kind == 0);
  });
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
    if (column != kIncludeCol) OpenPortfolio();
  });
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_ || item->column() != kIncludeCol) return;
    const int row = item->row();
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    entries_[row].Include = item->checkState() == Qt::Checked;
    UpdateFooter();
    RebuildPies();
  });
  auto* enter = new QAction(grid_);
  enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  enter->setShortcutContext(Qt::WidgetShortcut);
  connect(enter, &QAction::triggered, this, &TfrmPortfolioList::OpenPortfolio);
  grid_->addAction(enter);
  // The display currency: the one kept with the window, else the base one.
  std::string kept;
  try {
    kept = TFormSettings::GetSettings(objectName().toStdString(), MainProgramFolder().string() + "/")
               ->ReadString("Currency", "");
  } catch (const std::exception&) {
  }
  currency_ = kept.empty() ? KelvarnSettings()->BaseCurrency() : kept;
  SymbolsDatabase->GetCurrency(currency_, currencyDescription_, currencySign_);
  BuildCurrencyMenu();

  resize(900, 560);
  Reload();
}

void TfrmPortfolioList::BuildCurrencyMenu() {
  currencyButton_ = new QToolButton(toolbar_);
  currencyButton_->setObjectName("btnCurrency");
  currencyButton_->setPopupMode(QToolButton::InstantPopup);
  currencyButton_->setText(QString::fromStdString(currency_));
  auto* menu = new QMenu(currencyButton_);
  menu->setObjectName("pmnuCurrency");
  auto* group = new QActionGroup(menu);
  TItemList codes;
  SymbolsDatabase->FillCurrencyCombo(codes);
  for (const std::string& code : codes.Texts()) {
    QAction* a = menu->addAction(QString::fromStdString(code));
    a->setCheckable(true);
    a->setChecked(code == currency_);
    group->addAction(a);
    connect(a, &QAction::triggered, this, [this, code] {
      RecordFeatureUsage(81);
      SetDisplayCurrency(code);
    });
  }
  currencyButton_->setMenu(menu);
  auto* spacer = new QWidget(toolbar_);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  toolbar_->addWidget(spacer);
  toolbar_->addWidget(currencyButton_);
}

void TfrmPortfolioList::SetDisplayCurrency(const std::string& code) {
  currency_ = code;
  SymbolsDatabase->GetCurrency(currency_, currencyDescription_, currencySign_);
  currencyButton_->setText(QString::fromStdString(code));
  for (QAction* a : currencyButton_->menu()->actions()) a->setChecked(a->text().toStdString() == code);
  RefreshView();
}

void TfrmPortfolioList::BuildPieMenu() {
  pieMenu_ = new QMenu(this);
  pieMenu_->setObjectName("pmnuPortfolios");
  auto both = [this](const std::function<void(TAllocationPie&)>& change) {
    for (TAllocationPie* pie : {portfoliosPie_, symbolsPie_}) {
      change(*pie);
      pie->update();
    }
  };
  QMenu* marks = pieMenu_->addMenu("Series Marks");
  QAction* marksVisible = marks->addAction("Visible");
  marksVisible->setCheckable(true);
  connect(marksVisible, &QAction::triggered, this,
          [both](bool on) { both([on](TAllocationPie& p) { p.MarksVisible = on; }); });
  marks->addSeparator();
  const char* markStyles[] = {"Value", "Percent", "Label", "Label and Percent", "Label and Value", "Percent Total",
                              "Label and Percent Total"};
  for (int i = 0; i < 7; ++i)
    connect(marks->addAction(markStyles[i]), &QAction::triggered, this, [both, i, marksVisible] {
      marksVisible->setChecked(true);
      both([i](TAllocationPie& p) {
        p.MarksVisible = true;
        p.MarksStyle = static_cast<TAllocationPie::TMarksStyle>(i);
      });
    });
  QMenu* legend = pieMenu_->addMenu("Legend");
  QAction* legendVisible = legend->addAction("Visible");
  legendVisible->setCheckable(true);
  legendVisible->setChecked(true);
  connect(legendVisible, &QAction::triggered, this,
          [both](bool on) { both([on](TAllocationPie& p) { p.LegendVisible = on; }); });
  legend->addSeparator();
  const char* legendStyles[] = {"Plain", "Left Value", "Right Value", "Left Percent", "Right Percent"};
  for (int i = 0; i < 5; ++i)
    connect(legend->addAction(legendStyles[i]), &QAction::triggered, this, [both, i, legendVisible] {
      legendVisible->setChecked(true);
      both([i](TAllocationPie& p) {
        p.LegendVisible = true;
        p.LegendStyle = static_cast<TAllocationPie::TLegendStyle>(i);
      });
    });
  for (TAllocationPie* pie : {portfoliosPie_, symbolsPie_}) {
    pie->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pie, &QWidget::customContextMenuRequested, this,
            [this, pie](const QPoint& at) { pieMenu_->popup(pie->mapToGlobal(at)); });
  }
}

bool TfrmPortfolioList::CloseQuery() {
  try {
    const std::string folder = MainProgramFolder().string() + "/";
    std::unique_ptr<TObjectFilerObject> entry = TFormSettings::GetSettings(objectName().toStdString(), folder);
    entry->WriteString("Currency", currency_);
    TFormSettings::SaveSettings(objectName().toStdString(), *entry, folder);
  } catch (const std::exception&) {
    // An unreadable settings file only loses the choice.
  }
  return TSubjectForm::CloseQuery();
}

void TfrmPortfolioList::AssignColours() {
  const std::vector<TColor>& palette = PiePalette();
  int index = 0;
  for (TConsolidatedPortfolioAccount& e : entries_) {
    e.PositionColours.clear();
    for (int i = 0; i < e.Portfolio->Positions.Count(); ++i, ++index)
      e.PositionColours.push_back(index < static_cast<int>(palette.size()) - 1 ? palette[index] : clDefault);
  }
}

void TfrmPortfolioList::RebuildPies() {
  portfoliosPie_->Clear();
  symbolsPie_->Clear();
  for (const TConsolidatedPortfolioAccount& e : entries_) {
    if (!e.Include) continue;
    portfoliosPie_->Add(e.TotalValue() * PortfolioRate(e.Currency(), currency_), e.Name(), e.Colour);
    for (int i = 0; i < e.Portfolio->Positions.Count(); ++i) {
      const TOpenPosition* position = e.Portfolio->Positions.GetPosition(i);
      symbolsPie_->Add(position->GetAbsoluteValue() * PortfolioRate(position->Currency, currency_),
                       position->Symbol.Symbol, e.PositionColours[i]);
    }
  }
}

TfrmPortfolioList::~TfrmPortfolioList() {
  // The rows point into the accounts.
  entries_.clear();
}

void TfrmPortfolioList::Reload() {
  entries_.clear();
  accounts_.Load();
  RefreshView();
}

void TfrmPortfolioList::Rebuild() {
  // Fresh entries: every one is included again.
  entries_.clear();
  for (int a = 0; a < accounts_.Count(); ++a) {
    TAccount* account = accounts_.GetAccount(a);
    for (int p = 0; p < account->Portfolios.Count(); ++p) {
      TConsolidatedPortfolioAccount e;
      e.Portfolio = account->Portfolios.GetPortfolio(p);
      const std::size_t index = entries_.size();
      e.Colour = index < PiePalette().size() ? PiePalette()[index] : clDefault;
      entries_.push_back(std::move(e));
    }
  }
  AssignColours();
}

void TfrmPortfolioList::RefreshView() {
  const int current = grid_->currentRow();
  Rebuild();
  filling_ = true;
  grid_->setRowCount(static_cast<int>(entries_.size()));
  const QIcon own = style()->standardIcon(QStyle::SP_DirIcon);
  for (int r = 0; r < grid_->rowCount(); ++r) {
    const TConsolidatedPortfolioAccount& e = entries_[r];
    auto* include = new QTableWidgetItem;
    include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    include->setCheckState(e.Include ? Qt::Checked : Qt::Unchecked);
    grid_->setItem(r, kIncludeCol, include);
    auto* image = new QTableWidgetItem;
    image->setIcon(own);
    grid_->setItem(r, kImageCol, image);
    const std::string texts[] = {e.Name(), e.Description(), std::to_string(e.OpenTrades()),
                                 CurrencyText(e.CashBalance()), CurrencyText(e.SecurityBalance()),
                                 CurrencyText(e.TotalValue())};
    for (int c = 2; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(texts[c - 2]));
      if (c >= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid_->setItem(r, c, item);
    }
  }
  filling_ = false;
  if (grid_->rowCount() > 0) grid_->setCurrentCell(std::clamp(current, 0, grid_->rowCount() - 1), 2);
  const TConsolidatedPortfolioAccount* focused = Focused();
  actOpen_->setEnabled(focused != nullptr);
  actEdit_->setEnabled(focused != nullptr);
  actDelete_->setEnabled(focused && focused->Kind == 0);
  UpdateFooter();
  RebuildPies();
}

void TfrmPortfolioList::UpdateFooter() {
  double sums[3] = {0, 0, 0};
  for (const TConsolidatedPortfolioAccount& e : entries_) {
    if (!e.Include) continue;
    sums[0] += e.CashBalance();
    sums[1] += e.SecurityBalance();
    sums[2] += e.TotalValue();
  }
  for (int i = 0; i < 3; ++i) {
    auto* item = new QTableWidgetItem(QString::fromStdString(CurrencyText(sums[i])));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer_->setItem(0, kFirstMoneyCol + i, item);
  }
}

TConsolidatedPortfolioAccount* TfrmPortfolioList::Focused() {
  const int row = grid_->currentRow();
  if (row < 0 || row >= static_cast<int>(entries_.size())) return nullptr;
  return &entries_[row];
}

void TfrmPortfolioList::OpenPortfolio() {
  if (TConsolidatedPortfolioAccount* e = Focused()) TPortfolioInterface::Instance().ShowPortfolioDetail(*e->Portfolio);
}

void TfrmPortfolioList::NewPortfolio() { ShowPortfolioCreate(this); }

void TfrmPortfolioList::EditPortfolio() {
  TConsolidatedPortfolioAccount* e = Focused();
  if (!e) return void(MessageDlg("Please select a Portfolio to Edit.", mtInformation, {mbOK}));
  if (TPortfolioInterface::Instance().EditPortfolio(*e->Portfolio)) RefreshView();
}

void TfrmPortfolioList::DeletePortfolio() {
  TConsolidatedPortfolioAccount* e = Focused();
  if (!e) return void(MessageDlg("Please select a Portfolio to Delete.", mtInformation, {mbOK}));
  if (!TPortfolioInterface::Instance().DeletePortfolio(*e->Portfolio)) return;
  // The window may already have reloaded on the deletion's broadcast.
  Reload();
}

void TfrmPortfolioList::Update(std::int32_t code, const std::string& data) {
  // Saved, deleted or new transactions, portfolios and accounts change the values.
  switch (code) {
    case 41: case 42: case 43: case 44: case 47: case 48: case 51: Reload(); break;
    default: break;
  }
  TSubjectForm::Update(code, data);
}

void RegisterPortfolioListWindow() {
  TGlobalForms::UnregisterWindowClass(kClassCaption);
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmPortfolioList>("TfrmPortfolioList"));
}

}  // namespace mivo
