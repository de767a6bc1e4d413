#include "fundamentals/forms/frameFundamentalExpertDetail.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/FundamentalExpertGroups.h"
#include "fundamentals/forms/CriteriaGrid.h"
#include "fundamentals/forms/FundamentalExpertInfoForm.h"
#include "fundamentals/forms/FundamentalGridModel.h"
#include "fundamentals/forms/frameFundamentalKeyFigure.h"
#include "fundamentals/forms/frameFundamentalRating.h"

namespace mivo {

namespace {
const char* kGroupNames[4] = {"Growth Investor", "Value Investor", "Income Investor", "Safety"};

// Grids of this page take no keys.
class TKeyEater : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* Event) override { return Event->type() == QEvent::KeyPress; }
};
}  // namespace

TFundamentalExpertDetailFrame::TFundamentalExpertDetailFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName("TFundamentalExpertDetailFrame");
  auto* keys = new TKeyEater(this);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName("splMain");
  h->addWidget(split);

  // Left: the groups.
  auto* left = new QWidget(split);
  left->setObjectName("pnlExperts");
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(0, 0, 0, 0);
  lv->addWidget(new QLabel("  Experts Analysis", left));
  auto* combo = new QHBoxLayout;
  combo->addWidget(new QLabel("View Group:", left));
  cbExpertGroup_ = new QComboBox(left);
  cbExpertGroup_->setObjectName("cbExpertGroup");
  for (auto [name, id] : {std::pair{"All", 4}, {"Growth Investor", 1}, {"Value Investor", 2}, {"Income Investor", 3},
                          {"Safety", 5}})
    cbExpertGroup_->addItem(name, id);
  cbExpertGroup_->installEventFilter(keys);
  combo->addWidget(cbExpertGroup_, 1);
  lv->addLayout(combo);
  pages_ = new QStackedWidget(left);
  auto* scroll = new QScrollArea(pages_);
  scroll->setObjectName("tsCategoryAll");
  scroll->setWidgetResizable(true);
  auto* all = new QWidget(scroll);
  auto* av = new QVBoxLayout(all);
  for (std::size_t i = 0; i < 4; ++i) {
    auto* caption = new QWidget(all);
    auto* ch = new QHBoxLayout(caption);
    ch->setContentsMargins(4, 2, 4, 2);
    ch->addWidget(new QLabel(kGroupNames[i], caption), 1);
    bars_[i] = new QProgressBar(caption);
    bars_[i]->setObjectName(QString("pbGroup%1").arg(kGroups[i]));
    bars_[i]->setRange(0, 100);
    bars_[i]->setTextVisible(false);
    bars_[i]->setFixedWidth(110);
    percents_[i] = new QLabel(caption);
    percents_[i]->setObjectName(QString("lblGroup%1").arg(kGroups[i]));
    percents_[i]->setMinimumWidth(40);
    percents_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ch->addWidget(bars_[i]);
    ch->addWidget(percents_[i]);
    av->addWidget(caption);
    grids_[i] = CreateScoreGrid(all, ("grdGroup" + std::to_string(kGroups[i])).c_str(), models_[i], &tables_[i]);
    grids_[i]->installEventFilter(keys);
    grids_[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QTableView* grid = grids_[i];
    TMemoryDataModel* model = models_[i];
    connect(grid, &QTableView::clicked, this, [this, grid, model](const QModelIndex& Index) {
      const int tag = Index.column() == 0 ? 1 : Index.column() == 2 ? 2 : 0;
      CellClicked(grid, model->TableRow(Index.row()), tag);
    });
    av->addWidget(grids_[i]);
  }
  auto* guests = new QLabel("Special Guests", all);
  guests->setObjectName("pnlGuests");
  guests->hide();
  av->addWidget(guests);
  av->addStretch();
  scroll->setWidget(all);
  pages_->addWidget(scroll);
  rating_ = new TFundamentalRatingFrame(pages_);
  rating_->setObjectName("tsCategorySel");
  rating_->OnCellClick = [this](QTableView* Grid, int Row, int Tag) { CellClicked(Grid, Row, Tag); };
  rating_->ExpertGrid()->installEventFilter(keys);
  pages_->addWidget(rating_);
  lv->addWidget(pages_, 1);

  // Right: criteria with the key figures beside them, the description below.
  auto* right = new QSplitter(Qt::Vertical, split);
  auto* top = new QSplitter(Qt::Horizontal, right);
  auto* criteria = new QWidget(top);
  auto* cv = new QVBoxLayout(criteria);
  cv->setContentsMargins(0, 0, 0, 0);
  cv->addWidget(new QLabel("  Expert's Criteria", criteria));
  grdMarksView_ = NewCriteriaGrid(criteria, &criteria_, criteriaModel_);
  connect(grdMarksView_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { CriterionChanged(); });
  cv->addWidget(grdMarksView_);
  auto* figures = new QWidget(top);
  auto* fv = new QVBoxLayout(figures);
  fv->setContentsMargins(0, 0, 0, 0);
  fv->addWidget(new QLabel("  Key Figures", figures));
  keyFigures_ = new TFundamentalKeyFigureFrame(figures);
  fv->addWidget(keyFigures_);
  auto* bottom = new QWidget(right);
  auto* bv = new QVBoxLayout(bottom);
  bv->setContentsMargins(0, 0, 0, 0);
  edtCriterionInfo_ = new QTextEdit(bottom);
  edtCriterionInfo_->setObjectName("edtCriterionInfo");
  edtCriterionInfo_->setReadOnly(true);
  bv->addWidget(edtCriterionInfo_, 1);
  bv->addWidget(new QLabel("Powered By Thomson Reuters", bottom));
  connect(cbExpertGroup_, &QComboBox::activated, this, [this] {
    SelectedAnalysis = -1;
    const QVariant g = cbExpertGroup_->currentData();
    SetGroup(g.isValid() ? g.toInt() : 4);
  });
  pages_->setCurrentIndex(0);
}

