#include "online/forms/AsciiExportSpecificationForms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Dialogs.h"
#include "online/forms/OnlineFormWidgets.h"
#include "base/Formatting.h"
#include "database/MainDatabaseUnit.h"
#include "online/AsciiSpecificationEditing.h"
#include "platform/qt/FileDialogs.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

using namespace onlineforms;

template <std::size_t N>
QComboBox* Combo(QWidget* parent, const char* name, const std::array<const char*, N>& items, bool editable = false) {
  auto* c = Named(new QComboBox(parent), name);
  for (const char* i : items) c->addItem(i);
  c->setEditable(editable);
  c->setCurrentIndex(0);
  return c;
}

struct TPageInfo {
  const char* Name;
  const char* Caption;
  int Help;
};
constexpr TPageInfo kPages[] = {{"tsIntroduction", "Step 1 - Introduction", 850},
                                {"tsSpecificationName", "Step 2 - Specification Name", 852},
                                {"tsOutputFile", "Step 3 - Output File Convention", 853},
                                {"tsFileFormat", "Step 4 - File Format", 854},
                                {"tsInstruments", "Step 5 - Instruments to Export", 855},
                                {"tsDataModification", "Step 6 - Data Modification", 856},
                                {"tsComplete", "Step 8 - Wizard Complete", 857}};
constexpr int kLastPage = 6;

constexpr const char* kModifyNames[] = {"Open", "High", "Low", "Close", "Volume", "OpenInterest"};
constexpr const char* kModifyCaptions[] = {"Open", "High", "Low", "Close", "Volume", "Open Interest"};

std::vector<std::string> ItemsOf(const QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(S(list->item(i)->text()));
  return out;
}

}  // namespace

std::function<TDateTime()>& TfrmAsciiExportSpecificationWizard::Clock() {
  static std::function<TDateTime()> clock = [] { return Today(); };
  return clock;
}

TfrmAsciiExportSpecificationWizard::TfrmAsciiExportSpecificationWizard(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmAsciiExportSpecificationWizard");
  setWindowTitle("Ascii Export Specification Wizard");
  setProperty("HelpContext", 850);
  auto* outer = new QVBoxLayout(this);
  lblStep = Named(new QLabel(this), "lblStep");
  QFont f = lblStep->font();
  f.setBold(true);
  lblStep->setFont(f);
  outer->addWidget(lblStep);
  pgcWizard = Named(new QStackedWidget(this), "pgcWizard");
  outer->addWidget(pgcWizard, 1);
  BuildPages();
  auto* row = new QHBoxLayout;
  btnCancel = Button(this, "btnCancel", "Cancel");
  btnPrevious = Button(this, "btnPrevious", "&Previous");
  btnNext = Button(this, "btnNext", "&Next");
  btnHelp = Button(this, "btnHelp", "&Help");
  btnNext->setDefault(true);
  row->addWidget(btnCancel);
  row->addStretch();
  row->addWidget(btnPrevious);
  row->addWidget(btnNext);
  row->addWidget(btnHelp);
  outer->addLayout(row);
  resize(620, 440);

  // A new specification.
  SetFieldLists(DefaultExportFields());
  if (MainDatabase) {
    try {
      if (TInstDataList* list = MainDatabase->InstDataList())
        for (int i = 0; i < list->Count(); ++i) {
          auto* it = new QListWidgetItem(Q(list->GetInstData(i)->Instrument), chklstInstruments);
          it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
          it->setCheckState(Qt::Checked);
        }
    } catch (...) {
    }
  }
  optFormattedDataFile->setChecked(true);
  optOverwriteExistingFile->setChecked(true);
  optDataModificationNone->setChecked(true);
  NamingChosen();
  ModificationChosen();
  UpdateExample();
  ShowPage(0);

  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnPrevious, &QPushButton::clicked, this, [this] {
    if (PageIndex() > 0) ShowPage(PageIndex() - 1);
  });
  connect(btnNext, &QPushButton::clicked, this, [this] {
    if (PageIndex() < kLastPage) return ShowPage(PageIndex() + 1);
    if (Save()) accept();
  });
}

