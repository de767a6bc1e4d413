// Moving quotes between groups by drag and drop, the exports of the symbols
// and of the visible columns, the import and export wizard, and the
// landscape print-out to PDF, all from the watch-list window offscreen.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTreeWidget>

#include <fstream>
#include <sstream>

#include "platform/Registry.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "platform/qt/SystemColors.h"
#include "shell/kit/VirtualTreeUtils.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/support/NoPrinterSession.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"
#include "tests/watchlists/forms/WatchListCommandsFixture.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/FormSettings.h"
#include "online/ReferenceDataThreads.h"
#include "watchlists/forms/ImportExportForm.h"
#include "watchlists/forms/SelectGroupFrame.h"

namespace mivo::test {
namespace {

std::int32_t Day(int y, int m, int d) { return static_cast<std::int32_t>(EncodeDate(y, m, d)); }

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WatchListTransfer : public WatchListCommands {
protected:
  void SetUp() override {
    WatchListCommands::SetUp();
    platform::TRegistry reg(KelvarnSettings()->Registry().Hive());
    reg.DeleteKey("\\" + KelvarnSettings()->BaseKey() + "WatchList");
  }
  // The selected rows of the grid dragged onto the row, as a drop delivers them.
  static bool Drop(TfrmWatchList* w, const QModelIndex& onto, QMimeData* data = nullptr) {
    std::unique_ptr<QMimeData> own(data ? data : w->Model->mimeData(w->vdtQuotes->selectionModel()->selectedRows()));
    const QPoint at = w->vdtQuotes->visualRect(onto).center();
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, own.get(), Qt::LeftButton, {});
    QApplication::sendEvent(w->vdtQuotes->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, own.get(), Qt::LeftButton, {});
    QApplication::sendEvent(w->vdtQuotes->viewport(), &drop);
    Drain();
    return enter.isAccepted();
  }
  static std::vector<std::string> Selected(TfrmWatchList* w) {
    std::vector<std::string> out;
    for (const QModelIndex& i : w->vdtQuotes->selectionModel()->selectedRows())
      if (const auto* r = w->Model->RowAt(i)) out.push_back(r->Quote->Symbol.Symbol);
    std::sort(out.begin(), out.end());
    return out;
  }
  // Runs the wizard from the action menu; Drive fills it in on its pages.
  void Wizard(TfrmWatchList* w, std::function<void(TfrmImportExport&)> Drive) {
    bool ran = false;
    OnNextModal([&](QDialog* d) {
      auto* wizard = dynamic_cast<TfrmImportExport*>(d);
      ran = wizard != nullptr;
      if (wizard) Drive(*wizard);
      if (d->isVisible()) d->done(QDialog::Rejected);
    });
    RunMenuItem(w, "btnAction", "mnuImportExport");
    EXPECT_TRUE(ran);
  }
  std::string Export(TfrmWatchList* w, QRadioButton* TfrmImportExport::*mode, const std::string& name) {
    const std::filesystem::path file = dir.Path() / name;
    Wizard(w, [&](TfrmImportExport& x) {
      (x.*mode)->setChecked(true);
      x.btnNext->click();
      x.edExportFile->setText(QString::fromStdString(file.string()));
      x.btnNext->click();
    });
    return (dir.Path() / name).string();
  }
};

TEST_F(WatchListTransfer, DraggedQuotesMoveToTheDropRowsGroupAfterTheQuestion) {
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  DialogRecorder dialogs;
  Focus(w, {At(w, 0, 0), At(w, 0, 1)});  // NAB and CBA
  // Onto a row of their own group: nothing is asked, nothing moves.
  EXPECT_TRUE(Drop(w, At(w, 0, 2)));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Layout(w), (std::vector<std::string>{"Banks: NAB CBA WBC", "Miners: BHP"}));

  // Onto Miners: the question; No moves nothing.
  dialogs.Answer(mrNo, "0");
  Drop(w, At(w, 1, 0));
  ASSERT_EQ(Texts(dialogs), std::vector<std::string>{"Move selected quotes to \"Miners\""});
  EXPECT_EQ(Layout(w), (std::vector<std::string>{"Banks: NAB CBA WBC", "Miners: BHP"}));
  EXPECT_TRUE(w->WatchList->Selection.Count() == 0);

