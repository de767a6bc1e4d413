#include "fundamentals/forms/formSorvaneDetailUnit.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/QuoteDataUnit.h"
#include "core/RemoteData.h"
#include "core/SymbolListUnit.h"
#include "database/SymbolsClassificationTypes.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "fundamentals/forms/SorvaneFundRatingUnit.h"
#include "fundamentals/forms/frameFundamentalKeyFigure.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"

namespace mivo {

namespace {

constexpr std::int32_t kProfileRequestKind = 7;
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

// A label shows "&" as an accelerator mark unless it is doubled.
std::string DoubledAmpersands(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

}  // namespace

TCompanyProfileFrames& CompanyProfileFrames() {
  static TCompanyProfileFrames frames;
  return frames;
}

TformSorvaneDetail::TformSorvaneDetail(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("formSorvaneDetail");
  FormType = tabSorvaneDetail;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  barMain_ = new QToolBar("Main", this);
  barMain_->setObjectName("barMain");
  FrameSymbolLookup_ = new TFrameSymbolLookup(barMain_);
  FrameSymbolLookup_->setObjectName("FrameSymbolLookup");
  barMain_->addWidget(FrameSymbolLookup_);
  btnDataOnDemand_ = new QToolButton(barMain_);
  btnDataOnDemand_->setObjectName("btnDataOnDemand");
  btnDataOnDemand_->setText("Refresh");
  btnDataOnDemand_->setToolTip("Refresh the quote and the fundamentals");
  barMain_->addWidget(btnDataOnDemand_);
  TGlobalForms::StyleToolbar(barMain_);
  v->addWidget(barMain_);

  PageControl1_ = new QTabWidget(this);
  PageControl1_->setObjectName("PageControl1");
  PageControl1_->setDocumentMode(true);
  PageControl1_->setStyleSheet(
      "QTabBar::tab{background:#e3e8ec;border:1px solid #9aa6b2;padding:4px 12px;min-width:180px;height:18px;}"
      "QTabBar::tab:selected{background:#576675;color:white;}");
  v->addWidget(PageControl1_, 1);
  QWidget* profile = BuildProfile();
  profile->setObjectName("tsProfile");
  PageControl1_->addTab(profile, "Company Profile");
  SorvaneFundRating_ = new TSorvaneFundRating;
  auto* rating = new QWidget;
  rating->setObjectName("tsRating");
  (new QVBoxLayout(rating))->setContentsMargins(0, 0, 0, 0);
  SorvaneFundRating_->setParent(rating);
  rating->layout()->addWidget(SorvaneFundRating_);
  PageControl1_->addTab(rating, "Tarnel ToolKit Fundamental Rank");
  QWidget* splits = BuildSplits();
  splits->setObjectName("tsSplitsCalendar");
  PageControl1_->addTab(splits, "Splits Calendar");
  setProperty("HelpContext", HelpContext_);

  FrameSymbolLookup_->Setup(InstrumentKind(itStock) | InstrumentKind(itIndex), false, false);
  FrameSymbolLookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool Found, const TSymbolRec& Rec) {
    SymbolChosen(Found, Rec);
  };
  connect(btnDataOnDemand_, &QToolButton::clicked, this, [this] { DataOnDemand(); });
  connect(PageControl1_, &QTabWidget::currentChanged, this, [this](int Index) { PageChanged(Index); });
  TSQLiteThreadProcessor::Create().AddObserver(this);
  RemoteData()->Attach(this);
}

TformSorvaneDetail::~TformSorvaneDetail() {
  if (TSQLiteThreadProcessor* queue = TSQLiteThreadProcessor::Instance()) queue->RemoveObserver(this);
  RemoteData()->Detach(this);
}

QWidget* TformSorvaneDetail::BuildProfile() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->addWidget(OverviewFrameSlot(page, CompanyProfileFrames().QuoteDetail, "SorvaneQuoteDetailFrame",
                                    "Quote Detail", QuoteDetailFrame_), 0, 0);
  grid->addWidget(OverviewFrameSlot(page, FundamentalOverviewFrames().News, "SorvaneNewsFrame", "News", NewsFrame_),
                  0, 1, 2, 1);
  SorvaneFundKeyFrame_ = new TSorvaneFundKeyFrame(page);
  SorvaneFundKeyFrame_->setObjectName("SorvaneFundKeyFrame");
  SorvaneFundKeyFrame_->SetLayout(true);
  grid->addWidget(SorvaneFundKeyFrame_, 1, 0);
  auto* about = new QWidget(page);
  auto* av = new QVBoxLayout(about);
  av->setContentsMargins(2, 2, 2, 2);
  lblDescription_ = new QLabel("DESCRIPTION", about);
  lblDescription_->setObjectName("lblDescription");
  lblDescription_->setStyleSheet("font-weight:bold;");
  av->addWidget(lblDescription_);
  lblClassification_ = new QLabel("Classification", about);
  lblClassification_->setObjectName("lblClassification");
  lblClassification_->setWordWrap(true);
  av->addWidget(lblClassification_);
  av->addStretch(1);
  grid->addWidget(about, 2, 0);
  auto* chart = new QGroupBox("Chart", page);
  chart->setObjectName("pnlChart");
  auto* cl = new QVBoxLayout(chart);
  cl->setContentsMargins(2, 2, 2, 2);
  FrameMivoChart_ = new TFrameMivoChart(chart);
  FrameMivoChart_->setObjectName("FrameMivoChart");
  FrameMivoChart_->SetSpacerStepButtons(false);
  FrameMivoChart_->SetChartSpacerVisible(true);
  cl->addWidget(FrameMivoChart_);
  grid->addWidget(chart, 2, 1);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(0, 340);  // the key frame's labels and bar
  return page;
}