void TfrmAsciiExportSpecificationWizard::BuildPages() {
  auto page = [this](int i) {
    auto* p = Named(new QWidget(pgcWizard), kPages[i].Name);
    pgcWizard->addWidget(p);
    return p;
  };
  auto text = [](QWidget* p, const char* t) {
    auto* l = new QVBoxLayout(p);
    auto* label = new QLabel(t, p);
    label->setWordWrap(true);
    l->addWidget(label);
    l->addStretch();
  };
  text(page(0),
       "This wizard will take you through the steps needed to setup an output format that can be used by a 3rd Party "
       "application.");
  {
    QWidget* p = page(1);
    auto* g = new QGridLayout(p);
    edtSpecificationName = Named(new QLineEdit(p), "edtSpecificationName");
    deOutputLocation = Named(new QLineEdit(p), "deOutputLocation");
    btnBrowseOutputLocation = Button(p, "btnBrowseOutputLocation", "...");
    g->addWidget(new QLabel("Specification Name:", p), 0, 0);
    g->addWidget(edtSpecificationName, 0, 1, 1, 2);
    g->addWidget(new QLabel("Output Location:", p), 1, 0);
    g->addWidget(deOutputLocation, 1, 1);
    g->addWidget(btnBrowseOutputLocation, 1, 2);
    g->setRowStretch(2, 1);
    connect(btnBrowseOutputLocation, &QPushButton::clicked, this, [this] {
      std::string folder = S(deOutputLocation->text());
      if (platform::SelectDirectory("Select Ascii Output Location", "", folder)) deOutputLocation->setText(Q(folder));
    });
  }
  {
    QWidget* p = page(2);
    auto* g = new QGridLayout(p);
    optFormattedDataFile =
        Named(new QRadioButton("Format Data File using the Current Data Date", p), "optFormattedDataFile");
    edtFilePrefix = Named(new QLineEdit(p), "edtFilePrefix");
    cboFileDateFormat = Combo(p, "cboFileDateFormat", kAsciiDateFormats);
    cboFileExtension = Combo(p, "cboFileExtension", kAsciiFileExtensions, true);
    lblFileExample = Named(new QLabel(p), "lblFileExample");
    optDataFileSame = Named(new QRadioButton("Use the Same file for each Output", p), "optDataFileSame");
    edtOutputFilename = Named(new QLineEdit(p), "edtOutputFilename");
    optAppendToExistingFile = Named(new QRadioButton("Append to Existing File", p), "optAppendToExistingFile");
    optOverwriteExistingFile = Named(new QRadioButton("Overwrite Existing File", p), "optOverwriteExistingFile");
    auto* naming = new QButtonGroup(p);
    naming->addButton(optFormattedDataFile);
    naming->addButton(optDataFileSame);
    auto* existing = new QButtonGroup(p);
    existing->addButton(optAppendToExistingFile);
    existing->addButton(optOverwriteExistingFile);
    auto* lp = new QLabel("Prefix:", p);
    auto* ld = new QLabel("Date Format:", p);
    auto* le = new QLabel("Extension:", p);
    auto* lx = new QLabel("eg. :", p);
    auto* lf = new QLabel("Filename:", p);
    g->addWidget(optFormattedDataFile, 0, 0, 1, 4);
    g->addWidget(lp, 1, 1);
    g->addWidget(edtFilePrefix, 1, 2);
    g->addWidget(ld, 2, 1);
    g->addWidget(cboFileDateFormat, 2, 2);
    g->addWidget(le, 3, 1);
    g->addWidget(cboFileExtension, 3, 2);
    g->addWidget(lx, 4, 1);
    g->addWidget(lblFileExample, 4, 2);
    g->addWidget(optDataFileSame, 5, 0, 1, 4);
    g->addWidget(lf, 6, 1);
    g->addWidget(edtOutputFilename, 6, 2);
    g->addWidget(optAppendToExistingFile, 7, 2);
    g->addWidget(optOverwriteExistingFile, 8, 2);
    g->setColumnMinimumWidth(0, 16);
    g->setColumnStretch(2, 1);
    g->setRowStretch(9, 1);
    formattedControls_ = {lp, edtFilePrefix, ld, cboFileDateFormat, le, cboFileExtension, lx, lblFileExample};
    sameControls_ = {lf, edtOutputFilename, optAppendToExistingFile, optOverwriteExistingFile};
    connect(optFormattedDataFile, &QRadioButton::toggled, this, [this] { NamingChosen(); });
    connect(edtFilePrefix, &QLineEdit::textChanged, this, [this] { UpdateExample(); });
    connect(cboFileDateFormat, &QComboBox::currentIndexChanged, this, [this] { UpdateExample(); });
    connect(cboFileExtension, &QComboBox::currentTextChanged, this, [this] { UpdateExample(); });
  }
  {
    QWidget* p = page(3);
    auto* g = new QGridLayout(p);
    lstAvailableFields = Named(new QListWidget(p), "lstAvailableFields");
    lstFieldsToExport = Named(new QListWidget(p), "lstFieldsToExport");
    lstAvailableFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFieldsToExport->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btnAddField = Button(p, "btnAddField", ">");
    btnAddAllFields = Button(p, "btnAddAllFields", ">>");
    btnRemoveField = Button(p, "btnRemoveField", "<");
    btnRemoveAllFields = Button(p, "btnRemoveAllFields", "<<");
    btnMoveUp = Button(p, "btnMoveUp", "Move Up");
    btnMoveDown = Button(p, "btnMoveDown", "Move Down");
    auto* mid = new QVBoxLayout;
    mid->addStretch();
    for (QPushButton* b : {btnAddField, btnAddAllFields, btnRemoveField, btnRemoveAllFields}) mid->addWidget(b);
    mid->addStretch();
    auto* right = new QVBoxLayout;
    right->addStretch();
    right->addWidget(btnMoveUp);
    right->addWidget(btnMoveDown);
    right->addStretch();
    g->addWidget(new QLabel("Available Fields:", p), 0, 0);
    g->addWidget(new QLabel("Fields to Export:", p), 0, 2);
    g->addWidget(lstAvailableFields, 1, 0);
    g->addLayout(mid, 1, 1);
    g->addWidget(lstFieldsToExport, 1, 2);
    g->addLayout(right, 1, 3);
    cboDateFormat = Combo(p, "cboDateFormat", kAsciiDateFormats);
    cboFieldDelimiter = Combo(p, "cboFieldDelimiter", kAsciiFieldDelimiters);
    cboTextDelimiter = Combo(p, "cboTextDelimiter", kAsciiTextDelimiters);
    chkHeadingsOnFirstLine = Named(new QCheckBox("Headings on First Line", p), "chkHeadingsOnFirstLine");
    chkHeadingsOnFirstLine->setChecked(true);
    auto* form = new QGridLayout;
    form->addWidget(new QLabel("Date Format:", p), 0, 0);
    form->addWidget(cboDateFormat, 0, 1);
    form->addWidget(new QLabel("Field Delimiter:", p), 1, 0);
    form->addWidget(cboFieldDelimiter, 1, 1);
    form->addWidget(new QLabel("Text Delimiter:", p), 2, 0);
    form->addWidget(cboTextDelimiter, 2, 1);
    form->addWidget(chkHeadingsOnFirstLine, 3, 1);
    g->addLayout(form, 2, 0, 1, 4);
    connect(btnAddField, &QPushButton::clicked, this, [this] { MoveFields(lstAvailableFields, lstFieldsToExport, false); });
    connect(btnAddAllFields, &QPushButton::clicked, this,
            [this] { MoveFields(lstAvailableFields, lstFieldsToExport, true); });
    connect(btnRemoveField, &QPushButton::clicked, this,
            [this] { MoveFields(lstFieldsToExport, lstAvailableFields, false); });
    connect(btnRemoveAllFields, &QPushButton::clicked, this,
            [this] { MoveFields(lstFieldsToExport, lstAvailableFields, true); });
    connect(lstAvailableFields, &QListWidget::itemDoubleClicked, this,
            [this] { MoveFields(lstAvailableFields, lstFieldsToExport, false); });
    connect(lstFieldsToExport, &QListWidget::itemDoubleClicked, this,
            [this] { MoveFields(lstFieldsToExport, lstAvailableFields, false); });
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(lstFieldsToExport, &QListWidget::itemSelectionChanged, this, [this] { UpdateMoveButtons(); });
  }
  {
    QWidget* p = page(4);
    auto* l = new QVBoxLayout(p);
    chklstInstruments = Named(new QListWidget(p), "chklstInstruments");
    l->addWidget(new QLabel("Export the Following Instruments:", p));
    l->addWidget(chklstInstruments);
  }
  {
    QWidget* p = page(5);
    auto* g = new QGridLayout(p);
    optDataModificationNone = Named(new QRadioButton("No Data Modification", p), "optDataModificationNone");
    optDataModificationSpecify =
        Named(new QRadioButton("Modify all data using the following:", p), "optDataModificationSpecify");
    g->addWidget(optDataModificationNone, 0, 0, 1, 4);
    g->addWidget(optDataModificationSpecify, 1, 0, 1, 4);
    auto* lblPriceField = Named(new QLabel("Price Field", p), "lblPriceField");
    auto* lblOperator = Named(new QLabel("Operator", p), "lblOperator");
    auto* lblValue = Named(new QLabel("Value", p), "lblValue");
    g->addWidget(lblPriceField, 2, 1);
    g->addWidget(lblOperator, 2, 2);
    g->addWidget(lblValue, 2, 3);
    modifyControls_ = {lblPriceField, lblOperator, lblValue};
    for (int i = 0; i < 6; ++i) {
      chkModify[i] = Named(new QCheckBox(kModifyCaptions[i], p), QString("chk%1").arg(kModifyNames[i]));
      cboOperator[i] = Combo(p, "", kAsciiOperators);
      cboOperator[i]->setObjectName(QString("cbo%1Operator").arg(kModifyNames[i]));
      edtValue[i] = Named(new QLineEdit("0", p), QString("edt%1Value").arg(kModifyNames[i]));
      g->addWidget(chkModify[i], 3 + i, 1);
      g->addWidget(cboOperator[i], 3 + i, 2);
      g->addWidget(edtValue[i], 3 + i, 3);
      modifyControls_.insert(modifyControls_.end(), {chkModify[i], cboOperator[i], edtValue[i]});
    }
    g->setColumnMinimumWidth(0, 16);
    g->setRowStretch(9, 1);
    connect(optDataModificationSpecify, &QRadioButton::toggled, this, [this] { ModificationChosen(); });
    connect(cboOperator[amOpen], &QComboBox::activated, this, [this] { OpenOperatorClicked(); });
  }
  text(page(6), "The Ascii Export Specification Wizard is now complete.");
}