  // Yes with the box ticked: moved, selected, the list changed.
  dialogs.Answer(mrYes, "1");
  Focus(w, {At(w, 0, 0), At(w, 0, 1)});
  Drop(w, At(w, 1));
  EXPECT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(Layout(w), (std::vector<std::string>{"Banks: WBC", "Miners: BHP NAB CBA"}));
  EXPECT_EQ(Selected(w), (std::vector<std::string>{"CBA", "NAB"}));
  EXPECT_EQ(Current(w), "(none)");
  EXPECT_TRUE(w->btnSave->isEnabled());

  // The next drop is not asked about again.
  Focus(w, {At(w, 0, 0)});
  Drop(w, At(w, 1, 2));
  EXPECT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(Layout(w), (std::vector<std::string>{"Banks:", "Miners: BHP NAB CBA WBC"}));

  // Other sources are refused.
  auto* text = new QMimeData;
  text->setText("NAB");
  Focus(w, {At(w, 1, 0)});
  EXPECT_FALSE(Drop(w, At(w, 0), text));
  auto* stale = new QMimeData;
  stale->setData(kWatchListQuotesMime, "12345");
  EXPECT_FALSE(Drop(w, At(w, 0), stale));
  EXPECT_EQ(Layout(w), (std::vector<std::string>{"Banks:", "Miners: BHP NAB CBA WBC"}));
}

TEST_F(WatchListTransfer, QuotesDroppedFromAnotherListJoinTheGroupAndStayInTheirOwn) {
  TfrmWatchList* banks = Open();
  ASSERT_NE(banks, nullptr);
  frame->Commands()->Execute("actQuotesListNew");
  Drain();
  auto* fresh = dynamic_cast<TfrmWatchList*>(frame->ClientArea()->activeSubWindow()->widget());
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(fresh, banks);
  fresh->AddSymbol(PriceDataFixture::Rec("BHP"));
  fresh->RebuildTree(true);
  DialogRecorder dialogs;
  Focus(banks, {At(banks, 0, 0), At(banks, 0, 1)});  // NAB and CBA
  std::unique_ptr<QMimeData> data(banks->Model->mimeData(banks->vdtQuotes->selectionModel()->selectedRows()));
  EXPECT_TRUE(Drop(fresh, At(fresh, 0, 0), data.release()));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Layout(fresh).back(), "Group 1: BHP NAB CBA");
  EXPECT_EQ(Layout(banks), (std::vector<std::string>{"Banks: NAB CBA WBC", "Miners: BHP"}));
  // What the list holds already is not added twice.
  Focus(banks, {At(banks, 1, 0)});
  Drop(fresh, At(fresh, 0), banks->Model->mimeData(banks->vdtQuotes->selectionModel()->selectedRows()));
  EXPECT_EQ(Layout(fresh).back(), "Group 1: BHP NAB CBA");

  // An untitled list asks for its file at every save.
  FileDialogRecorder files;
  files.Answer({(dir.Path() / "Quote Lists" / "One.mql").string()});
  files.Answer({(dir.Path() / "Quote Lists" / "Two.mql").string()});
  RunMenuItem(fresh, "btnAction", "mnuSave");
  fresh->AddSymbol(PriceDataFixture::Rec("WBC"));
  fresh->RebuildTree(true);
  RunMenuItem(fresh, "btnAction", "mnuSave");
  EXPECT_EQ(files.shown.size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Quote Lists" / "One.mql"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Quote Lists" / "Two.mql"));
  // Help from the action menu: the window's topic.
  int help = 0;
  FrameCommandHooks().ShowHelp = [&](int context) { help = context; };
  RunMenuItem(fresh, "btnAction", "mnuHelp");
  FrameCommandHooks().ShowHelp = nullptr;
  EXPECT_EQ(help, 2000);
}