QWidget* TformSorvaneDetail::BuildSplits() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(2, 2, 2, 2);
  auto* modes = new QHBoxLayout;
  rbSymbol_ = new QRadioButton("View Selected Symbol", page);
  rbSymbol_->setObjectName("rbSymbol");
  rbSymbol_->setChecked(true);
  FlatRadioButton2_ = new QRadioButton("View Selected Month", page);
  FlatRadioButton2_->setObjectName("FlatRadioButton2");
  modes->addWidget(rbSymbol_);
  modes->addWidget(FlatRadioButton2_);
  modes->addStretch(1);
  v->addLayout(modes);
  grpCalendar_ = new QWidget(page);
  grpCalendar_->setObjectName("grpCalendar");
  auto* cg = new QGridLayout(grpCalendar_);
  for (int m = 1; m <= 12; ++m) {
    auto* b = new QPushButton(kMonths[m - 1], grpCalendar_);
    b->setObjectName(QString("btn") + kMonths[m - 1]);
    b->setProperty("Tag", m);
    b->setFlat(true);
    cg->addWidget(b, (m - 1) / 4, (m - 1) % 4);
    connect(b, &QPushButton::pressed, this, [this, b, m] {
      b->setStyleSheet("background:rgb(154,169,209);");  // 13740442
      SelectMonth(EncodeDate(edtYear_->value(), m, 1));
    });
    connect(b, &QPushButton::released, this, [b] { b->setStyleSheet(QString()); });
  }
  edtYear_ = new QSpinBox(grpCalendar_);
  edtYear_->setObjectName("edtYear");
  edtYear_->setRange(1980, 2099);
  edtYear_->setValue(2007);
  cg->addWidget(edtYear_, 3, 0);
  lblDateSelected_ = new QLabel(grpCalendar_);
  lblDateSelected_->setObjectName("lblDateSelected");
  cg->addWidget(lblDateSelected_, 3, 1, 1, 3);
  grpCalendar_->setFixedHeight(2);
  v->addWidget(grpCalendar_);
  auto* box = new QWidget(page);
  auto* bl = new QVBoxLayout(box);
  bl->setContentsMargins(0, 0, 0, 0);
  SplitsFrame_ = CompanyProfileFrames().Splits ? CompanyProfileFrames().Splits(box) : TSplitsFrame();
  if (!SplitsFrame_.Widget) SplitsFrame_.Widget = new QWidget(box);
  SplitsFrame_.Widget->setObjectName("SorvaneSplitCalendarFrame");
  bl->addWidget(SplitsFrame_.Widget);
  v->addWidget(box, 1);
  connect(edtYear_, &QSpinBox::valueChanged, this, [this](int Year) {
    if (month_ <= 0) return;
    int y, m, d;
    DecodeDate(month_, y, m, d);
    if (y != Year) SelectMonth(EncodeDate(Year, m, 1));
  });
  connect(rbSymbol_, &QRadioButton::clicked, this, [this] {
    grpCalendar_->setFixedHeight(2);
    if (SplitsFrame_.ShowSymbol) SplitsFrame_.ShowSymbol(FrameSymbolLookup_->GetSymbolRec());
  });
  connect(FlatRadioButton2_, &QRadioButton::clicked, this, [this] {
    grpCalendar_->setFixedHeight(190);
    SelectMonth(std::floor(Now()));
  });
  return page;
}

