#include "watchlists/forms/ImportExportForm.h"
#include "watchlists/forms/SelectGroupFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "database/ClientExchangeUnit.h"
#include "database/MainDataModule.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/FormSettings.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/OpenSaveDialogUnit.h"

namespace mivo {

namespace {
constexpr const char* kFormName = "TfrmImportExport";
constexpr int kHelpContext = 2045;
constexpr int kImportPage = 1, kCheckPage = 2, kExportPage = 3;

QWidget* Header(QWidget* Page, const char* Title, const char* Text) {
  auto* box = new QWidget(Page);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(0, 0, 0, 6);
  auto* title = new QLabel(Title, box);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  title->setFont(bold);
  l->addWidget(title);
  auto* text = new QLabel(Text, box);
  text->setWordWrap(true);
  l->addWidget(text);
  return box;
}
}  // namespace

TfrmImportExport::TfrmImportExport(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmImportExport");
  setWindowTitle("Import/Export Wizard");
  setProperty("HelpContext", kHelpContext);
  resize(520, 420);
  auto* layout = new QVBoxLayout(this);
  nbWizard = new QStackedWidget(this);
  nbWizard->setObjectName("nbWizard");
  layout->addWidget(nbWizard, 1);

  auto* welcome = new QWidget(nbWizard);
  welcome->setObjectName("Welcome");
  auto* wl = new QVBoxLayout(welcome);
  wl->addWidget(Header(welcome, "Welcome to the Import Export Wizard",
                       "Please choose an action and click on the Next Button to continue."));
  wl->addWidget(new QLabel("Do you wish to:", welcome));
  rbImport = new QRadioButton("&1. Import a text file containing symbols only", welcome);
  rbImport->setObjectName("rbImport");
  rbImport->setChecked(true);
  rbExportSymbols = new QRadioButton("&2. Export symbols only to a text file", welcome);
  rbExportSymbols->setObjectName("rbExportSymbols");
  rbExportColumns = new QRadioButton("&3. Export all visible columns to a text file (CSV Format)", welcome);
  rbExportColumns->setObjectName("rbExportColumns");
  for (QRadioButton* r : {rbImport, rbExportSymbols, rbExportColumns}) wl->addWidget(r);
  wl->addStretch();
  nbWizard->addWidget(welcome);

  auto* import = new QWidget(nbWizard);
  import->setObjectName("ImportSymbol");
  auto* il = new QVBoxLayout(import);
  il->addWidget(Header(import, "Import Symbol",
                       "Please select the file to import and specify the market where the symbols are from."));
  il->addWidget(new QLabel("Please select the market:", import));
  FrameSelectGroup1 = new TFrameSelectGroup(import);
  il->addWidget(FrameSelectGroup1, 1);
  il->addWidget(new QLabel("File to import:", import));
  auto* ir = new QHBoxLayout;
  edImportFile = new QLineEdit(import);
  edImportFile->setObjectName("edImportFile");
  btnBrowseImport = new QPushButton("...", import);
  btnBrowseImport->setObjectName("btnBrowseImport");
  ir->addWidget(edImportFile, 1);
  ir->addWidget(btnBrowseImport);
  il->addLayout(ir);
  nbWizard->addWidget(import);

  auto* check = new QWidget(nbWizard);
  check->setObjectName("ImportSymbolCheck");
  auto* cl = new QVBoxLayout(check);
  cl->addWidget(Header(check, "Import Summary",
                       "Symbols that could not be found in your local symbols listing and duplicate symbols will not "
                       "be imported."));
  auto* grid = new QGridLayout;
  auto list = [&](int column, const char* caption, const char* name, QListWidget*& l, QLabel*& count,
                  const char* countName) {
    grid->addWidget(new QLabel(caption, check), 0, column * 2);
    count = new QLabel("0", check);
    count->setObjectName(countName);
    grid->addWidget(count, 0, column * 2 + 1);
    l = new QListWidget(check);
    l->setObjectName(name);
    grid->addWidget(l, 1, column * 2, 1, 2);
  };
  list(0, "Symbols to import:", "lstImport", lstImport, lblImportCount, "lblImportCount");
  list(1, "Symbols not found:", "lstNotFound", lstNotFound, lblNotFoundCount, "lblNotFoundCount");
  list(2, "Duplicate Symbols:", "lstDuplicates", lstDuplicates, lblDuplicateCount, "lblDuplicateCount");
  cl->addLayout(grid, 1);
  nbWizard->addWidget(check);

  auto* exportPage = new QWidget(nbWizard);
  exportPage->setObjectName("ExportSymbol");
  auto* el = new QVBoxLayout(exportPage);
  el->addWidget(Header(exportPage, "Export Symbols", "Please select the file to export to."));
  el->addWidget(new QLabel("Save exported file as:", exportPage));
  auto* er = new QHBoxLayout;
  edExportFile = new QLineEdit(exportPage);
  edExportFile->setObjectName("edExportFile");
  btnBrowseExport = new QPushButton("...", exportPage);
  btnBrowseExport->setObjectName("btnBrowseExport");
  er->addWidget(edExportFile, 1);
  er->addWidget(btnBrowseExport);
  el->addLayout(er);
  el->addStretch();
  nbWizard->addWidget(exportPage);

  auto* buttons = new QHBoxLayout;
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  buttons->addWidget(btnHelp);
  buttons->addStretch();
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnPrevious = new QPushButton("&Previous", this);
  btnPrevious->setObjectName("btnPrevious");
  btnNext = new QPushButton("&Next", this);
  btnNext->setObjectName("btnNext");
  btnNext->setDefault(true);
  for (QPushButton* b : {btnCancel, btnPrevious, btnNext}) buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(btnNext, &QPushButton::clicked, this, [this] { Next(); });
  connect(btnPrevious, &QPushButton::clicked, this, [this] { Previous(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClicked(); });
  connect(btnHelp, &QPushButton::clicked, this, [] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(kHelpContext);
  });
  connect(edExportFile, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  // The markets in the order they are ticked.
  FrameSelectGroup1->OnNodeChecked = [this](const std::string& Market, bool Checked) {
    std::erase(Markets, Market);
    if (Checked) Markets.push_back(Market);
  };
  connect(btnBrowseImport, &QPushButton::clicked, this, [this] {
    std::string file = edImportFile->text().toStdString();
    if (!ExecuteFileDialog(this, ".TXT", "Text Files (*.txt)|*.txt", ImportFolder, "Import Quote List", file, true,
                           false, false, true, false))
      return;
    edImportFile->setText(QString::fromStdString(file));
    ImportFolder = std::filesystem::path(file).parent_path().string();
  });
  connect(btnBrowseExport, &QPushButton::clicked, this, [this] {
    std::string file = edExportFile->text().toStdString();
    const bool csv = Mode == 2;
    if (!ExecuteFileDialog(this, csv ? ".CSV" : ".TXT",
                           csv ? "Comma Separated Values (*.csv)|*.csv" : "Text Files (*.txt)|*.txt", ExportFolder,
                           "Export Quote List", file, false, true, false, false, false))
      return;
    edExportFile->setText(QString::fromStdString(file));
    ExportFolder = std::filesystem::path(file).parent_path().string();
  });

  const std::string program = MainProgramFolder().string();
  std::unique_ptr<TObjectFilerObject> settings = TFormSettings::GetSettings(kFormName, program);
  ImportFolder = settings->ReadString("ImportDir", program);
  ExportFolder = settings->ReadString("ExportDir", program);
  FrameSelectGroup1->Setup(32, false, true, true);
  FrameSelectGroup1->SetAvailableCaption("Available Markets");
  ShowPage(0);
}

int TfrmImportExport::Page() const { return nbWizard->currentIndex(); }

bool TfrmImportExport::Finishing() const {
  return Page() == nbWizard->count() - 1 || Page() == kCheckPage || Page() == kExportPage;
}

void TfrmImportExport::ShowPage(int Page) {
  nbWizard->setCurrentIndex(Page);
  UpdateButtons();
}

void TfrmImportExport::UpdateButtons() {
  const bool finishing = Finishing();
  btnNext->setText(finishing ? "Finish" : "&Next");
  btnNext->setEnabled(!Checking_ && !(Page() == kExportPage && edExportFile->text().isEmpty()));
  btnCancel->setEnabled(!finishing || !btnNext->isEnabled());
  btnPrevious->setEnabled(Page() > 0);
}

std::string TfrmImportExport::GetExportFileName() const {
  std::string name = edExportFile->text().toStdString();
  if (!name.empty() && std::filesystem::path(name).extension().empty()) name += Mode == 2 ? ".csv" : ".txt";
  return name;
}

void TfrmImportExport::StoreFolders() {
  const std::string program = MainProgramFolder().string();
  std::unique_ptr<TObjectFilerObject> settings = TFormSettings::GetSettings(kFormName, program);
  settings->WriteString("ImportDir", ImportFolder);
  settings->WriteString("ExportDir", ExportFolder);
  TFormSettings::SaveSettings(kFormName, *settings, program);
}

void TfrmImportExport::Next() {
  if (Finishing()) {
    StoreFolders();
    done(QDialog::Accepted);
    return;
  }
  switch (Page()) {
    case 0:
      Mode = rbImport->isChecked() ? 0 : rbExportSymbols->isChecked() ? 1 : 2;
      ShowPage(Mode == 0 ? kImportPage : kExportPage);
      return;
    case kImportPage: {
      std::error_code ec;
      const std::string file = edImportFile->text().toStdString();
      if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
        MessageDlg("Please specify a valid file to import", mtInformation, {mbOK});
        return;
      }
      ShowPage(kCheckPage);
      CheckImportFile();
      return;
    }
    default: return;
  }
}

void TfrmImportExport::Previous() {
  ShowPage(Page() == kExportPage ? 0 : std::max(0, Page() - 1));
}

void TfrmImportExport::CheckImportFile() {
  Checking_ = true;
  UpdateButtons();
  QApplication::processEvents();
  for (QListWidget* l : {lstImport, lstNotFound, lstDuplicates}) l->clear();
  for (QLabel* l : {lblImportCount, lblNotFoundCount, lblDuplicateCount}) l->setText("0");
  FoundSymbols.Clear();
  std::vector<std::string> lines;
  std::ifstream in(edImportFile->text().toStdString(), std::ios::binary);
  if (!in) {
    MessageDlg("Error loading file.", mtError, {mbOK});
    ShowPage(kImportPage);
  }
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  TClientExchangeList* exchanges = SymbolsDatabase ? SymbolsDatabase->GetExchanges() : nullptr;
  auto inMarket = [&](const TSymbolData& s, const std::string& market) {
    if (!exchanges) return false;
    for (int i = 0; i < exchanges->Count(); ++i) {
      const TClientExchange* e = exchanges->GetItem(i);
      if ((SameText(e->Code, s.Exchange) || SameText(e->MivoCode, s.Exchange)) &&
          TClientExchangeList::InMarket(*e, market))
        return true;
    }
    return false;
  };
  for (const std::string& line : lines) {
    TSymbolList matches;
    if (dmSymbolsCB) dmSymbolsCB->FindSymbolsByCode(matches, line, InstrumentKind(0));
    QListWidget* to = lstDuplicates;
    if (matches.Count() == 0) {
      to = lstNotFound;
    } else if (matches.Count() == 1) {
      FoundSymbols.Add(matches.GetItem(0)->Clone());
      to = lstImport;
    } else {
      for (const std::string& market : Markets) {
        for (int i = 0; i < matches.Count() && to == lstDuplicates; ++i)
          if (inMarket(*matches.GetItem(i), market)) {
            FoundSymbols.Add(matches.GetItem(i)->Clone());
            to = lstImport;
          }
        if (to == lstImport) break;
      }
    }
    to->addItem(QString::fromStdString(line));
    if (to == lstImport) lblImportCount->setText(QString::number(FoundSymbols.Count()));
    if (to == lstNotFound) lblNotFoundCount->setText(QString::number(lstNotFound->count()));
    if (to == lstDuplicates) lblDuplicateCount->setText(QString::number(lstDuplicates->count()));
  }
  Checking_ = false;
  UpdateButtons();
  btnCancel->setEnabled(false);
}

void TfrmImportExport::CancelClicked() {
  if (!btnCancel->isEnabled()) {
    StoreFolders();
    done(QDialog::Accepted);
    return;
  }
  if (MessageDlg("Are you sure you wish to cancel the Import/Export Maintenance Wizard?", mtConfirmation,
                 {mbYes, mbNo}) == mrYes)
    done(QDialog::Rejected);
}

void TfrmImportExport::reject() { CancelClicked(); }

void TfrmImportExport::closeEvent(QCloseEvent* Event) {
  Event->ignore();
  CancelClicked();
}

}  // namespace mivo