QTableView* TFundamentalExpertDetailFrame::GroupGrid(int Group) const {
  const int i = IndexOfGroup(Group);
  return i < 0 ? nullptr : grids_[static_cast<std::size_t>(i)];
}
QProgressBar* TFundamentalExpertDetailFrame::GroupBar(int Group) const {
  const int i = IndexOfGroup(Group);
  return i < 0 ? nullptr : bars_[static_cast<std::size_t>(i)];
}
QLabel* TFundamentalExpertDetailFrame::GroupPercent(int Group) const {
  const int i = IndexOfGroup(Group);
  return i < 0 ? nullptr : percents_[static_cast<std::size_t>(i)];
}
int TFundamentalExpertDetailFrame::IndexOfGroup(int Group) const {
  for (std::size_t i = 0; i < 4; ++i)
    if (kGroups[i] == Group) return static_cast<int>(i);
  return -1;
}

QString TFundamentalExpertDetailFrame::CriterionInfo() const { return edtCriterionInfo_->toPlainText(); }

void TFundamentalExpertDetailFrame::SetData(const TFundamentalData* Data) {
  data_ = Data;
  rating_->SetCompactMode(1);
  keyFigures_->SetData(Data);
}

void TFundamentalExpertDetailFrame::Clear() {
  edtCriterionInfo_->clear();
  criteria_.Close();
  criteriaModel_->Refresh();
}

void TFundamentalExpertDetailFrame::SetGroup(int Group) {
  group_ = (Group == 1 || Group == 2 || Group == 3 || Group == 5) ? Group : 4;
  LoadGroup(group_);
  keyFigures_->Reload();
  cbExpertGroup_->setCurrentIndex(cbExpertGroup_->findData(group_));
}

