#include "online/forms/TrelkRateStockForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/SymbolListUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "online/MivoCommunity.h"
#include "watchlists/WatchListUnit.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string ShortDate(TDateTime d) { return FormatDateTime(TFormatSettings::Default().ShortDateFormat, d); }

QSlider* MakeBar(QWidget* parent, const char* name, int max) {
  auto* bar = new QSlider(Qt::Horizontal, parent);
  bar->setObjectName(name);
  bar->setRange(0, max);
  bar->setPageStep(1);
  bar->setTickPosition(QSlider::TicksBelow);
  bar->setTickInterval(1);
  return bar;
}

}  // namespace

TfrmTrelkRateStock::TfrmTrelkRateStock(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmTrelkRateStock");
  setWindowTitle("Add / Update Rating");
  EntryDate_ = Today();
  auto* layout = new QVBoxLayout(this);

  tbRating = MakeBar(this, "tbRating", 5);
  auto* bands = new QHBoxLayout;
  for (int b = 0; b <= 5; ++b) {
    auto* l = new QLabel(Q(b == 0 ? std::string("None") : TMivoCommunity::RatingBandName(b)), this);
    l->setAlignment(b == 0 ? Qt::AlignLeft : b == 5 ? Qt::AlignRight : Qt::AlignHCenter);
    bands->addWidget(l, 1);
  }
  layout->addWidget(tbRating);
  layout->addLayout(bands);

  tbPeriod = MakeBar(this, "tbPeriod", kRatingPeriodCount - 1);
  lblPeriodName = new QLabel(this);
  lblPeriodName->setObjectName("lblPeriodName");
  layout->addWidget(tbPeriod);
  auto* periods = new QHBoxLayout;
  for (int p = 0; p < kRatingPeriodCount; ++p) {
    auto* l = new QLabel(RatingPeriod(p).Label, this);
    l->setAlignment(p == 0 ? Qt::AlignLeft : p == kRatingPeriodCount - 1 ? Qt::AlignRight : Qt::AlignHCenter);
    periods->addWidget(l, 1);
  }
  layout->addLayout(periods);

  auto* grid = new QGridLayout;
  auto value = [this](const char* name, const char* text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    return l;
  };
  lblCurrentRating = value("lblCurrentRating", "Not Set");
  lblAverageRating = value("lblAverageRating", "Not Set");
  lblPeriodStart = value("lblPeriodStart", "");
  lblPeriodEnd = value("lblPeriodEnd", "");
  grid->addWidget(new QLabel("Your Current Rating:", this), 0, 0);
  grid->addWidget(lblCurrentRating, 0, 1);
  grid->addWidget(new QLabel("Community Average Rating:", this), 1, 0);
  grid->addWidget(lblAverageRating, 1, 1);
  grid->addWidget(new QLabel("Rating Period Starts:", this), 2, 0);
  grid->addWidget(lblPeriodStart, 2, 1);
  grid->addWidget(new QLabel("Rating Period Ends:", this), 3, 0);
  grid->addWidget(lblPeriodEnd, 3, 1);
  layout->addLayout(grid);

  layout->addWidget(new QLabel("Notes:", this));
  memNotes = new QPlainTextEdit(this);
  memNotes->setObjectName("memNotes");
  layout->addWidget(memNotes, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("Help", this);
  btnHelp->setObjectName("btnHelp");
  for (QPushButton* b : {btnOK, btnCancel, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(tbRating, &QSlider::valueChanged, this, [this] { RatingChanged(); });
  connect(tbPeriod, &QSlider::valueChanged, this, [this] { PeriodChanged(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { Accept(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, &QDialog::reject);
  resize(420, 400);
}

void TfrmTrelkRateStock::SetSymbol(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence) {
  Symbol_ = Symbol;
  Exchange_ = Exchange;
  Occurrence_ = Occurrence;
}

void TfrmTrelkRateStock::SetTitle(const std::string& Description) {
  setWindowTitle(Q("Add/Update Rating for " + Description));
}

void TfrmTrelkRateStock::SetRatingId(std::int32_t Id) {
  RatingId_ = Id;
  if (Id == -1) lblCurrentRating->setText("Not Rated");
}

void TfrmTrelkRateStock::SetBand(std::int32_t Band) {
  if (RatingId_ == -1) return;
  Band_ = Band;
  const QSignalBlocker block(tbRating);
  tbRating->setValue(Band < 0 || Band > 5 ? 0 : Band);
  lblCurrentRating->setText(Q(TMivoCommunity::RatingBandName(Band)));
}

void TfrmTrelkRateStock::SetAverageBand(std::int32_t Band) {
  AverageBand_ = Band;
  lblAverageRating->setText(Q(TMivoCommunity::RatingBandName(Band)));
}

void TfrmTrelkRateStock::SetPeriodId(std::int32_t Id) {
  PeriodId_ = Id;
  const QSignalBlocker block(tbPeriod);
  tbPeriod->setValue(Id - 1);
}

void TfrmTrelkRateStock::SetEntryDate(TDateTime Date) {
  if (Date <= 0) return;
  EntryDate_ = Date;
  PeriodChanged();
}

void TfrmTrelkRateStock::SetComments(const std::string& Text) {
  Comments_ = Text;
  std::string shown;
  for (char c : Text)
    if (c != '\r') shown += c;
  memNotes->setPlainText(Q(shown));
}

void TfrmTrelkRateStock::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  RatingChanged();
  PeriodChanged();
}

void TfrmTrelkRateStock::RatingChanged() {
  lblCurrentRating->setText(Q(TMivoCommunity::RatingBandName(tbRating->value())));
  tbPeriod->setEnabled(tbRating->value() == 0);
}

void TfrmTrelkRateStock::PeriodChanged() {
  const int position = tbPeriod->value();
  const TDateTime end = EntryDate_ + RatingPeriod(position).EndDays;
  if (Expiry_ > 0 && DayNumber(end) > DayNumber(Expiry_)) {
    MessageDlg("The chosen instrument will expire on " + ShortDate(Expiry_) + "\r" +
                   "The target date must be earlier than the expiry date.",
               mtInformation, {mbOK});
    // The bar goes back to the period that stands.
    const QSignalBlocker block(tbPeriod);
    if (PeriodId_ > 0) tbPeriod->setValue(PeriodId_ - 1);
    return;
  }
  PeriodId_ = position + 1;
  lblPeriodStart->setText(Q(ShortDate(EntryDate_ + RatingPeriod(position).StartDays)));
  lblPeriodEnd->setText(Q(ShortDate(end)));
}

void TfrmTrelkRateStock::Accept() {
  Band_ = tbRating->value();
  if (Band_ == 0) {
    if (MessageDlg("Are you sure you want to close the current rating?", mtConfirmation, {mbYes, mbNo}) != mrYes)
      return;
    Close_ = true;
  } else {
    Close_ = false;
  }
  std::string text = memNotes->toPlainText().toStdString();
  Comments_.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    Comments_ += text[i] == '\n' || text[i] == '\r' ? '|' : text[i];
  }
  accept();
}

void RateSymbol(const TSymbolRec& Record, QWidget* Parent) {
  if (!TMivoCommunity::EnsureCommunityHandle()) return;
  TSecurityInfo info;
  TDateTime expiry = 0;
  try {
    if (SymbolsDatabase) SymbolsDatabase->GetSecurityInfo(Record, info);
    if (!info.ExpiryDate.empty() && info.ExpiryDate != "N/A") TryStrToDate(info.ExpiryDate, expiry);
  } catch (const std::exception&) {
    expiry = 0;
  }
  TTrelkRatingList& list = TMivoCommunity::RatingList();
  const int found = list.IndexOfSymbol(Record.Symbol, Record.Exchange, Record.Occurrence);

  TfrmTrelkRateStock dialog(Parent);
  dialog.SetSymbol(Record.Symbol, Record.Exchange, Record.Occurrence);
  dialog.SetTitle(info.Description.empty() ? Record.Symbol : info.Description);
  dialog.SetExpiry(expiry);
  if (found >= 0) {
    const TTrelkRating r = list.Items[static_cast<std::size_t>(found)];
    dialog.SetRatingId(r.RatingId);
    dialog.SetEntryDate(r.EntryDate);
    dialog.SetBand(r.RateBand);
    dialog.SetPeriodId(r.PeriodId);
    dialog.SetComments(r.Comments);
    dialog.SetAverageBand(r.AverageBand);
  }
  if (dialog.exec() != QDialog::Accepted) return;
  auto* t = new TTrelkRatingsThread(TTrelkRatingsThread::tkRatingPost);
  t->Symbol = Record.Symbol;
  t->Exchange = Record.Exchange;
  t->Occurrence = Record.Occurrence;
  t->EntryDate = dialog.EntryDate();
  t->RatingId = dialog.RatingId();
  t->CloseRating = dialog.CloseRating();
  t->RateBand = dialog.Band();
  t->PeriodId = dialog.PeriodId();
  t->Comments = dialog.Comments();
  t->List = &list;
  t->Resume();
}

void InstallCommunityRatings() {
  WatchListHooks().RateSymbol = [](const TSymbolRec& Record) { RateSymbol(Record, QApplication::activeWindow()); };
}

}  // namespace mivo
