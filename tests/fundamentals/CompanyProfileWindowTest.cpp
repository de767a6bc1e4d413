// The company profile opened by the frame's "Company Profile" command and
// by the openers of the lists, with recording quote detail and splits frames
// in its slots.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "database/SymbolsClassificationTypes.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "fundamentals/forms/SorvaneFundRatingUnit.h"
#include "fundamentals/forms/formSorvaneDetailUnit.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/MainForm.h"
#include "tests/fundamentals/FrameTestSupport.h"
#include "tests/fundamentals/WindowTestSupport.h"
#include "tests/fundamentals/StocksFixture.h"

namespace mivo::test {
namespace {

class CompanyProfile : public StocksFixture {
protected:
  void SetUp() override {
    StocksFixture::SetUp();
    AddSymbolRow("SMS", "ASX", "Smith & Sons");
    AddSymbolRow("UNC", "ASX", "Loose Ends");
    Classify({{"BHP", "Materials"}, {"UNC", "Unclassified"}});
    KelvarnSettings()->SetOldFundDataUpdateType(duNone);
    CompanyProfileFrames().QuoteDetail = [this](QWidget* Parent) {
      TOverviewFrame f;
      f.Widget = new QWidget(Parent);
      f.LoadSymbol = [this](const TSymbolRec& S) { log.push_back("quote " + S.Symbol); };
      f.SymbolDataChanged = [this](const TSymbolRec& S) { log.push_back("quote data " + S.Symbol); };
      return f;
    };
    CompanyProfileFrames().Splits = [this](QWidget* Parent) {
      TSplitsFrame f;
      f.Widget = new QWidget(Parent);
      f.ShowSymbol = [this](const TSymbolRec& S) { log.push_back("splits " + S.Symbol); };
      f.ShowMonth = [this](TDateTime D) { log.push_back("month " + FormatDateTime("d mmmm yyyy", D)); };
      return f;
    };
    RegisterCompanyProfile();
    frame = ShownMainFrame(dir.Path().string());
  }
  void TearDown() override {
    frame.reset();
    TSQLiteThreadProcessor::Free();
    TGlobalForms::UnregisterWindowClass(TformSorvaneDetail::kClassCaption);
    TGlobalForms::UnregisterWindowClass(TformSorvaneDetail::kCommandClass);
    CompanyProfileFrames() = TCompanyProfileFrames();
    FreeClassificationLists();
    StocksFixture::TearDown();
  }
  // A GICS sector per stock of ASX.
  void Classify(const std::vector<std::pair<std::string, std::string>>& Sectors) {
    TDownloadedClassificationList codes;
    int id = 10;
    for (const auto& [symbol, sector] : Sectors) {
      auto n = std::make_unique<TDownloadedClassification>();
      n->Id = id++;
      n->CodeName = sector;
      n->ClassType = "GICS";
      codes.Add(std::move(n));
    }
    SymbolsDatabase->SaveClassCodes(codes);
    SymbolsDatabase->ClearSymbolClassifications();
    SymbolsDatabase->BeginSymbolClassifications();
    id = 10;
    for (const auto& [symbol, sector] : Sectors) {
      TSymbolClassification c;
      c.Symbol = symbol;
      c.Occurrence = 1;
      c.ExchangeId = 1;
      c.ExchangeCode = "ASX";
      c.ClassId = id++;
      c.ClassType = "GICS";
      c.Instrument = "Stock";
      SymbolsDatabase->SaveSymbolClassification(c);
    }
    SymbolsDatabase->EndSymbolClassifications();
    FreeClassificationLists();
  }
  std::vector<TformSorvaneDetail*> Windows() const { return OpenWindowsOf<TformSorvaneDetail>(*frame); }
  TformSorvaneDetail* Open(int Page, const char* Symbol) {
    TGlobalForms::OpenCompanyProfile(Page, Rec(Symbol));
    const auto open = Windows();
    return open.empty() ? nullptr : open.back();
  }
  std::vector<std::string> log;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(CompanyProfile, TheCommandAndTheOpenersReachOneWindowOfThreePages) {
  frame->findChild<QAction*>("mnuItem2")->trigger();
  ASSERT_EQ(Windows().size(), 1u);
  TformSorvaneDetail* w = Windows()[0];
  EXPECT_EQ(w->windowTitle(), "Company Profile");
  QStringList tabs;
  for (int i = 0; i < w->Pages()->count(); ++i) tabs << w->Pages()->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Company Profile", "Tarnel ToolKit Fundamental Rank", "Splits Calendar"}));
  for (int page : {1, 2, 0}) {
    w->Pages()->setCurrentIndex(page);
    EXPECT_EQ(w->HelpContext(), TformSorvaneDetail::kHelpContexts[page]);
  }
  EXPECT_EQ(TformSorvaneDetail::kHelpContexts[0], 15922);
  EXPECT_EQ(TformSorvaneDetail::kHelpContexts[1], 15924);
  EXPECT_EQ(TformSorvaneDetail::kHelpContexts[2], 15926);

  // The lists' opener: the same window, on the page asked for, with the stock.
  EXPECT_EQ(Open(1, "BHP"), w);
  EXPECT_EQ(Windows().size(), 1u);
  EXPECT_EQ(w->Pages()->currentIndex(), TformSorvaneDetail::pgRating);
  EXPECT_EQ(w->HelpContext(), 15924);
  EXPECT_EQ(w->GetDescription(), "Company Profile (BHP)");
  EXPECT_EQ(w->Lookup()->GetSymbolRec().Symbol, "BHP");
  EXPECT_EQ(w->Rating()->Symbol().Symbol, "BHP");
  EXPECT_EQ(w->DescriptionLabel()->text(), "BHP GROUP");
  EXPECT_FALSE(w->ClassificationLabel()->isHidden());
  EXPECT_EQ(w->ClassificationLabel()->text(), "Materials");
  EXPECT_NE(std::find(log.begin(), log.end(), "quote BHP"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "splits BHP"), log.end());

  // Another symbol's data is ignored; the window's own reloads the quote detail.
  log.clear();
  w->Update(60, "RIO;ASX;1;Stock");
  EXPECT_TRUE(log.empty());
  w->Update(62, "BHP;ASX;1;Stock");
  EXPECT_EQ(log, std::vector<std::string>{"quote data BHP"});

  w->Pages()->setCurrentIndex(0);
  w->parentWidget()->resize(1240, 780);
  QApplication::processEvents();
  KeepWidgetPicture(*w, "company-profile.png");
}

TEST_F(CompanyProfile, DescriptionsKeepTheirAmpersandAndUnclassifiedIsNotShown) {
  TformSorvaneDetail* w = Open(0, "SMS");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->DescriptionLabel()->text(), "SMITH && SONS");
  EXPECT_TRUE(w->ClassificationLabel()->isHidden());  // no classification
  // A path naming "unclassified" in any case is no classification.
  EXPECT_EQ(GetClassificationPath(Rec("UNC")), "Unclassified");
  w->ShowSymbol(Rec("UNC"));
  EXPECT_EQ(w->DescriptionLabel()->text(), "LOOSE ENDS");
  EXPECT_TRUE(w->ClassificationLabel()->isHidden());
  Classify({{"UNC", "unClassified Things"}});
  EXPECT_EQ(GetClassificationPath(Rec("UNC")), "unClassified Things");
  w->ShowSymbol(Rec("BHP"));
  w->ShowSymbol(Rec("UNC"));
  EXPECT_TRUE(w->ClassificationLabel()->isHidden());
}

TEST_F(CompanyProfile, TheMonthViewAsksTheSplitsFrameForTheFirstOfTheMonth) {
  TformSorvaneDetail* w = Open(2, "BHP");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CalendarPanel()->height(), 2);
  EXPECT_EQ(w->Year()->value(), 2007);
  log.clear();
  w->ByMonth()->click();
  EXPECT_EQ(w->CalendarPanel()->height(), 190);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "month " + FormatDateTime("d mmmm yyyy", std::floor(Now())));
  w->Year()->setValue(2008);
  w->MonthButton(3)->pressed();
  w->MonthButton(3)->released();
  EXPECT_EQ(log.back(), "month 1 March 2008");
  EXPECT_EQ(w->DateSelected()->text(), "March, 2008");
  w->Year()->setValue(2010);
  EXPECT_EQ(log.back(), "month 1 March 2010");
  w->BySymbol()->click();
  EXPECT_EQ(w->CalendarPanel()->height(), 2);
  EXPECT_EQ(log.back(), "splits BHP");
}

}  // namespace
}  // namespace mivo::test
