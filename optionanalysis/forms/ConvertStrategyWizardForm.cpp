#include "optionanalysis/forms/ConvertStrategyWizardForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "portfolio/PortfolioInterface.h"

namespace mivo {

namespace {

QLabel* Heading(const char* text, QWidget* page) {
  auto* l = new QLabel(QString::fromUtf8(text), page);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  l->setFont(f);
  return l;
}

QLabel* Text(const char* text, QWidget* page, const char* name) {
  auto* l = new QLabel(QString::fromUtf8(text), page);
  l->setObjectName(name);
  l->setWordWrap(true);
  return l;
}

}  // namespace

TfrmConvertStrategyWizard::TfrmConvertStrategyWizard(QWidget* parent) : QDialog(parent) {
  setObjectName("frmConvertStrategyWizard");
  setWindowTitle("Record as Paper Trade Wizard");
  setProperty("HelpContext", 14229);
  setFixedSize(480, 330);
  auto* layout = new QVBoxLayout(this);
  notebook_ = new QStackedWidget(this);
  notebook_->setObjectName("Notebook");
  layout->addWidget(notebook_, 1);

  auto* welcome = new QWidget(notebook_);
  welcome->setObjectName("Welcome");
  auto* wl = new QVBoxLayout(welcome);
  wl->addWidget(Heading("Record as Paper Trade Wizard", welcome));
  wl->addWidget(Text("Before your strategies will appear in your portfolio, they need to be converted to a Trade.\r\n\r\n"
                     "This wizard will assist you to convert your strategy to a trade within a specified portfolio.\r\n\r\n"
                     "Click on the Next button to continue.",
                     welcome, "lblWelcome"));
  wl->addStretch();
  notebook_->addWidget(welcome);

  auto* select = new QWidget(notebook_);
  select->setObjectName("SelectPortfolio");
  auto* sl = new QVBoxLayout(select);
  sl->addWidget(Heading("Select Account and Portfolio", select));
  instruction_ = Text("Select the portfolio where you wish to record this trade.  \r\nThen click the Next button to continue.",
                      select, "lblInstruction");
  sl->addWidget(instruction_);
  sl->addWidget(Text("Portfolios", select, "lblPortfolios"));
  portfolioBox_ = new QComboBox(select);
  portfolioBox_->setObjectName("cbxPortfolios");
  sl->addWidget(portfolioBox_);
  // Designed hidden, as are their captions.
  QLabel* accountCaption = Text("Account:", select, "lblAccountCaption");
  QLabel* descriptionCaption = Text("Description:", select, "lblDescriptionCaption");
  accountValue_ = Text("Not Available", select, "lblAccount");
  descriptionValue_ = Text("Not Available", select, "lblDescription");
  for (QLabel* l : {accountCaption, accountValue_, descriptionCaption, descriptionValue_}) {
    l->hide();
    sl->addWidget(l);
  }
  sl->addStretch();
  notebook_->addWidget(select);

  auto* finish = new QWidget(notebook_);
  finish->setObjectName("Finish");
  auto* fl = new QVBoxLayout(finish);
  fl->addWidget(Heading("Convert Strategy Wizard is Complete", finish));
  fl->addWidget(Text("Click on Finish to exit the Convert Strategy Wizard", finish, "lblFinish"));
  openBox_ = new QCheckBox("Would you like to view the portfolio that this trade was added to?", finish);
  openBox_->setObjectName("chkOpenPortfolio");
  fl->addWidget(openBox_);
  fl->addStretch();
  notebook_->addWidget(finish);

  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* caption, const char* name) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  btnHelp_ = button("&Help", "btnHelp");
  buttons->addStretch();
  btnCancel_ = button("Cancel", "btnCancel");
  btnPrevious_ = button("&Previous", "btnPrevious");
  btnNext_ = button("&Next", "btnNext");
  btnFinish_ = button("&Finish", "btnFinish");
  btnPrevious_->setEnabled(false);
  btnFinish_->setEnabled(false);
  layout->addLayout(buttons);
  connect(btnCancel_, &QPushButton::clicked, this, [this] { CancelWizard(); });
  connect(btnPrevious_, &QPushButton::clicked, this, [this] { Previous(); });
  connect(btnNext_, &QPushButton::clicked, this, [this] { Next(); });
  connect(btnFinish_, &QPushButton::clicked, this, [this] { Finish(); });
  connect(portfolioBox_, &QComboBox::currentIndexChanged, this, [this] { PortfolioSelected(); });

  TPortfolioInterface::Instance().LoadPortfolioDescs(portfolios_, 1);  // kind 0 only
  {
    const QSignalBlocker block(portfolioBox_);
    for (const TPortfolioDesc& d : portfolios_) portfolioBox_->addItem(QString::fromStdString(d.Name));
  }
  if (!portfolios_.empty()) {
    portfolioBox_->setCurrentIndex(0);
    PortfolioSelected();
  } else {
    instruction_->setText("You do not have any portfolios set up.  Please cancel this wizard and set up a portfolio.");
  }
  notebook_->setCurrentIndex(0);
  SetButtons();
}

int TfrmConvertStrategyWizard::PageIndex() const { return notebook_->currentIndex(); }