TEST_F(WatchListTransfer, ExportsWriteTheSymbolsAndTheVisibleColumnsByteForByte) {
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  w->Model->RowAt(At(w, 0, 2))->Quote->Symbol.Description = "Westpac, \"the\" bank";
  w->Model->RowAt(At(w, 0, 0))->Quote->Symbol.Description = "National & Co";
  w->Model->RowAt(At(w, 0, 0))->Quote->Notes = "kept out";
  // Screen order does not matter: moving a column leaves the export alone.
  w->vdtQuotes->header()->moveSection(w->vdtQuotes->header()->visualIndex(w->ColumnOfField(mdfExchange)), 0);

  const std::string symbols = Export(w, &TfrmImportExport::rbExportSymbols, "symbols");
  EXPECT_TRUE(symbols.ends_with("symbols"));
  EXPECT_EQ(ReadAll(symbols + ".txt"), "NAB\r\nCBA\r\nWBC\r\nBHP\r\n");

  // A file that cannot be written is said so; nothing else happens.
  {
    DialogRecorder dialogs;
    Export(w, &TfrmImportExport::rbExportSymbols, "no such folder/symbols");
    ASSERT_EQ(Texts(dialogs).size(), 1u);
    EXPECT_NE(Texts(dialogs)[0].find("no such folder"), std::string::npos) << Texts(dialogs)[0];
  }
  // A file chosen with the browse button; its folder is kept for the next time.
  std::filesystem::create_directories(dir.Path() / "out");
  FileDialogRecorder files;
  files.Answer({(dir.Path() / "out" / "browsed.txt").string()});
  std::string shown;
  Wizard(w, [&](TfrmImportExport& x) {
    x.rbExportSymbols->setChecked(true);
    x.btnNext->click();
    x.btnBrowseExport->click();
    shown = x.edExportFile->text().toStdString();
    x.btnNext->click();
  });
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].caption, "Export Quote List");
  EXPECT_EQ(files.shown[0].filter, "Text Files (*.txt)|*.txt");
  EXPECT_EQ(shown, (dir.Path() / "out" / "browsed.txt").string());
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "out" / "browsed.txt"));
  EXPECT_EQ(TFormSettings::GetSettings("TfrmImportExport", dir.Path().string())->ReadString("ExportDir", "?"),
            (dir.Path() / "out").string());

  // An existing file is replaced.
  { std::ofstream(dir.Path() / "columns.csv") << "old contents that are longer than the export would ever be\r\n"; }
  Export(w, &TfrmImportExport::rbExportColumns, "columns");
  const std::string csv = ReadAll(dir.Path() / "columns.csv");
  std::string header;
  for (int id : {144, 2, 12, 27, 66, 67, 29, 22, 23, 24, 25, 26, 80, 203, 218})
    header += StringTreeHeaders().GetColumnCaption(id) + ",";
  std::vector<std::string> lines;
  for (std::size_t at = 0, crlf; (crlf = csv.find("\r\n", at)) != std::string::npos; at = crlf + 2)
    lines.push_back(csv.substr(at, crlf - at));
  ASSERT_EQ(lines.size(), 5u) << csv;
  EXPECT_TRUE(csv.ends_with("\r\n"));
  EXPECT_EQ(lines[0], header);
  auto row = [&](TWatchListQuote& q, const std::string& description) {
    std::string s = "-," + q.Symbol.Symbol + "," + description + ",";
    for (TMivoDisplayField f : {mdfLast, mdfChange, mdfChangePercent, mdfCumSalesVolume, mdfBid, mdfAsk, mdfHigh,
                                mdfLow, mdfFirst, mdfExchange, mdfLocalTime})
      s += WatchListCellText(q, f) + ",";
    return s + "-,";
  };
  EXPECT_EQ(lines[1], row(*w->Model->RowAt(At(w, 0, 0))->Quote, "National && Co"));
  EXPECT_EQ(lines[3], row(*w->Model->RowAt(At(w, 0, 2))->Quote, "\"Westpac, \"\"the\"\" bank\""));
  EXPECT_EQ(lines[4].substr(0, 6), "-,BHP,");
  // The price cells are those of the local records.
  EXPECT_NE(lines[1].find(",10.000,"), std::string::npos) << lines[1];
}