QPushButton* TformSorvaneDetail::MonthButton(int Month) const {
  return Month >= 1 && Month <= 12 ? grpCalendar_->findChild<QPushButton*>(QString("btn") + kMonths[Month - 1])
                                   : nullptr;
}

void TformSorvaneDetail::SelectMonth(TDateTime Date) {
  month_ = Date;
  lblDateSelected_->setText(Q(FormatDateTime("mmmm, yyyy", Date)));
  int y, m, d;
  DecodeDate(Date, y, m, d);
  {
    const QSignalBlocker block(edtYear_);
    edtYear_->setValue(y);
  }
  if (SplitsFrame_.ShowMonth) SplitsFrame_.ShowMonth(Date);
}

void TformSorvaneDetail::SetOption(const std::string& Option, int Value) {
  if (Option != "Page") return;
  pendingPage_ = Value < 0 || Value > 2 ? 0 : Value;
  PageControl1_->setCurrentIndex(pendingPage_);
  PageChanged(pendingPage_);
}

void TformSorvaneDetail::SetSymbol(const TSymbolRec& Record) { ShowSymbol(Record); }

void TformSorvaneDetail::ShowSymbol(const TSymbolRec& Symbol) {
  if (Symbol.Symbol.empty()) return;
  if (!SameSymbol(FrameSymbolLookup_->GetSymbolRec(), Symbol)) {
    auto keep = std::move(FrameSymbolLookup_->OnSymbolSelected);
    FrameSymbolLookup_->OnSymbolSelected = nullptr;
    FrameSymbolLookup_->SetSymbolRec(Symbol);
    FrameSymbolLookup_->OnSymbolSelected = std::move(keep);
  }
  if (!SameSymbol(symbol_, Symbol)) {
    TSecurityServices::AddRecentSymbol(Symbol);
    symbol_ = Symbol;
  }
  Reload();
}

void TformSorvaneDetail::SymbolChosen(bool Chosen, const TSymbolRec& Symbol) {
  Notify(3, "");
  if (Chosen) ShowSymbol(Symbol);
}

