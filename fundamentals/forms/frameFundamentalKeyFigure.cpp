#include "fundamentals/forms/frameFundamentalKeyFigure.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "fundamentals/FundamentalDatabase.h"
#include "fundamentals/FundamentalKeyFigureBox.h"
#include "fundamentals/forms/FundamentalGridModel.h"

namespace mivo {

// ---- Key-figure grid

TFundamentalKeyFigureFrame::TFundamentalKeyFigureFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName("TFundamentalKeyFigureFrame");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  header_ = new QWidget(this);
  header_->setObjectName("pnlHeader");
  auto* h = new QHBoxLayout(header_);
  for (const char* t : {"Company:", "Industry:", "Country:"}) h->addWidget(new QLabel(t, header_));
  header_->hide();
  v->addWidget(header_);
  grdKeyFigure_ = new QTableView(this);
  grdKeyFigure_->setObjectName("grdKeyFigure");
  model_ = new TMemoryDataModel(grdKeyFigure_);
  auto scaled = [](const char* Field) {
    return [Field](const TMemoryData& T, int Row, int Role) -> QVariant {
      if (Role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
      if (Role != Qt::DisplayRole) return {};
      const std::string text = T.FieldIndex(Field) >= 0 ? FieldText(T.Value(Row, Field)) : std::string();
      return QString::fromStdString(text.empty() ? std::string("NO INFO") : ShortNumberText(text));
    };
  };
  model_->SetColumns({
      {"", "", [](const TMemoryData&, int, int Role) -> QVariant {
         if (Role == Qt::DecorationRole) return QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView);
         return {};
       }},
      {"ItemName", "Key Figure", [](const TMemoryData& T, int Row, int Role) -> QVariant {
         if (Role == Qt::ForegroundRole && T.FieldIndex("IsCurrent") >= 0 &&
             std::atof(FieldText(T.Value(Row, "IsCurrent")).c_str()) > 0)
           return QColor(0, 128, 0);
         return {};
       }},
      {"TheValue", "Company", scaled("TheValue")},
      {"AvgValue", "Industry", scaled("AvgValue")},
      {"DataFormat", "Unit", [](const TMemoryData&, int, int Role) -> QVariant {
         if (Role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
         return {};
       }},
      {"CurValue", "CurValue", {}, true},
      {"IsCurrent", "IsCurrent", {}, true},
  });
  grdKeyFigure_->setModel(model_);
  grdKeyFigure_->setColumnHidden(5, true);
  grdKeyFigure_->setColumnHidden(6, true);
  grdKeyFigure_->setColumnWidth(0, 24);
  grdKeyFigure_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  grdKeyFigure_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdKeyFigure_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdKeyFigure_->verticalHeader()->hide();
  v->addWidget(grdKeyFigure_);
}

void TFundamentalKeyFigureFrame::Clear() {
  for (QLabel* l : header_->findChildren<QLabel*>()) l->setText(l->text().section(':', 0, 0) + ":");
  model_->SetTable(nullptr);
}

void TFundamentalKeyFigureFrame::Reload() {
  Clear();
  if (!data_) return;
  data_->LoadKeyFigures(KeyFigures_);
  model_->SetTable(&KeyFigures_);
}

// ---- "Fundamentals" box

const char* TSorvaneFundKeyFrame::KeyFigureSql() { return KeyFigureBoxSql(); }

TSorvaneFundKeyFrame::TSorvaneFundKeyFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName("TSorvaneFundKeyFrame");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(2);
  auto* caption = new QLabel("Fundamentals", this);
  caption->setObjectName("lblCaption");
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  v->addWidget(caption);
  auto* ranking = new QWidget(this);
  ranking->setObjectName("pnlRanking");
  ranking->setFixedHeight(34);
  lblRatingDesc_ = new QLabel(ranking);
  lblRatingDesc_->setObjectName("lblRatingDesc");
  lblRatingDesc_->setGeometry(0, 0, 110, 34);
  ProgressBar_ = new QProgressBar(ranking);
  ProgressBar_->setObjectName("ProgressBar");
  ProgressBar_->setRange(0, 10);
  ProgressBar_->setValue(0);
  ProgressBar_->setTextVisible(false);
  ProgressBar_->setStyleSheet(
      "QProgressBar{border:1px solid #8e8e8e;background:white;}"
      "QProgressBar::chunk{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 white,stop:1 #00a000);}");
  lblRank_ = new QLabel(ranking);
  lblRank_->setObjectName("lblRank");
  v->addWidget(ranking);

  pnlBase_ = new QWidget(this);
  pnlBase_->setObjectName("pnlBase");
  auto* g = new QGridLayout(pnlBase_);
  g->setContentsMargins(0, 0, 0, 0);
  g->setVerticalSpacing(1);
  for (int i = 0; i < 11; ++i) {
    const TKeyFigureInfo& f = kKeyFigures[i];
    const int row = f.Row, col = (f.Column == 1 ? 0 : 3);
    g->addWidget(new QLabel(f.Caption, pnlBase_), row, col);
    figures_[i].Value = new QLabel(pnlBase_);
    figures_[i].Value->setObjectName(QString("lblValue%1").arg(f.Item));
    figures_[i].Value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures_[i].Unit = new QLabel(pnlBase_);
    figures_[i].Unit->setObjectName(QString("lblUnit%1").arg(f.Item));
    g->addWidget(figures_[i].Value, row, col + 1);
    g->addWidget(figures_[i].Unit, row, col + 2);
  }
  auto* star = new QLabel("*", pnlBase_);
  star->setObjectName("lblHeldNote");
  star->setToolTip(kHeldNote);
  g->addWidget(star, 5, 3);
  v->addWidget(pnlBase_);