TEST(WatchListCsvCell, QuotesWhatWouldSplitOrShiftTheCell) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ","},
               {"plain", "plain,"},
               {"a,b", "\"a,b\","},
               {"say \"hi\"", "\"say \"\"hi\"\"\","},
               {"two\r\nlines", "\"two\r\nlines\","},
               {"AT&&T", "AT&&T,"}};
  for (const auto& c : cases) EXPECT_EQ(WatchListCsvCell(c.in), c.out) << c.in;
  EXPECT_EQ(WatchListPageCount(0, 40), 1);
  EXPECT_EQ(WatchListPageCount(40, 40), 1);
  EXPECT_EQ(WatchListPageCount(41, 40), 2);
  EXPECT_EQ(WatchListPageCount(80, 40), 2);
}

TEST_F(WatchListTransfer, TheWizardsButtonsPagesAndExportNames) {
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  DialogRecorder dialogs;
  Wizard(w, [&](TfrmImportExport& x) {
    EXPECT_EQ(x.windowTitle().toStdString(), "Import/Export Wizard");
    EXPECT_EQ(x.Page(), 0);
    EXPECT_EQ(x.btnNext->text().toStdString(), "&Next");
    EXPECT_TRUE(x.btnNext->isEnabled());
    EXPECT_TRUE(x.btnCancel->isEnabled());
    EXPECT_FALSE(x.btnPrevious->isEnabled());
    x.rbExportColumns->setChecked(true);
    x.btnNext->click();
    EXPECT_EQ(x.Page(), 3);
    EXPECT_EQ(x.btnNext->text().toStdString(), "Finish");
    EXPECT_FALSE(x.btnNext->isEnabled());  // no file name yet
    EXPECT_TRUE(x.btnCancel->isEnabled());
    EXPECT_TRUE(x.btnPrevious->isEnabled());
    x.edExportFile->setText("out");
    EXPECT_TRUE(x.btnNext->isEnabled());
    EXPECT_FALSE(x.btnCancel->isEnabled());
    EXPECT_EQ(x.GetExportFileName(), "out.csv");
    x.edExportFile->setText("out.dat");
    EXPECT_EQ(x.GetExportFileName(), "out.dat");
    // Back from the export page: the first page.
    x.btnPrevious->click();
    EXPECT_EQ(x.Page(), 0);
    x.rbExportSymbols->setChecked(true);
    x.btnNext->click();
    x.edExportFile->setText("out");
    EXPECT_EQ(x.GetExportFileName(), "out.txt");
    x.btnPrevious->click();
    x.rbImport->setChecked(true);
    x.btnNext->click();
    EXPECT_EQ(x.Page(), 1);
    EXPECT_EQ(x.btnNext->text().toStdString(), "&Next");
    x.edImportFile->setText(QString::fromStdString((dir.Path() / "missing.txt").string()));
    x.btnNext->click();
    EXPECT_EQ(x.Page(), 1);
    // Cancel asks first; No stays.
    dialogs.Answer(mrNo);
    x.btnCancel->click();
    EXPECT_TRUE(x.isVisible());
    dialogs.Answer(mrYes);
    x.btnCancel->click();
    EXPECT_FALSE(x.isVisible());
  });
  EXPECT_EQ(Texts(dialogs), (std::vector<std::string>{
                                "Please specify a valid file to import",
                                "Are you sure you wish to cancel the Import/Export Maintenance Wizard?",
                                "Are you sure you wish to cancel the Import/Export Maintenance Wizard?"}));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.txt"));
}