void TformSorvaneDetail::Reload() {
  if (symbol_.Symbol.empty()) return;
  update();
  FrameMivoChart_->LoadSymbol(FrameSymbolLookup_->GetSymbolRec());
  if (rbSymbol_->isChecked()) {
    if (SplitsFrame_.ShowSymbol) SplitsFrame_.ShowSymbol(symbol_);
  } else {
    grpCalendar_->setFixedHeight(190);
    SelectMonth(std::floor(Now()));
  }
  if (NewsFrame_.LoadSymbol) NewsFrame_.LoadSymbol(symbol_);
  if (QuoteDetailFrame_.LoadSymbol) QuoteDetailFrame_.LoadSymbol(symbol_);
  std::string description = symbol_.Description;
  if (description.empty()) TSecurityServices::GetSymbolRecDescription(symbol_, description);
  lblDescription_->setText(Q(DoubledAmpersands(Upper(description))));
  std::string path = GetClassificationPath(symbol_);
  if (Upper(path).find("UNCLASSIFIED") != std::string::npos) path.clear();
  if (!path.empty()) {
    lblClassification_->setText(Q(DoubledAmpersands(path)));
    lblDescription_->setFixedHeight(16);
    lblClassification_->setVisible(true);
  } else {
    lblClassification_->setVisible(false);
    lblDescription_->setMinimumHeight(0);
    lblDescription_->setMaximumHeight(QWIDGETSIZE_MAX);
  }
  Data_.SetSymbol(symbol_);
  if (Data_.NeedsRequest(kProfileRequestKind)) RequestFundamentals();
  SorvaneFundRating_->SetSymbol(symbol_);
  SorvaneFundKeyFrame_->SetSymbol(symbol_);
}

void TformSorvaneDetail::RequestFundamentals() {
  if (TSecurityServices::SymbolExists(Data_.Symbol))
    RemoteData()->RequestFundamentals(Data_.Symbol, -1, 0, kProfileRequestKind);
}

void TformSorvaneDetail::RefreshQuote() {
  const TSymbolRec entry = FrameSymbolLookup_->GetSymbolRec();
  if (!Quote_) Quote_ = std::make_unique<TQuote>(entry);
  else Quote_->SetSymbolRec(entry);
  Quote_->RequestUpdate(this, false);
}

void TformSorvaneDetail::DataOnDemand() {
  const TSymbolRec entry = FrameSymbolLookup_->GetSymbolRec();
  if (TSecurityServices::SymbolExists(entry) && TSecurityServices::SymbolExists(Data_.Symbol) &&
      !SameSymbol(entry, Data_.Symbol))
    ShowSymbol(entry);
  RefreshQuote();
  RequestFundamentals();
}

void TformSorvaneDetail::ChangeSymbol(const TSymbolRec& Symbol) {
  if (Data_.Symbol.Symbol.empty() || !SameSymbol(Symbol, Data_.Symbol)) return;
  SorvaneFundKeyFrame_->SetSymbol(symbol_);
  SorvaneFundRating_->SetSymbol(symbol_);
}

void TformSorvaneDetail::Update(std::int32_t Kind, const std::string& Text) {
  TSubjectForm::Update(Kind, Text);
  if (Kind != 60 && Kind != 62) return;
  TSymbolRec rec;
  KeyToSymbolRec(Text, rec);
  // Another symbol's data is no concern of this window.
  if (!SameSymbol(rec, FrameSymbolLookup_->GetSymbolRec())) return;
  FrameMivoChart_->Update(Kind, Text);
  SorvaneFundRating_->HandleNotification(Kind, Text);
  if (QuoteDetailFrame_.SymbolDataChanged) QuoteDetailFrame_.SymbolDataChanged(rec);
}

void TformSorvaneDetail::PageChanged(int Index) {
  if (Index >= 0 && Index < 3) HelpContext_ = kHelpContexts[Index];
  setProperty("HelpContext", HelpContext_);
}

void TformSorvaneDetail::changeEvent(QEvent* Event) {
  TSubjectForm::changeEvent(Event);
  KeepOpenedCaption(this, Event, kClassCaption, openedCaption_);
}

void TformSorvaneDetail::FormClose() {
  if (TSQLiteThreadProcessor* queue = TSQLiteThreadProcessor::Instance()) queue->RemoveObserver(this);
  Quote_.reset();
  setAttribute(Qt::WA_DeleteOnClose);
  TSubjectForm::FormClose();
}

void RegisterCompanyProfile() {
  for (const char* name : {TformSorvaneDetail::kClassCaption, TformSorvaneDetail::kCommandClass})
    TGlobalForms::RegisterWindowClass(name, FormClassOf<TformSorvaneDetail>("TformSorvaneDetail"));
}

}  // namespace mivo
