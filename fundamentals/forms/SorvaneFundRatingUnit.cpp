#include "fundamentals/forms/SorvaneFundRatingUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/Formatting.h"
#include "core/SymbolListUnit.h"
#include "core/VKTDataClasses.h"
#include "fundamentals/forms/CriteriaGrid.h"
#include "fundamentals/forms/FundamentalGridModel.h"
#include "fundamentals/FundamentalPriceChart.h"
#include "fundamentals/forms/frameFundamentalChart.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"

namespace mivo {

namespace {

QWidget* Column(QWidget* Parent, const char* Name, QVBoxLayout*& Layout) {
  auto* w = new QWidget(Parent);
  w->setObjectName(Name);
  Layout = new QVBoxLayout(w);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(2);
  return w;
}

QWidget* ChartPanel(QWidget* Parent, const char* Name, const char* Caption, const char* ChartName,
                    TFundamentalChartFrame*& Chart) {
  QVBoxLayout* l;
  QWidget* panel = Column(Parent, Name, l);
  if (Caption) l->addWidget(new QLabel(Caption, panel));
  Chart = new TFundamentalChartFrame(panel);
  Chart->setObjectName(ChartName);
  l->addWidget(Chart, 1);
  return panel;
}

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

}  // namespace

TSorvaneFundRating::TSorvaneFundRating(QWidget* Parent) : QWidget(Parent) {
  setObjectName("SorvaneFundRating");
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* lv;
  pnlLeft_ = Column(this, "pnlLeft", lv);
  h->addWidget(pnlLeft_);
  QVBoxLayout* cv;
  pnlCriteria_ = Column(pnlLeft_, "pnlCriteria", cv);
  cv->addWidget(new QLabel("  Rating Criteria", pnlCriteria_));
  auto* rank = new QWidget(pnlCriteria_);
  auto* rh = new QHBoxLayout(rank);
  rh->setContentsMargins(4, 0, 4, 0);
  rh->addWidget(new QLabel("Tarnel ToolKit\r\nFundamental Rank", rank));
  ProgressBar_ = new QProgressBar(rank);
  ProgressBar_->setObjectName("ProgressBar");
  // Tenths, so that a score of 73 stands at 7.3 of 10.
  ProgressBar_->setRange(0, 100);
  ProgressBar_->setTextVisible(false);
  ProgressBar_->setStyleSheet(
      "QProgressBar{border:1px solid #9aa6b2;background:white;}"
      "QProgressBar::chunk{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 white,stop:1 #00bb00);}");
  rh->addWidget(ProgressBar_, 1);
  lblRank_ = new QLabel(rank);
  lblRank_->setObjectName("lblRank");
  lblRank_->setMinimumWidth(30);
  rh->addWidget(lblRank_);
  cv->addWidget(rank);
  grdMarksView_ = NewCriteriaGrid(pnlCriteria_, &dmCriteria_, criteriaModel_);
  cv->addWidget(grdMarksView_, 1);
  lv->addWidget(pnlCriteria_);
  lblDescription_ = new QLabel(pnlLeft_);
  lblDescription_->setObjectName("lblDescription");
  lblDescription_->setTextFormat(Qt::PlainText);
  lblDescription_->setWordWrap(true);
  lv->addWidget(lblDescription_);
  edtCriterionInfo_ = new QTextEdit(pnlLeft_);
  edtCriterionInfo_->setObjectName("edtCriterionInfo");
  edtCriterionInfo_->setReadOnly(true);
  lv->addWidget(edtCriterionInfo_, 1);

  QVBoxLayout* rv;
  QWidget* right = Column(this, "pnlRight", rv);
  h->addWidget(right, 1);
  pnlTopChart_ = ChartPanel(right, "pnlPriceChart", nullptr, "PriceChart", PriceChart_);
  pnlMiddleChart_ = ChartPanel(right, "pnlEarningsChart", "  Earnings Per Share  ", "EarningsChart", EarningsChart_);
  rv->addWidget(pnlTopChart_);
  rv->addWidget(pnlMiddleChart_);
  rv->addWidget(ChartPanel(right, "pnlDividendsChart", "  Dividends Per Share  ", "DividendsChart", DividendsChart_), 1);
  connect(grdMarksView_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { CriterionChanged(); });
}

void TSorvaneFundRating::SetSymbol(const TSymbolRec& Symbol) {
  symbol_ = Symbol;
  data_.SetSymbol(Symbol);
  std::string description = Symbol.Description;
  if (description.empty()) TSecurityServices::GetSymbolRecDescription(Symbol, description);
  lblDescription_->setText(QString::fromStdString(Upper(description)));
  lblRank_->clear();
  ProgressBar_->setValue(0);
  const std::int32_t score = data_.GetExpertScore(data_.Info.IssuerId, kRankingAnalysis);
  if (score != -1) {
    lblRank_->setText(QString::fromStdString(FormatFloat("0.0", score / 10.0)));
    ProgressBar_->setValue(std::clamp(score, 0, 100));
  }
  data_.FillChartValues(*EarningsChart_, kEarningsItem);
  data_.FillChartValues(*DividendsChart_, kDividendsItem);
  LoadPrice(false);
  // Without issuer data there is nothing to judge: no criteria either.
  if (data_.Info.IssuerId > 0) data_.LoadCriteria(dmCriteria_, kRankingAnalysis);
  else dmCriteria_.Close();
  criteriaModel_->Refresh();
  CriterionChanged();
}

int TSorvaneFundRating::PriceDays(int RecordCount) {
  TMIVOKelvarnSettings* s = KelvarnSettings();
  const int days = PriceRequestYears(s->ReadRequestNumber(), s->ReadRequestType()) * 365;
  return std::min(days, RecordCount);
}

void TSorvaneFundRating::LoadPrice(bool Check) {
  PriceChart_->ClearSeries();
  if (symbol_.Symbol.empty()) return;
  bool requested = false;
  TVKTSecurity* security = TSecurityServices::GetSecurity(symbol_, requested, Check ? 0 : 1, 2);
  if (!security) return;
  const int days = PriceDays(security->GetRecordCount());
  const TDateTime today = std::floor(Now());
  PriceChart_->SetValues(PriceChartValues(*security, today - days, today), "");
}

void TSorvaneFundRating::HandleNotification(std::int32_t Kind, const std::string& SymbolKey) {
  if (Kind != 60 && Kind != 62 && Kind != 72 && Kind != 110) return;
  TSymbolRec rec;
  KeyToSymbolRec(SymbolKey, rec);
  if (!symbol_.Symbol.empty() && SameSymbol(rec, symbol_)) LoadPrice(false);
}

void TSorvaneFundRating::Update(std::int32_t Kind, const std::string&) {
  if (Kind == 60 || Kind == 62 || Kind == 66) LoadPrice(true);
}

void TSorvaneFundRating::CriterionChanged() {
  edtCriterionInfo_->clear();
  if (dmCriteria_.RecordCount() == 0) return;
  const int row = criteriaModel_->TableRow(grdMarksView_->currentIndex().row());
  if (row < 0) return;
  // Stored texts are shown as they are, never read as markup.
  edtCriterionInfo_->setPlainText(
      QString::fromStdString(data_.GetCriteriaText(dmCriteria_.AsInteger(row, "CriteriaId"))));
}

void TSorvaneFundRating::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  pnlLeft_->setFixedWidth(width() / 2);
  pnlTopChart_->setFixedHeight(height() / 3);
  pnlMiddleChart_->setFixedHeight(height() / 3);
  pnlCriteria_->setFixedHeight(height() / 3);
}

}  // namespace mivo