TEST_F(WatchListTransfer, ImportAddsTheCodesFoundOnceAndReportsTheOthers) {
  TfrmWatchList* w = Open({"NAB"});
  ASSERT_NE(w, nullptr);
  AddSymbolRow("ANZ", "ASX", "ANZ Bank");
  AddSymbolRow("MQG", "ASX", "Macquarie");
  AddSymbolRow("FBU", "ASX", "Fletcher (ASX)");
  AddSymbolRow("FBU", "NZX", "Fletcher (NZX)");
  {
    std::ofstream f(dir.Path() / "codes.txt", std::ios::binary);
    f << "ANZ\r\nXYZ\r\nFBU\r\nMQG\r\n";
  }
  std::vector<std::string> found, missing, duplicates;
  std::string count;
  Focus(w, {At(w, 1)});  // into Miners
  Wizard(w, [&](TfrmImportExport& x) {
    x.btnNext->click();
    x.edImportFile->setText(QString::fromStdString((dir.Path() / "codes.txt").string()));
    x.btnNext->click();
    EXPECT_EQ(x.Page(), 2);
    auto texts = [](QListWidget* l) {
      std::vector<std::string> out;
      for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
      return out;
    };
    found = texts(x.lstImport);
    missing = texts(x.lstNotFound);
    duplicates = texts(x.lstDuplicates);
    count = x.lblImportCount->text().toStdString();
    EXPECT_EQ(x.btnNext->text().toStdString(), "Finish");
    EXPECT_TRUE(x.btnNext->isEnabled());
    EXPECT_FALSE(x.btnCancel->isEnabled());
    // Closed from its title bar after the check: as finished.
    x.close();
  });
  EXPECT_EQ(found, (std::vector<std::string>{"ANZ", "MQG"}));
  EXPECT_EQ(missing, std::vector<std::string>{"XYZ"});
  EXPECT_EQ(duplicates, std::vector<std::string>{"FBU"});
  EXPECT_EQ(count, "2");
  EXPECT_EQ(Layout(w), (std::vector<std::string>{"Banks: NAB", "Miners: BHP ANZ MQG"}));
  EXPECT_TRUE(w->Refreshing);
}

// The scannable combinations the markets come from.
void WriteCombinations() {
  {
    std::ofstream f(ScanableCombinationsFile(), std::ios::binary);
    f << "Stock,Australia,ASX\r\nStock,Australia,CHIX\r\nStock,New Zealand,NZX\r\nIndex,Australia\r\n"
         "Extras,Australia,ASX\r\n";
  }
  FreeScanableCombinations();
}

std::vector<std::string> TopLevel(QTreeWidget* t) {
  std::vector<std::string> out;
  for (int i = 0; i < t->topLevelItemCount(); ++i) out.push_back(t->topLevelItem(i)->text(0).toStdString());
  return out;
}

TEST_F(WatchListTransfer, TickedMarketsSettleCodesListedOnSeveralMarkets) {
  TfrmWatchList* w = Open({"NAB"});
  ASSERT_NE(w, nullptr);
  WriteCombinations();
  AddExchangeRows({{"ASX", "Australia"}, {"NZX", "New Zealand"}});
  AddSymbolRow("FBU", "ASX", "Fletcher (ASX)");
  AddSymbolRow("FBU", "NZX", "Fletcher (NZX)");
  { std::ofstream(dir.Path() / "codes.txt", std::ios::binary) << "FBU\r\n"; }
  std::vector<std::string> markets, found;
  std::string caption;
  bool selectionShown = true;
  Wizard(w, [&](TfrmImportExport& x) {
    x.btnNext->click();
    TFrameSelectGroup* frame = x.FrameSelectGroup1;
    QTreeWidget* tree = frame->vstClassifications;
    caption = tree->headerItem()->text(0).toStdString();
    markets = TopLevel(tree);
    selectionShown = frame->vstSelection->isVisibleTo(&x) || frame->pnlButtons->isVisibleTo(&x);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) tree->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    tree->topLevelItem(1)->setCheckState(0, Qt::Checked);  // New Zealand
    x.edImportFile->setText(QString::fromStdString((dir.Path() / "codes.txt").string()));
    const std::filesystem::path picture = dir.Path() / "wizard.png";
    EXPECT_TRUE(x.grab().save(QString::fromStdString(picture.string())));
    KeepPicture(picture, "watch-list-import-wizard.png");
    x.btnNext->click();
    for (int i = 0; i < x.lstImport->count(); ++i) found.push_back(x.lstImport->item(i)->text().toStdString());
    EXPECT_EQ(x.lstDuplicates->count(), 0);
    EXPECT_EQ(x.Markets, std::vector<std::string>{"New Zealand"});
    x.btnNext->click();
  });
  FreeScanableCombinations();
  EXPECT_EQ(caption, "Available Markets");
  EXPECT_EQ(markets, (std::vector<std::string>{"Australia", "New Zealand"}));
  EXPECT_FALSE(selectionShown);  // check mode: no selection tree, no buttons
  EXPECT_EQ(found, std::vector<std::string>{"FBU"});
  EXPECT_EQ(Layout(w), (std::vector<std::string>{"Banks: NAB FBU", "Miners: BHP"}));
  EXPECT_EQ(w->Model->RowAt(At(w, 0, 1))->Quote->Symbol.Exchange, "NZX");
}