  grdNorvessaQuoteDetails_ = new QTableWidget(6, 4, this);
  grdNorvessaQuoteDetails_->setObjectName("grdNorvessaQuoteDetails");
  grdNorvessaQuoteDetails_->horizontalHeader()->hide();
  grdNorvessaQuoteDetails_->verticalHeader()->hide();
  grdNorvessaQuoteDetails_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdNorvessaQuoteDetails_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grdNorvessaQuoteDetails_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  grdNorvessaQuoteDetails_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  for (int r = 0; r < 6; ++r) grdNorvessaQuoteDetails_->setRowHeight(r, 24);
  for (const TKeyFigureInfo& f : kKeyFigures) {
    std::string caption = f.Caption;
    if (f.Item == 2410) caption += "*";
    auto* cell = new QTableWidgetItem(QString::fromStdString(caption));
    if (f.Item == 2410) cell->setToolTip(kHeldNote);
    grdNorvessaQuoteDetails_->setItem(f.Row, f.Column - 1, cell);
    auto* value = new QTableWidgetItem;
    value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grdNorvessaQuoteDetails_->setItem(f.Row, f.Column, value);
  }
  v->addWidget(grdNorvessaQuoteDetails_);
  lblNoFigures_ = new QLabel("Choose a stock to see its fundamentals.", this);
  lblNoFigures_->setObjectName("lblNoFigures");
  lblNoFigures_->setAlignment(Qt::AlignCenter);
  lblNoFigures_->setWordWrap(true);
  v->addWidget(lblNoFigures_, 1);
  v->addStretch();
  SetLayout(true);
}

void TSorvaneFundKeyFrame::ShowFigures(bool Held) {
  held_ = Held;
  pnlBase_->setVisible(labels_ && held_);
  grdNorvessaQuoteDetails_->setVisible(!labels_ && held_);
  lblNoFigures_->setVisible(!held_);
  if (!held_ && !symbol_.Symbol.empty())
    lblNoFigures_->setText(QString::fromStdString("No fundamental figures are held for " + symbol_.Symbol + "."));
}

void TSorvaneFundKeyFrame::SetLayout(bool Labels) {
  labels_ = Labels;
  ShowFigures(held_);
  lblRatingDesc_->setText(Labels ? " Tarnel ToolKit\n Fundamental Rank" : " Health Ranking");
  ProgressBar_->setGeometry(Labels ? 123 : 112, 9, 130, 16);
  lblRank_->setGeometry(Labels ? 265 : 250, 0, 40, 34);
  setFixedHeight(Labels ? 180 : 217);
}

TSorvaneFundKeyFrame::TFigure& TSorvaneFundKeyFrame::Figure(int Item) {
  for (int i = 0; i < 11; ++i)
    if (kKeyFigures[i].Item == Item) return figures_[i];
  return figures_[0];
}

std::string TSorvaneFundKeyFrame::ValueText(int Item) const {
  for (int i = 0; i < 11; ++i)
    if (kKeyFigures[i].Item == Item) return figures_[i].Value->text().toStdString();
  return {};
}

std::string TSorvaneFundKeyFrame::UnitText(int Item) const {
  for (int i = 0; i < 11; ++i)
    if (kKeyFigures[i].Item == Item) return figures_[i].Unit->text().toStdString();
  return {};
}

void TSorvaneFundKeyFrame::SetSymbol(const TSymbolRec& Symbol) {
  symbol_ = Symbol;
  if (!std::filesystem::exists(TFundamentalDataProvider::GetDatabaseFile())) return ShowFigures(false);
  data_.SetSymbol(Symbol);
  Load(data_.Info.IssuerId, data_.Info.AnnualType);
}

void TSorvaneFundKeyFrame::Load(int Issuer, int AnnualType) {
  for (TFigure& f : figures_) {
    f.Value->clear();
    f.Unit->clear();
  }
  lblRank_->clear();
  ProgressBar_->setValue(0);
  WriteGrid();
  const TKeyFigureBox box = LoadKeyFigureBox(data_, Issuer, AnnualType, RankingAnalysis());
  if (box.Score != -1) {
    lblRank_->setText(QString::fromStdString(box.RankText));
    ProgressBar_->setValue(box.Score / 10);
  }
  for (const auto& [item, text] : box.Figures) {
    TFigure& fig = Figure(item);
    fig.Value->setText(QString::fromStdString(text.Value));
    fig.Unit->setText(QString::fromStdString(text.Unit));
  }
  WriteGrid();
  bool held = box.Score != -1;
  for (const TFigure& f : figures_) held = held || !f.Value->text().isEmpty();
  ShowFigures(held);
}

void TSorvaneFundKeyFrame::WriteGrid() {
  for (int i = 0; i < 11; ++i) {
    const TKeyFigureInfo& f = kKeyFigures[i];
    QString text = figures_[i].Value->text();
    if (f.Kind == fkMoney || f.Kind == fkPercent) text += " " + figures_[i].Unit->text();
    grdNorvessaQuoteDetails_->item(f.Row, f.Column)->setText(text);
  }
}

}  // namespace mivo