int TfrmAsciiExportSpecificationWizard::PageIndex() const { return pgcWizard->currentIndex(); }

void TfrmAsciiExportSpecificationWizard::ShowPage(int Page) {
  pgcWizard->setCurrentIndex(Page);
  lblStep->setText(kPages[Page].Caption);
  btnPrevious->setEnabled(Page > 0);
  btnNext->setText(Page == kLastPage ? "&Finish" : "&Next");
  setProperty("HelpContext", kPages[Page].Help);
  if (Page == 3) UpdateMoveButtons();
}

void TfrmAsciiExportSpecificationWizard::UpdateExample() {
  lblFileExample->setText(Q(FileNameExample(S(edtFilePrefix->text()), S(cboFileDateFormat->currentText()),
                                            S(cboFileExtension->currentText()), Clock()())));
}

void TfrmAsciiExportSpecificationWizard::NamingChosen() {
  const bool formatted = optFormattedDataFile->isChecked();
  for (QWidget* w : formattedControls_) w->setEnabled(formatted);
  for (QWidget* w : sameControls_) w->setEnabled(!formatted);
}

void TfrmAsciiExportSpecificationWizard::ModificationChosen() {
  for (QWidget* w : modifyControls_) w->setEnabled(optDataModificationSpecify->isChecked());
}