TEST_F(WatchListTransfer, TheGroupFramesSelectionTreeAddsAndRemovesPaths) {
  WriteCombinations();
  QWidget host;
  TFrameSelectGroup frame(&host);
  frame.Setup(0, true, false, false);
  host.show();
  // The "Extras" combination is never offered.
  EXPECT_EQ(TopLevel(frame.vstClassifications), (std::vector<std::string>{"Index", "Stock"}));
  EXPECT_TRUE(frame.vstSelection->isVisibleTo(&host));
  EXPECT_TRUE(frame.pnlButtons->isVisibleTo(&host));
  frame.SelectPath("Stock,Australia,ASX");
  EXPECT_EQ(frame.GetFocusedPath(), "\"Stock\",\"Australia\",\"ASX\",");
  frame.btnAdd->click();
  frame.SelectPath("Stock,Australia,CHIX");
  frame.btnAdd->click();
  ASSERT_EQ(TopLevel(frame.vstSelection), std::vector<std::string>{"Stock"});
  QTreeWidgetItem* australia = frame.vstSelection->topLevelItem(0)->child(0);
  ASSERT_NE(australia, nullptr);
  ASSERT_EQ(australia->childCount(), 2);
  EXPECT_EQ(frame.GetChosenInstruments(), std::vector<std::string>{"Stock"});
  frame.SetUpdateDates(Day(2024, 5, 6));
  std::string rows;
  frame.BuildRequestRows(rows);
  EXPECT_EQ(rows, "<r co=\"Australia\" s=\"\" e=\"ASX\" inst=\"Stock\" st=\"0\" sb=\"0\" md=\"20240506\" >"
                  "<r co=\"Australia\" s=\"\" e=\"CHIX\" inst=\"Stock\" st=\"0\" sb=\"0\" md=\"20240506\" >");
  // The look: both trees under the program's 18-pixel header; available
  // rows banded white and the band colour; selection rows in their level's
  // silver (0, 20, 40 ... 120 % lighter), the selected one in the highlight.
  const std::array<TColor, 7> levels{0xC0C0C0, 0xCCCCCC, 0xD9D9D9, 0xE5E5E5, 0xF2F2F2, 0xFFFFFF, 0xFFFFFF};
  EXPECT_EQ(frame.LevelColours, levels);
  for (QTreeWidget* tree : {frame.vstClassifications, frame.vstSelection}) {
    EXPECT_NE(qobject_cast<TStyledTreeHeader*>(tree->header()), nullptr) << tree->objectName().toStdString();
    EXPECT_EQ(tree->header()->height(), 18);
  }
  EXPECT_EQ(frame.vstSelection->headerItem()->text(0).toStdString(), "Selected");
  host.resize(640, 400);
  frame.resize(640, 400);
  frame.vstSelection->expandAll();
  frame.vstSelection->setCurrentItem(australia->child(1));
  QApplication::processEvents();
  const auto rowColour = [](QTreeWidget* tree, QTreeWidgetItem* row) {
    const QRect r = tree->visualItemRect(row);
    return tree->viewport()->grab().toImage().pixelColor(r.right() - 3, r.center().y());
  };
  QTreeWidget* selection = frame.vstSelection;
  EXPECT_EQ(rowColour(selection, selection->topLevelItem(0)), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(rowColour(selection, australia), QColor(0xCC, 0xCC, 0xCC));
  EXPECT_EQ(rowColour(selection, australia->child(0)), QColor(0xD9, 0xD9, 0xD9));
  EXPECT_EQ(rowColour(selection, australia->child(1)), selection->palette().color(QPalette::Active, QPalette::Highlight));
  QTreeWidget* available = frame.vstClassifications;
  available->setCurrentItem(nullptr);
  available->clearSelection();
  EXPECT_EQ(rowColour(available, available->topLevelItem(0)), QColor(Qt::white));
  EXPECT_EQ(rowColour(available, available->topLevelItem(1)), platform::ToQColor(TVirtualTreeUtils::BandColor()));
  const std::filesystem::path picture = dir.Path() / "group-selection-frame.png";
  EXPECT_TRUE(frame.grab().save(QString::fromStdString(picture.string())));
  KeepPicture(picture, "group-selection-frame.png");

  // Removing: the next sibling gets the focus, and after the last child its parent.
  frame.vstSelection->setCurrentItem(australia->child(0));
  frame.btnRemove->click();
  ASSERT_NE(frame.vstSelection->currentItem(), nullptr);
  EXPECT_EQ(frame.vstSelection->currentItem()->text(0).toStdString(), "CHIX");
  frame.btnRemove->click();
  ASSERT_NE(frame.vstSelection->currentItem(), nullptr);
  EXPECT_EQ(frame.vstSelection->currentItem()->text(0).toStdString(), "Australia");
  frame.btnClear->click();
  EXPECT_EQ(frame.vstSelection->topLevelItemCount(), 0);
  FreeScanableCombinations();
}

TEST_F(WatchListTransfer, PrintsTwoLandscapePagesToPdf) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("Q" + std::to_string(100 + i));
  std::vector<const char*> banks;
  for (const std::string& n : names) banks.push_back(n.c_str());
  TfrmWatchList* w = Open(banks);
  ASSERT_NE(w, nullptr);
  NoPrinterSession noPrinters;
  const std::filesystem::path pdf = dir.Path() / "list.pdf";
  std::vector<platform::TPrintDialogRequest> asked;
  platform::TPrintDialogHandler previous = platform::SetPrintDialogHandler([&](const platform::TPrintDialogRequest& r) {
    asked.push_back(r);
    platform::TPrintDialogAnswer a = AcceptAsAsked(r);
    a.printToFile = true;
    a.fileName = pdf.string();
    return a;
  });
  RunMenuItem(w, "btnAction", "mnuPrint");
  platform::SetPrintDialogHandler(previous);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].deviceMode.Orientation, platform::poLandscape);
  ASSERT_TRUE(std::filesystem::exists(pdf));

  const QString out = QString::fromStdString(CommandOutput("pdfinfo '" + pdf.string() + "'"));
  EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+2\\b"))) << out.toStdString();
  EXPECT_TRUE(out.contains("Quote List - Banks")) << out.toStdString();
  const QRegularExpression size("Page size:\\s+([0-9.]+) x ([0-9.]+)");
  const QRegularExpressionMatch m = size.match(out);
  ASSERT_TRUE(m.hasMatch()) << out.toStdString();
  EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble());  // landscape

  const std::string printed = PdfText(pdf);
  for (const char* s : {"Quote List - Banks", "Page 1 of 2", "Page 2 of 2", "Symbol", "Description", "Q100", "Q139",
                        "BHP", "Printed by"})
    EXPECT_NE(printed.find(s), std::string::npos) << s;
  // Each quote once, over both pages.
  std::size_t q130 = 0;
  for (std::size_t at = printed.find("Q130"); at != std::string::npos; at = printed.find("Q130", at + 1)) ++q130;
  EXPECT_EQ(q130, 1u);

  QProcess ppm;
  ppm.start("pdftoppm", {"-r", "50", "-png", QString::fromStdString(pdf.string()),
                         QString::fromStdString((dir.Path() / "page").string())});
  ASSERT_TRUE(ppm.waitForFinished(30000));
  for (int page : {1, 2}) {
    std::filesystem::path png = dir.Path() / ("page-" + std::to_string(page) + ".png");
    if (!std::filesystem::exists(png)) png = dir.Path() / ("page-0" + std::to_string(page) + ".png");
    EXPECT_TRUE(std::filesystem::exists(png));
    KeepPicture(png, "watch-list-print-" + std::to_string(page) + ".png");
  }
}

}  // namespace
}  // namespace mivo::test
