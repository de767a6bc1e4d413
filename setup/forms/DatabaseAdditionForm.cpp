#include "setup/forms/DatabaseAdditionForm.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <typeinfo>

#include "base/Dialogs.h"
#include "core/DataFormatLoader.h"
#include "core/VKTDataClasses.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {
std::function<TDataFormatChoices()>& ChoiceSource() {
  static std::function<TDataFormatChoices()> source;
  return source;
}
std::function<bool(const std::string&)>& DiscTest() {
  static std::function<bool(const std::string&)> test;
  return test;
}
bool SameClass(const TVKTExtendedSettings* A, const TVKTExtendedSettings* B) {
  return A && B && typeid(*A) == typeid(*B);
}
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TDataFormatChoices LoadedDataFormatChoices() {
  if (ChoiceSource()) return ChoiceSource()();
  TDataFormatChoices out;
  if (const TDataFormatList* list = DataFormatList())
    for (int i = 0; i < list->Count(); ++i) out.emplace_back(list->Names(i), list->Objects(i));
  return out;
}

std::function<TDataFormatChoices()> SetDataFormatChoices(std::function<TDataFormatChoices()> Source) {
  std::swap(ChoiceSource(), Source);
  return Source;
}

std::function<bool(const std::string&)> SetOpticalDiscTest(std::function<bool(const std::string&)> Test) {
  std::swap(DiscTest(), Test);
  return Test;
}

bool IsOnOpticalDisc(const std::string& Folder) {
  if (DiscTest()) return DiscTest()(Folder);
  // The nearest existing folder tells the file system a new folder would be on.
  QFileInfo info(Q(Folder));
  QString path = info.absoluteFilePath();
  while (!path.isEmpty() && !QFileInfo::exists(path)) {
    const QString up = QFileInfo(path).absolutePath();
    if (up == path) break;
    path = up;
  }
  QStorageInfo storage(path);
  if (!storage.isValid()) return false;
  const QByteArray type = storage.fileSystemType().toLower();
  return type == "iso9660" || type == "udf";
}

TfrmAddNewDatabase::TfrmAddNewDatabase(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmAddNewDatabase");
  setWindowTitle("Add a New Database");
  auto* outer = new QVBoxLayout(this);
  auto* group = new QGroupBox(" Database Settings ", this);
  group->setObjectName("gbDatabase");
  auto* grid = new QGridLayout(group);
  cmbFormat = new QComboBox(group);
  cmbFormat->setObjectName("cmbFormat");
  auto* lblFormat = new QLabel("&Format", group);
  lblFormat->setBuddy(cmbFormat);
  edtLocation = new QLineEdit(group);
  edtLocation->setObjectName("edtLocation");
  auto* lblLocation = new QLabel("&Location", group);
  lblLocation->setBuddy(edtLocation);
  btnLocation = new QPushButton("...", group);
  btnLocation->setObjectName("btnLocation");
  btnLocation->setFixedWidth(28);
  clbInclude = new QListWidget(group);
  clbInclude->setObjectName("clbInclude");
  auto* lblInclude = new QLabel("&Include Data of Type", group);
  lblInclude->setBuddy(clbInclude);
  btnSettings = new QPushButton("&Settings", group);
  btnSettings->setObjectName("btnSettings");
  grid->addWidget(lblFormat, 0, 0);
  grid->addWidget(cmbFormat, 0, 1, 1, 2);
  grid->addWidget(btnSettings, 0, 3);
  grid->addWidget(lblLocation, 1, 0);
  grid->addWidget(edtLocation, 1, 1, 1, 2);
  grid->addWidget(btnLocation, 1, 3);
  grid->addWidget(lblInclude, 2, 0, Qt::AlignTop);
  grid->addWidget(clbInclude, 2, 1, 1, 3);
  outer->addWidget(group);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  outer->addLayout(buttons);
  resize(480, 300);

  // 1. The formats in the order of the list.
  formats_ = LoadedDataFormatChoices();
  for (const auto& f : formats_) cmbFormat->addItem(Q(f.first));
  cmbFormat->setCurrentIndex(-1);
  // 3. The instrument kinds, sorted, with the kinds of the default data.
  std::vector<std::string> kinds{"Stock", "Index", "Forex", "Future"};
  std::string item;
  for (char c : KelvarnSettings()->GetPackTypes() + ",") {
    if (c != ',') {
      item += c;
      continue;
    }
    if (!item.empty() && std::find(kinds.begin(), kinds.end(), item) == kinds.end()) kinds.push_back(item);
    item.clear();
  }
  std::sort(kinds.begin(), kinds.end());
  for (const std::string& k : kinds) {
    auto* it = new QListWidgetItem(Q(k), clbInclude);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
  }
  btnSettings->setEnabled(false);
  // 4. A single format is chosen at once.
  if (formats_.size() == 1) {
    cmbFormat->setCurrentIndex(0);
    FormatChosen();
  }
  connect(cmbFormat, QOverload<int>::of(&QComboBox::activated), this, [this](int) { FormatChosen(); });
  connect(btnSettings, &QPushButton::clicked, this, &TfrmAddNewDatabase::SettingsClicked);
  connect(btnOK, &QPushButton::clicked, this, &TfrmAddNewDatabase::OkClicked);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnLocation, &QPushButton::clicked, this, &TfrmAddNewDatabase::BrowseClicked);
  connect(btnHelp, &QPushButton::clicked, this, [this] {
    if (OnHelp) OnHelp(HelpContext);
  });
}

