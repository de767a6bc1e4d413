#pragma once
// The start page opened from the main frame's "Tandrel Start Page" command
// over a default database of four securities, with the fake quote router,
// the quote lists "Banks" (NAB, CBA, ZZZ without data; Miners BHP) and
// "Miners", and windows that record what the panels open.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chartwindows/forms/SplitScreenCommands.h"
#include "core/ObjectFilers.h"
#include "portfolio/PortfolioInterface.h"
#include "settings/FormSettings.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "startpage/forms/StartPageForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/shell/ShellFormsFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/watchlists/FakeQuoteRouter.h"
#include "tests/watchlists/forms/RecordingWindows.h"
#include "tests/watchlists/QuoteListFile.h"
#include "watchlists/UserFileCatalogue.h"

namespace mivo::test {

inline constexpr char kSpChart[] = "Chart", kSpPriceData[] = "Price Data", kSpFundamental[] = "Fundamental";

class StartPageFixture : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    ResetStringTreeHeaders(dir.Path().string() + "/");
    UseFakeQuoteRouter(router);
    previousTicks = SetQuoteTickSource([this] { return ticks; });
    RegisterStartPageWindow();
    RegisterUserFileCatalogues();
    Opened().clear();
    TGlobalForms::RegisterWindowClass(kSpChart, FormClassOf<TRecordingWindow<kSpChart>>(kChartFormClassName));
    TGlobalForms::RegisterWindowClass(kSpPriceData, FormClassOf<TRecordingWindow<kSpPriceData>>("TfrmPriceData"));
    TGlobalForms::RegisterWindowClass(kSpFundamental,
                                      FormClassOf<TRecordingWindow<kSpFundamental>>("TfrmFundamental"));
    ChartActionHooks().ShowSymbolInformation = [](const TSymbolRec& r) {
      Opened().push_back("Information " + r.Symbol);
    };
    FrameCommandHooks().PlaceTrade = [this](const TTradeItemArray& items) { trades.push_back(items); };
    const int monday = static_cast<int>(EncodeDate(2024, 3, 4));
    for (const char* s : {"NAB", "CBA", "BHP", "RIO"}) WriteSecurity(Location("Default"), s, {{monday, 10}});
    ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
    AddExchangeRows({{"ASX", "Australia"}});
    AddSymbolRow("NAB", "ASX", "National Australia Bank");
    AddSymbolRow("BHP", "ASX", "BHP Group");
    std::filesystem::create_directories(dir.Path() / "Quote Lists");
    WriteQuoteListFile((dir.Path() / "Quote Lists" / "Banks.mql").string(),
                       {{"Banks", {"NAB", "CBA", "ZZZ"}}, {"Miners", {"BHP"}}});
    WriteQuoteListFile((dir.Path() / "Quote Lists" / "Miners.mql").string(), {{"Miners", {"BHP", "RIO"}}});
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    for (const char* c : {kStartPageCaption, kSpChart, kSpPriceData, kSpFundamental}) TGlobalForms::UnregisterWindowClass(c);
    ChartActionHooks().ShowSymbolInformation = nullptr;
    FrameCommandHooks().PlaceTrade = nullptr;
    SetQuoteTickSource(previousTicks);
    router = nullptr;
    ResetStringTreeHeaders();
    PriceDataFixture::TearDown();
  }
  // Closed windows go too.
  static void Drain() { mivo::test::Drain(kQtEvents | kDeferredDeletes); }
  std::filesystem::path LayoutFile() const { return dir.Path() / kStartPageFile; }

  // As the user opens it: the frame's "Tandrel Start Page" command.
  TfrmStartPage* Open() {
    frame->Commands()->Execute("actViewStartPage");
    Drain();
    for (QMdiSubWindow* sub : frame->ClientArea()->subWindowList())
      if (auto* page = dynamic_cast<TfrmStartPage*>(sub->widget())) return page;
    return nullptr;
  }
  // Closes it as the user does: its frame in the client area.
  void Close(TfrmStartPage* page) {
    for (QMdiSubWindow* sub : frame->ClientArea()->subWindowList())
      if (sub->widget() == page) sub->close();
    Drain();
  }
  // A layout file as a person would write one.
  struct TStep {
    const char* Contents;
    int Window, Type, Size, SizeType;
  };
  void WriteLayout(const std::vector<TStep>& steps, const std::string& contents = "") const {
    TObjectFiler f;
    f.SetFileType(kStartPageFileType);
    TObjectFilerObject* layout = f.GetObject("FrameLayout");
    layout->WriteString("ContentsName", contents);
    TObjectFilerObject* list = layout->GetObject("FrameList");
    for (const TStep& s : steps) {
      auto o = std::make_unique<TObjectFilerObject>("FrameStep");
      o->WriteString("ContentsName", s.Contents);
      o->WriteInteger("SplitWindow", s.Window);
      o->WriteInteger("SplitType", s.Type);
      o->WriteInteger("NewWindowSize", s.Size);
      o->WriteInteger("NewWindowSizeType", s.SizeType);
      list->Objects().Add(std::move(o));
    }
    f.SaveToFile(LayoutFile().string());
  }
  // The entry all panels keep their settings in.
  std::unique_ptr<TObjectFilerObject> PanelSettings() const {
    return TFormSettings::GetSettings(kStartPageFormName, dir.Path().string() + "/");
  }
  void StorePanelSettings(const std::vector<std::pair<std::string, std::string>>& values) const {
    auto entry = PanelSettings();
    for (const auto& [k, v] : values) entry->WriteString(k, v);
    TFormSettings::SaveSettings(kStartPageFormName, *entry, dir.Path().string() + "/");
  }
  template <class T>
  static std::vector<T*> PanelsOf(TfrmStartPage* page) {
    std::vector<T*> out;
    for (int i = 0; i < page->Panels.Count(); ++i)
      if (auto* p = dynamic_cast<T*>(page->Panels.GetItem(i))) out.push_back(p);
    return out;
  }
  std::vector<std::string> TakeOpened() {
    Drain();
    std::vector<std::string> out = Opened();
    Opened().clear();
    return out;
  }

  FakeQuoteRouter* router = nullptr;
  TTickSource previousTicks;
  std::uint64_t ticks = 100000;
  std::unique_ptr<TfrmMain> frame;
  std::vector<TTradeItemArray> trades;
};

}  // namespace mivo::test