void TFundamentalExpertDetailFrame::LoadGroup(int Group) {
  if (Group != 4) {
    TMemoryData scores;
    if (data_) data_->LoadExpertScores(scores, Group);
    rating_->SetRatingData(scores);
    SelectAnalysis(rating_->ExpertGrid());
    pages_->setCurrentIndex(1);
    return;
  }
  LoadAll();
  pages_->setCurrentIndex(0);
  TAnalysisPlace place;
  if (SelectedAnalysis > 0) place = FindAnalysisInGroups(tables_, SelectedAnalysis);
  else if (SelectedAnalysis == -1) place = FirstAnalysisInGroups(tables_);
  if (place.Table < 0) return;
  QTableView* grid = grids_[static_cast<std::size_t>(place.Table)];
  grid->selectRow(place.Row);
  ShowSelection(grid);
  SelectAnalysis(grid);
}

void TFundamentalExpertDetailFrame::LoadAll() {
  for (std::size_t i = 0; i < 4; ++i) {
    tables_[i].ClearFields();
    models_[i]->SetTable(&tables_[i]);
    bars_[i]->setValue(0);
    percents_[i]->clear();
  }
  if (data_) {
    TMemoryData averages;
    data_->LoadExpertGroupAverages(averages);
    for (const auto& [group, percent] : ExpertGroupPercents(averages)) {
      const int i = IndexOfGroup(group);
      if (i < 0) continue;
      bars_[static_cast<std::size_t>(i)]->setValue(percent);
      percents_[static_cast<std::size_t>(i)]->setText(QString::number(bars_[static_cast<std::size_t>(i)]->value()) + "%");
    }
    for (std::size_t i = 0; i < 4; ++i) {
      data_->LoadExpertScores(tables_[i], kGroups[i]);
      models_[i]->SetTable(&tables_[i]);
    }
  }
  Arrange();
}

void TFundamentalExpertDetailFrame::ShowSelection(QTableView* Grid) {
  // One grid shows its selection at a time.
  for (QTableView* g : grids_)
    if (g != Grid) g->clearSelection();
  selectedGrid_ = Grid;
}

void TFundamentalExpertDetailFrame::SelectAnalysis(QTableView* Grid) {
  SelectedAnalysis = FocusedAnalysisOf(Grid);
  criteria_.ClearFields();
  if (data_ && SelectedAnalysis != -1) data_->LoadCriteria(criteria_, SelectedAnalysis);
  criteriaModel_->SetTable(&criteria_);
  if (criteria_.RecordCount() > 0) grdMarksView_->setCurrentIndex(criteriaModel_->index(0, 1));
  CriterionChanged();
}

void TFundamentalExpertDetailFrame::CellClicked(QTableView* Grid, int, int Tag) {
  if (Grid != rating_->ExpertGrid()) ShowSelection(Grid);
  SelectAnalysis(Grid);
  if (Tag == 1 && data_ && SelectedAnalysis != -1) TfrmFundamentalExpertInfo::ShowExpert(this, *data_, SelectedAnalysis);
}

void TFundamentalExpertDetailFrame::CriterionChanged() {
  edtCriterionInfo_->clear();
  if (!data_ || criteria_.RecordCount() == 0) return;
  const int row = criteriaModel_->TableRow(grdMarksView_->currentIndex().row());
  if (row < 0) return;
  // Stored texts are shown as they are, never read as markup.
  edtCriterionInfo_->setPlainText(
      QString::fromStdString(data_->GetCriteriaText(criteria_.AsInteger(row, "CriteriaId"))));
}

void TFundamentalExpertDetailFrame::Arrange() {
  // Each grid as high as its rows (one row when empty).
  for (std::size_t i = 0; i < 4; ++i) {
    const int rowHeight = grids_[i]->verticalHeader()->defaultSectionSize();
    grids_[i]->setFixedHeight(std::max(1, tables_[i].RecordCount()) * rowHeight + 2 * grids_[i]->frameWidth());
  }
  if (auto* split = findChild<QSplitter*>("splMain")) {
    const int w = std::max(3, width());
    split->setSizes({w / 3, w - w / 3});
  }
}

void TFundamentalExpertDetailFrame::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  Arrange();
}

}  // namespace mivo