void TfrmConvertStrategyWizard::SetButtons() {
  const bool last = PageIndex() == notebook_->count() - 1;
  btnFinish_->setEnabled(last);
  btnFinish_->setDefault(last);
  btnNext_->setEnabled(!last);
  btnNext_->setDefault(!last);
  btnPrevious_->setEnabled(PageIndex() > 0);
}

void TfrmConvertStrategyWizard::PortfolioSelected() {
  const int i = portfolioBox_->currentIndex();
  if (i < 0 || i >= static_cast<int>(portfolios_.size())) {
    btnNext_->setEnabled(false);
    accountValue_->setText("N/A");
    descriptionValue_->setText("N/A");
    return;
  }
  btnNext_->setEnabled(true);
  accountValue_->setText(QString::fromStdString(portfolios_[static_cast<std::size_t>(i)].AccountName));
  descriptionValue_->setText(QString::fromStdString(portfolios_[static_cast<std::size_t>(i)].Description));
}

void TfrmConvertStrategyWizard::Next() {
  if (PageIndex() >= notebook_->count() - 1) return;
  notebook_->setCurrentIndex(PageIndex() + 1);
  QApplication::processEvents();
  SetButtons();
  if (PageIndex() == 1) btnNext_->setEnabled(portfolioBox_->count() > 0);
}

void TfrmConvertStrategyWizard::Previous() {
  if (PageIndex() == 0) return;
  notebook_->setCurrentIndex(PageIndex() - 1);
  SetButtons();
}

void TfrmConvertStrategyWizard::CancelWizard() {
  if (portfolios_.empty() ||
      MessageDlg("Are you sure wish to Cancel this Strategy Conversion?", mtConfirmation, {mbYes, mbNo}) == mrYes)
    done(QDialog::Rejected);
}

void TfrmConvertStrategyWizard::Finish() {
  if (PageIndex() != notebook_->count() - 1) return;
  const int trades = NewTradeID;
  const bool recorded = Record();
  OpenPortfolio = openBox_->isChecked();
  if (recorded) {
    done(QDialog::Accepted);
  } else if (NewTradeID != trades && NewTradeID > 0) {
    // Partly recorded: nothing to finish again, but no OK either.
    done(QDialog::Rejected);
  }
}

bool TfrmConvertStrategyWizard::Record() {
  const int i = portfolioBox_->currentIndex();
  if (!SourceTrade || i < 0 || i >= static_cast<int>(portfolios_.size())) return false;
  const TPortfolioDesc& chosen = portfolios_[static_cast<std::size_t>(i)];
  ChosenPortfolioID = chosen.PortfolioID;
  ChosenAccountID = chosen.AccountID;
  TTrade trade;
  trade.AssignFrom(*SourceTrade, false);
  trade.TradeID = mivo::NewTradeID;
  trade.Kind = trOption;
  trade.PortfolioID = ChosenPortfolioID;
  trade.AccountID = ChosenAccountID;
  if (!trade.Save(false) || trade.TradeID <= 0) {
    const std::string why = PortfolioDatabase ? PortfolioDatabase->WriteError() : std::string();
    MessageDlg("The trade could not be recorded in the portfolio \"" + chosen.Name + "\"" +
                   (why.empty() ? std::string() : ": " + why) +
                   ". Nothing was recorded; choose another portfolio or cancel.",
               mtError, {mbOK});
    return false;
  }
  NewTradeID = trade.TradeID;
  SourceTrade->TradeTransactions->AssignExitFlags();
  int failed = 0;
  std::string reason;  // the store's, of a failed write
  const int total = SourceTrade->TradeTransactions->Count();
  for (TTransBase* t : SourceTrade->TradeTransactions->Items()) {
    TPersistedTransaction copy;
    copy.AssignFromTransaction(*t);
    copy.PortfolioID = ChosenPortfolioID;
    copy.AccountID = ChosenAccountID;
    copy.TradeID = trade.TradeID;
    copy.TransID = copy.ID = -1;
    copy.FillType = kFillType;
    copy.Status = kOrderState;
    bool saved = false;
    try {
      saved = copy.Save();
    } catch (const std::exception&) {
      saved = false;
    }
    if (!saved) {
      ++failed;
      if (PortfolioDatabase && !PortfolioDatabase->WriteError().empty()) reason = PortfolioDatabase->WriteError();
    }
  }
  if (failed == 0) return true;
  const std::string name = trade.Description.empty() ? trade.GetTradeName() : trade.Description;
  MessageDlg("The trade \"" + name + "\" was recorded in the portfolio \"" + chosen.Name + "\", but " +
                 std::to_string(failed) + " of its " + std::to_string(total) +
                 " transactions could not be saved" + (reason.empty() ? std::string() : ": " + reason) +
                 ". The trade is only partly recorded.",
             mtError, {mbOK});
  return false;
}

bool RecordAsPaperTrade(TTradeBase& trade, QWidget* parent, std::int32_t& portfolioId, bool& openPortfolio) {
  TfrmConvertStrategyWizard wizard(parent);
  wizard.SourceTrade = &trade;
  if (wizard.exec() != QDialog::Accepted) return false;
  portfolioId = wizard.ChosenPortfolioID;
  openPortfolio = wizard.OpenPortfolio;
  return true;
}

}  // namespace mivo