TfrmAddNewDatabase::~TfrmAddNewDatabase() = default;

TVKTDataFormat* TfrmAddNewDatabase::ChosenFormat() const {
  const int i = cmbFormat->currentIndex();
  return i < 0 || i >= static_cast<int>(formats_.size()) ? nullptr : formats_[static_cast<std::size_t>(i)].second;
}

void TfrmAddNewDatabase::SetCaption(const std::string& Caption) { setWindowTitle(Q(Caption)); }

void TfrmAddNewDatabase::SetFormat(const std::string& Name) {
  DatabaseFormat = Name;
  cmbFormat->setCurrentIndex(cmbFormat->findText(Q(Name), Qt::MatchExactly | Qt::MatchCaseSensitive));
  FormatChosen();
}

void TfrmAddNewDatabase::SetLocation(const std::string& Location) {
  DatabaseLocation = Location;
  edtLocation->setText(Q(Location));
}

void TfrmAddNewDatabase::SetFormatSettings(TVKTExtendedSettings* Settings) {
  existing_ = Settings;
  FormatChosen();
}

void TfrmAddNewDatabase::SetInclude(const std::string& Text) {
  IncludeText = Text;
  for (int i = 0; i < clbInclude->count(); ++i) {
    QListWidgetItem* it = clbInclude->item(i);
    it->setCheckState(Text.find(it->text().toStdString()) != std::string::npos ? Qt::Checked : Qt::Unchecked);
  }
}

void TfrmAddNewDatabase::FormatChosen() {
  TVKTDataFormat* format = ChosenFormat();
  working_.reset();
  if (!format) {
    btnSettings->setEnabled(false);
    return;
  }
  const bool has = format->HasExtendedSettings();
  btnSettings->setEnabled(has);
  if (!has) return;
  working_ = format->CreateExtendedSettings();
  if (working_ && SameClass(working_.get(), existing_)) working_->Assign(*existing_);
}

void TfrmAddNewDatabase::SettingsClicked() {
  TVKTDataFormat* format = ChosenFormat();
  if (!format) return;
  if (!working_) {
    working_ = format->CreateExtendedSettings();
    if (working_ && SameClass(working_.get(), existing_)) working_->Assign(*existing_);
  }
  format->EditExtendedSettings(working_.get());
}

void TfrmAddNewDatabase::OkClicked() {
  const std::string format = cmbFormat->currentIndex() < 0 ? std::string() : cmbFormat->currentText().toStdString();
  const std::string location = edtLocation->text().toStdString();
  if (format.empty()) {
    MessageDlg("Please select a Format for this Database.", mtInformation, {mbOK});
    return;
  }
  if (location.empty()) {
    MessageDlg("Please enter a Location for this Database.", mtInformation, {mbOK});
    return;
  }
  if (IsFirstDatabase && format.substr(0, 4) != "MIVO") {
    MessageDlg("The First Database in the Database Listing must be in MIVO Format.", mtInformation, {mbOK});
    return;
  }
  if (IsOnOpticalDisc(location)) {
    MessageDlg("You cannot use a Database that exists on a CD.", mtInformation, {mbOK});
    return;
  }
  DatabaseFormat = format;
  DatabaseLocation = location;
  IncludeText.clear();
  for (int i = 0; i < clbInclude->count(); ++i)
    if (clbInclude->item(i)->checkState() == Qt::Checked) IncludeText += clbInclude->item(i)->text().toStdString() + ",";
  // 6. Settle the settings object.
  ReplaceSettings = false;
  NewSettings.reset();
  if (existing_ && working_) {
    if (SameClass(existing_, working_.get())) {
      existing_->Assign(*working_);
      working_.reset();
    } else {
      ReplaceSettings = true;
      NewSettings = std::move(working_);
    }
  } else if (!existing_) {
    ReplaceSettings = true;
    NewSettings = std::move(working_);
  }
  accept();
}

void TfrmAddNewDatabase::BrowseClicked() {
  const QString folder = QFileDialog::getExistingDirectory(this, "Database Location", edtLocation->text());
  if (!folder.isEmpty()) edtLocation->setText(QDir::toNativeSeparators(folder));
}

}  // namespace mivo