void TfrmAsciiExportSpecificationWizard::OpenOperatorClicked() {
  if (MessageDlg("Do you wish to use this Operator for High, Low and Close?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  for (int i : {amHigh, amLow, amClose}) cboOperator[i]->setCurrentIndex(cboOperator[amOpen]->currentIndex());
}

void TfrmAsciiExportSpecificationWizard::SetFieldLists(const std::vector<std::string>& Exported) {
  lstFieldsToExport->clear();
  lstAvailableFields->clear();
  for (const std::string& f : Exported) lstFieldsToExport->addItem(Q(f));
  for (const std::string& f : AvailableFieldsFor(Exported)) lstAvailableFields->addItem(Q(f));
  UpdateMoveButtons();
}

void TfrmAsciiExportSpecificationWizard::MoveFields(QListWidget* From, QListWidget* To, bool All) {
  std::vector<QListWidgetItem*> moving;
  for (int i = From->count() - 1; i >= 0; --i)
    if (All || From->item(i)->isSelected()) moving.push_back(From->item(i));
  // From the last to the first, each to the end of the other list.
  for (QListWidgetItem* it : moving) To->addItem(From->takeItem(From->row(it)));
  UpdateMoveButtons();
}

void TfrmAsciiExportSpecificationWizard::MoveSelected(int Delta) {
  const int row = lstFieldsToExport->currentRow();
  const int to = row + Delta;
  if (row < 0 || to < 0 || to >= lstFieldsToExport->count()) return;
  QListWidgetItem* it = lstFieldsToExport->takeItem(row);
  lstFieldsToExport->insertItem(to, it);
  lstFieldsToExport->clearSelection();
  lstFieldsToExport->setCurrentRow(to);
  UpdateMoveButtons();
}

void TfrmAsciiExportSpecificationWizard::UpdateMoveButtons() {
  const int n = lstFieldsToExport->count();
  const int row = lstFieldsToExport->selectedItems().isEmpty() ? -1 : lstFieldsToExport->currentRow();
  btnMoveUp->setEnabled(n > 1 && row > 0);
  btnMoveDown->setEnabled(n > 1 && row >= 0 && row < n - 1);
}

void TfrmAsciiExportSpecificationWizard::LoadSpecification(const TAsciiSpecification& Specification) {
  spec_ = Specification;
  edtSpecificationName->setText(Q(spec_.Name));
  edtSpecificationName->setEnabled(false);  // a name cannot change
  deOutputLocation->setText(Q(spec_.OutputLocation));
  if (spec_.FileNaming == 1) {
    optDataFileSame->setChecked(true);
    edtOutputFilename->setText(Q(spec_.OutputFilename));
    (spec_.OverwriteExistingFile ? optOverwriteExistingFile : optAppendToExistingFile)->setChecked(true);
  } else {
    optFormattedDataFile->setChecked(true);
    edtFilePrefix->setText(Q(spec_.FilePrefix));
    cboFileDateFormat->setCurrentIndex(DateFormatItem(spec_.FileDateFormat));
    cboFileExtension->setCurrentText(Q(spec_.FileExtension));
    UpdateExample();
  }
  NamingChosen();
  SetFieldLists(SplitCommaText(spec_.Fields));
  cboFieldDelimiter->setCurrentIndex(FieldDelimiterItem(spec_.FieldDelimiter));
  cboTextDelimiter->setCurrentIndex(TextDelimiterItem(spec_.TextDelimiter));
  cboDateFormat->setCurrentIndex(DateFormatItem(spec_.DateFormat));
  chkHeadingsOnFirstLine->setChecked(spec_.HeadingsOnFirstLine);
  const std::vector<std::string> instruments = SplitCommaText(spec_.Instruments);
  for (int i = 0; i < chklstInstruments->count(); ++i) {
    QListWidgetItem* it = chklstInstruments->item(i);
    const bool listed = std::find(instruments.begin(), instruments.end(), S(it->text())) != instruments.end();
    it->setCheckState(listed ? Qt::Checked : Qt::Unchecked);
  }
  if (spec_.ModifyData) {
    optDataModificationSpecify->setChecked(true);
    for (int i = 0; i < 6; ++i) {
      const TAsciiModification& m = spec_.Modifications[static_cast<std::size_t>(i)];
      chkModify[i]->setChecked(m.Enabled);
      cboOperator[i]->setCurrentIndex(static_cast<int>(m.Operator) - moAdd);
      edtValue[i]->setText(Q(FloatToStr(m.Value)));
    }
  }
  ModificationChosen();
}

bool TfrmAsciiExportSpecificationWizard::Save() {
  TAsciiSpecification s = spec_;
  s.Name = S(edtSpecificationName->text());
  s.OutputLocation = S(deOutputLocation->text());
  if (optFormattedDataFile->isChecked()) {
    s.FileNaming = 0;
    s.FilePrefix = S(edtFilePrefix->text());
    s.FileDateFormat = S(cboFileDateFormat->currentText());
    s.FileExtension = S(cboFileExtension->currentText());
  } else {
    s.FileNaming = 1;
    s.OutputFilename = S(edtOutputFilename->text());
    s.OverwriteExistingFile = optOverwriteExistingFile->isChecked();
  }
  s.Fields = JoinCommaText(ItemsOf(lstFieldsToExport));
  s.FieldDelimiter = FieldDelimiterOfItem(cboFieldDelimiter->currentIndex());
  s.TextDelimiter = TextDelimiterOfItem(cboTextDelimiter->currentIndex());
  s.DateFormat = S(cboDateFormat->currentText());
  s.HeadingsOnFirstLine = chkHeadingsOnFirstLine->isChecked();
  std::vector<std::string> ticked;
  for (int i = 0; i < chklstInstruments->count(); ++i)
    if (chklstInstruments->item(i)->checkState() == Qt::Checked) ticked.push_back(S(chklstInstruments->item(i)->text()));
  s.Instruments = JoinCommaText(ticked);
  s.ModifyData = optDataModificationSpecify->isChecked();
  if (s.ModifyData) {
    for (int i = 0; i < 6; ++i) {
      TAsciiModification& m = s.Modifications[static_cast<std::size_t>(i)];
      m.Enabled = chkModify[i]->isChecked();
      if (!m.Enabled) continue;
      m.Operator = static_cast<TModifyOperator>(moAdd + std::max(0, cboOperator[i]->currentIndex()));
      const std::string text = S(edtValue[i]->text());
      double v = 0;
      if (!TryStrToFloat(text, v)) {
        MessageDlg("'" + text + "' is not a valid floating point value", mtError, {mbOK});
        return false;
      }
      m.Value = v;
    }
  }
  spec_ = s;
  return true;
}

// --- List window ------------------------------------------------------------------------------

TfrmAsciiExportSpecifications::TfrmAsciiExportSpecifications(QWidget* Parent, const std::filesystem::path& Folder)
    : QDialog(Parent) {
  setObjectName("frmAsciiExportSpecifications");
  setWindowTitle("Ascii Export Specifications");
  setProperty("HelpContext", 840);
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  lstSpecifications = Named(new QListWidget(this), "lstSpecifications");
  left->addWidget(new QLabel("Available Specifications:", this));
  left->addWidget(lstSpecifications);
  auto* row = new QHBoxLayout;
  btnAdd = Button(this, "btnAdd", "&Add");
  btnEdit = Button(this, "btnEdit", "&Edit");
  btnDelete = Button(this, "btnDelete", "&Delete");
  row->addWidget(btnAdd);
  row->addWidget(btnEdit);
  row->addWidget(btnDelete);
  left->addLayout(row);
  outer->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  btnOK = Named(new QPushButton("OK", this), "btnOK");
  btnCancel = Button(this, "btnCancel", "Cancel");
  btnSelect = Button(this, "btnSelect", "&Select");
  btnHelp = Button(this, "btnHelp", "&Help");
  for (QPushButton* b : {btnOK, btnCancel, btnSelect, btnHelp}) right->addWidget(b);
  right->addStretch();
  outer->addLayout(right);
  resize(420, 300);

  std::filesystem::path folder = Folder;
  if (folder.empty()) folder = KelvarnSettings()->ProgramFolder();
  file_ = folder / kExportSpecificationsFile;
  LoadSpecifications(specifications_, file_);
  for (const TAsciiSpecification& s : specifications_) lstSpecifications->addItem(Q(s.Name));
  if (lstSpecifications->count() > 0) lstSpecifications->setCurrentRow(0);

  connect(btnAdd, &QPushButton::clicked, this, &TfrmAsciiExportSpecifications::AddClicked);
  connect(btnEdit, &QPushButton::clicked, this, &TfrmAsciiExportSpecifications::EditClicked);
  connect(lstSpecifications, &QListWidget::itemDoubleClicked, this, &TfrmAsciiExportSpecifications::EditClicked);
  connect(btnDelete, &QPushButton::clicked, this, &TfrmAsciiExportSpecifications::DeleteClicked);
  connect(btnOK, &QPushButton::clicked, this, &TfrmAsciiExportSpecifications::OkClicked);
  connect(btnSelect, &QPushButton::clicked, this, &TfrmAsciiExportSpecifications::SelectClicked);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAsciiExportSpecifications::AddClicked() {
  TfrmAsciiExportSpecificationWizard wizard(this);
  if (wizard.exec() != QDialog::Accepted) return;
  specifications_.push_back(wizard.Specification());
  lstSpecifications->addItem(Q(wizard.Specification().Name));
}

void TfrmAsciiExportSpecifications::EditClicked() {
  const int row = lstSpecifications->currentRow();
  if (row < 0 || lstSpecifications->selectedItems().isEmpty()) {
    MessageDlg("Please select a Specification from the list to edit.", mtInformation, {mbOK});
    return;
  }
  TfrmAsciiExportSpecificationWizard wizard(this);
  wizard.LoadSpecification(specifications_[static_cast<std::size_t>(row)]);
  if (wizard.exec() != QDialog::Accepted) return;
  specifications_[static_cast<std::size_t>(row)] = wizard.Specification();
  lstSpecifications->item(row)->setText(Q(wizard.Specification().Name));
}

void TfrmAsciiExportSpecifications::DeleteClicked() {
  const int row = lstSpecifications->currentRow();
  if (row < 0 || lstSpecifications->selectedItems().isEmpty()) {
    MessageDlg("Please select a Specification from the list to delete.", mtInformation, {mbOK});
    return;
  }
  specifications_.erase(specifications_.begin() + row);
  delete lstSpecifications->takeItem(row);
}

bool TfrmAsciiExportSpecifications::SaveAll() {
  if (SaveSpecifications(specifications_, file_)) return true;
  // The old file stays; say so rather than close as if it was saved.
  MessageDlg("The specifications could not be saved to " + file_.string() + ".", mtError, {mbOK});
  return false;
}

void TfrmAsciiExportSpecifications::OkClicked() {
  if (!SaveAll()) return;
  done(mrYes);
}

void TfrmAsciiExportSpecifications::SelectClicked() {
  const int row = lstSpecifications->currentRow();
  if (row < 0 || lstSpecifications->selectedItems().isEmpty()) {
    MessageDlg("Please select a Specification from the list to use.", mtInformation, {mbOK});
    return;
  }
  if (!SaveAll()) return;
  selectedName_ = specifications_[static_cast<std::size_t>(row)].Name;
  accept();
}

}  // namespace mivo
