#include "chartwindows/forms/ChartChoiceDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "chart/ChartRegistries.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "base/Dialogs.h"
#include "core/ExtRegistry.h"
#include "chartwindows/forms/ChartTemplateInfo.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"

namespace mivo {

namespace {
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string ReadChartsSetting(const char* Name, const std::string& Default) {
  TExtRegistry r(ChartRegistryHive());
  if (!r.OpenKeyReadOnly("\\" + ChartsKey())) return Default;
  return r.ReadStringDef(Name, Default);
}
std::int32_t ReadChartsInteger(const char* Name, std::int32_t Default) {
  TExtRegistry r(ChartRegistryHive());
  if (!r.OpenKeyReadOnly("\\" + ChartsKey())) return Default;
  return r.ReadIntegerDef(Name, Default);
}
TDataCompression DefaultPeriods() {
  TDataCompression c = dcDaily;
  TryDataCompressionFromName(ReadChartsSetting("DefaultChartPeriods", "dcDaily"), c);
  return c;
}

std::string& TemplateFolderRef() {
  static std::string folder;
  return folder;
}
}  // namespace

std::vector<TPeriodEntry> PeriodList(bool Intraday, bool Daily) {
  std::vector<TPeriodEntry> v;
  auto add = [&](const std::string& prefix, TDataCompression c) {
    v.push_back({prefix + CompressionNames[c], c});
  };
  if (Intraday) {
    add("", dcTick);
    for (int n : {1, 5, 10, 15, 30}) add(std::to_string(n) + " ", dcMinute);
    for (int n : {1, 2, 4, 8}) add(std::to_string(n) + " ", dcHourly);
  }
  if (Daily)
    for (TDataCompression c : {dcDaily, dcWeekly, dcMonthly, dcQuarterly, dcYearly}) add("", c);
  return v;
}

int PeriodCountOfText(const std::string& Caption) {
  std::string s;
  for (char c : Caption)
    if (c != '&') s += c;
  auto blank = s.find(' ');
  if (blank == std::string::npos || blank == 0) return 1;
  std::string digits = s.substr(0, blank);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return 1;
  try {
    return std::stoi(digits);
  } catch (...) {
    return 1;
  }
}

// ---------------------------------------------------------------------------

TfrmSimpleSplitScreenSelection::TfrmSimpleSplitScreenSelection(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmSimpleSplitScreenSelection");
  setWindowTitle("Select Split Screen Layout");
  resize(541, 172);
  auto* v = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  // On screen the boxes run 4, 1, 2, 3 from the left.
  const char* names[4] = {"cxchkLayout1", "cxchkLayout2", "cxchkLayout3", "cxchkLayout4"};
  const char* captions[4] = {"Four panels", "Two rows", "Two columns", "Six panels"};
  for (int i = 0; i < 4; ++i) {
    Boxes_[i] = new QCheckBox(captions[i], this);
    Boxes_[i]->setObjectName(names[i]);
    connect(Boxes_[i], &QCheckBox::clicked, this, [this, i] { BoxClicked(Boxes_[i]); });
  }
  for (int i : {3, 0, 1, 2}) row->addWidget(Boxes_[i]);
  Boxes_[3]->setChecked(true);
  v->addLayout(row);
  const TOkCancelHelp buttons = OkCancelHelpRow(this, true);
  QPushButton* ok = buttons.Ok;
  QPushButton* cancel = buttons.Cancel;
  ok->setDefault(true);
  v->addLayout(buttons.Row);
  connect(ok, &QPushButton::clicked, this, &TfrmSimpleSplitScreenSelection::OK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSimpleSplitScreenSelection::BoxClicked(QCheckBox* Box) {
  if (InClick_) return;
  InClick_ = true;
  for (QCheckBox* b : Boxes_) b->setChecked(b == Box);
  InClick_ = false;
}

void TfrmSimpleSplitScreenSelection::OK() {
  for (int i = 0; i < 4; ++i)
    if (Boxes_[i]->isChecked()) {
      SelectedLayout = i;
      break;
    }
  accept();
}

// ---------------------------------------------------------------------------

TfrmAddSecurityChartOption::TfrmAddSecurityChartOption(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmAddSecurityChartOption");
  setWindowTitle("Add Security");
  auto* v = new QVBoxLayout(this);
  auto* lbl = new QLabel("&Chart Type:", this);
  cboChartType_ = new QComboBox(this);
  cboChartType_->setObjectName("cboChartType");
  lbl->setBuddy(cboChartType_);
  for (int i = 0; i < ChartSeriesTypes().Count(); ++i) cboChartType_->addItem(Q(ChartSeriesTypes().Caption(i)));
  int at = cboChartType_->findText(Q(ReadChartsSetting("DefaultChartType", "Bar")));
  if (at >= 0) cboChartType_->setCurrentIndex(at);
  v->addWidget(lbl);
  v->addWidget(cboChartType_);
  const char* names[4] = {"optNewChart", "optCompareChart", "optReplaceChart", "optOverlayChart"};
  const char* captions[4] = {"&New Chart", "Co&mpare Chart", "&Replace Chart", "&Overlay Chart"};
  for (int i = 0; i < 4; ++i) {
    Options_[i] = new QRadioButton(captions[i], this);
    Options_[i]->setObjectName(names[i]);
    v->addWidget(Options_[i]);
  }
  Options_[1]->setEnabled(false);
  Options_[1]->setVisible(false);
  Options_[2]->setChecked(true);
  const TOkCancelHelp buttons = OkCancelHelpRow(this, false);
  QPushButton* ok = buttons.Ok;
  QPushButton* cancel = buttons.Cancel;
  ok->setDefault(true);
  v->addLayout(buttons.Row);
  connect(ok, &QPushButton::clicked, this, &TfrmAddSecurityChartOption::OK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAddSecurityChartOption::OK() {
  ChartType = S(cboChartType_->currentText());
  for (int i = 0; i < 4; ++i)
    if (Options_[i]->isChecked()) {
      ChartOption = static_cast<std::uint8_t>(i);
      break;
    }
  accept();
}

// ---------------------------------------------------------------------------

void TfrmNewChart::SetTemplateFolder(const std::string& Folder) { TemplateFolderRef() = Folder; }

std::string TfrmNewChart::TemplateFolder() {
  if (!TemplateFolderRef().empty()) return TemplateFolderRef();
  // The user's templates live in the data folder, where the main frame makes the folder.
  return (std::filesystem::path(KelvarnSettings()->ProgramFolder()) / "Chart Templates").string();
}

TfrmNewChart::TfrmNewChart(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmNewChart");
  setWindowTitle("New Chart");
  auto* grid = new QGridLayout(this);
  fmeSymbolLookup_ = new TFrameSymbolLookup(this);
  fmeSymbolLookup_->setObjectName("fmeSymbolLookup");
  fmeSymbolLookup_->SetCaptions("S&ymbol:", "E&xchange:");
  grid->addWidget(fmeSymbolLookup_, 0, 0, 1, 2);

  cboChartType_ = new QComboBox(this);
  cboChartType_->setObjectName("cboChartType");
  auto* lk = new QLabel("Ch&art Type:", this);
  lk->setBuddy(cboChartType_);
  grid->addWidget(lk, 1, 0);
  grid->addWidget(cboChartType_, 1, 1);
  cboPeriods_ = new QComboBox(this);
  cboPeriods_->setObjectName("cboPeriods");
  cboPeriods_->setMaxVisibleItems(12);
  auto* lp = new QLabel("&Periods:", this);
  lp->setBuddy(cboPeriods_);
  grid->addWidget(lp, 2, 0);
  grid->addWidget(cboPeriods_, 2, 1);
  edtChartTemplate_ = new QComboBox(this);
  edtChartTemplate_->setObjectName("edtChartTemplate");
  edtChartTemplate_->setEditable(true);
  btnTemplate_ = DialogButton(this, "btnChartTemplate", "...");
  btnTemplate_->setFixedWidth(btnTemplate_->fontMetrics().horizontalAdvance("...") + 16);
  lblTemplate_ = new QLabel("T&emplate:", this);
  lblTemplate_->setBuddy(edtChartTemplate_);
  auto* trow = new QHBoxLayout;
  trow->addWidget(edtChartTemplate_, 1);
  trow->addWidget(btnTemplate_);
  grid->addWidget(lblTemplate_, 3, 0);
  grid->addLayout(trow, 3, 1);
  chkSaveAsDefault_ = new QCheckBox("Sa&ve as Default", this);
  chkSaveAsDefault_->setObjectName("chkSaveAsDefault");
  grid->addWidget(chkSaveAsDefault_, 4, 1);
  bvlOptions_ = new QFrame(this);
  bvlOptions_->setObjectName("bvlOptions");
  bvlOptions_->setFrameShape(QFrame::HLine);
  grid->addWidget(bvlOptions_, 5, 0, 1, 2);
  auto radio = [this](const char* name, const char* caption) {
    auto* r = new QRadioButton(caption, this);
    r->setObjectName(name);
    return r;
  };
  optNewChart_ = radio("optNewChart", "&New Chart");
  optCompareChart_ = radio("optCompareChart", "Co&mpare Chart");
  optReplaceChart_ = radio("optReplaceChart", "&Replace Chart");
  optOverlayChart_ = radio("optOverlayChart", "&Overlay Chart");
  optNewChart_->setChecked(true);
  optCompareChart_->setVisible(false);
  grid->addWidget(optNewChart_, 6, 0, 1, 2);
  grid->addWidget(optReplaceChart_, 7, 0, 1, 2);
  grid->addWidget(optOverlayChart_, 8, 0, 1, 2);

  auto* col = new QVBoxLayout;
  auto* ok = DialogButton(this, "btnOK", "OK");
  ok->setDefault(true);
  auto* cancel = DialogButton(this, "btnCancel", "Cancel");
  auto* search = DialogButton(this, "btnSearch", "&Search");
  btnSavedCharts_ = DialogButton(this, "btnSavedCharts", "Saved &Charts");
  btnSplitScreen_ = DialogButton(this, "btnSplitScreen", "Spli&t Screen");
  auto* help = DialogButton(this, "btnHelp", "&Help");
  connect(help, &QPushButton::clicked, this, [] { ShowChartHelp(1410); });
  for (QPushButton* b : {ok, cancel, search, btnSavedCharts_, btnSplitScreen_, help}) col->addWidget(b);
  col->addStretch();
  grid->addLayout(col, 0, 2, 9, 1);

  connect(ok, &QPushButton::clicked, this, &TfrmNewChart::OK);
  connect(search, &QPushButton::clicked, this, &TfrmNewChart::Search);
  connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  connect(btnSavedCharts_, &QPushButton::clicked, this, [this] { done(mrSavedCharts); });
  connect(btnSplitScreen_, &QPushButton::clicked, this, [this] { done(mrSplitScreen); });
  connect(optNewChart_, &QRadioButton::clicked, this, &TfrmNewChart::OptionClicked);
  connect(optReplaceChart_, &QRadioButton::clicked, this, &TfrmNewChart::OptionClicked);
  connect(optOverlayChart_, &QRadioButton::clicked, this, &TfrmNewChart::OverlayClicked);
  connect(btnTemplate_, &QPushButton::clicked, this, &TfrmNewChart::BrowseTemplate);

  fmeSymbolLookup_->Setup(InstrumentKind(0), false, false);
  for (int i = 0; i < ChartSeriesTypes().Count(); ++i) cboChartType_->addItem(Q(ChartSeriesTypes().Caption(i)));
  PeriodEntries_ = PeriodList();
  for (const auto& e : PeriodEntries_) cboPeriods_->addItem(Q(e.Caption), static_cast<int>(e.Compression));
  SetChartType(ReadChartsSetting("DefaultChartType", "Bar"));
  Periods = ReadChartsInteger("DefaultChartCompressionPeriods", 1);
  SetCompression(DefaultPeriods());
  LoadTemplates();
  connect(edtChartTemplate_, &QComboBox::currentTextChanged, this, &TfrmNewChart::TemplateChanged);
  const std::string def = ReadChartsSetting("DefaultChartTemplate", "");
  const std::string defName = std::filesystem::path(def).stem().string();
  int at = def.empty() ? -1 : edtChartTemplate_->findText(Q(defName));
  if (at >= 0) edtChartTemplate_->setCurrentIndex(at);
  else edtChartTemplate_->setEditText(Q(def));
  fmeSymbolLookup_->findChild<QLineEdit*>("edSymbol")->setFocus();
}

void TfrmNewChart::LoadTemplates() {
  Templates_.clear();
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(TemplateFolder(), ec)) {
    if (!entry.is_regular_file(ec)) continue;
    if (Upper(entry.path().extension().string()) == ".MCT") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  edtChartTemplate_->clear();
  edtChartTemplate_->addItem(QString());
  for (const auto& f : files) {
    Templates_.push_back({f.stem().string(), f.string()});
    edtChartTemplate_->addItem(Q(f.stem().string()));
  }
}

void TfrmNewChart::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  optReplaceChart_->setEnabled(!SplitScreenForm);
  optOverlayChart_->setEnabled(!SplitScreenForm);
  auto* symbol = fmeSymbolLookup_->findChild<QLineEdit*>("edSymbol");
  if (FirstShow && KelvarnSettings()->ReadLoadMRUSymbol()) {
    TSymbolRec last;
    TSecurityServices::GetLastSymbol(last);
    if (!last.Symbol.empty()) fmeSymbolLookup_->SetSymbol(last.Symbol, last.Exchange, last.Occurrence, false);
    symbol->selectAll();
  } else if (!FirstShow && !symbol->text().isEmpty()) {
    symbol->setSelection(static_cast<int>(fmeSymbolLookup_->TypedText().size()), 999);
  }
}

void TfrmNewChart::SetChartOption(std::uint8_t Option) {
  switch (Option) {
    case 1: optCompareChart_->setChecked(true); break;
    case 2: optReplaceChart_->setChecked(true); break;
    case 3: optOverlayChart_->setChecked(true); break;
    default: optNewChart_->setChecked(true); break;
  }
  OptionClicked();
}

void TfrmNewChart::OptionClicked() {
  btnSplitScreen_->setEnabled(optNewChart_->isChecked());
  edtChartTemplate_->setEnabled(!optOverlayChart_->isChecked());
  btnTemplate_->setEnabled(!optOverlayChart_->isChecked());
}

void TfrmNewChart::OverlayClicked() {
  edtChartTemplate_->setCurrentIndex(0);
  edtChartTemplate_->setEditText(QString());
  OptionClicked();
}

void TfrmNewChart::SetChartType(const std::string& Caption) {
  int at = cboChartType_->findText(Q(Caption));
  if (at >= 0) cboChartType_->setCurrentIndex(at);
}

void TfrmNewChart::SetSymbolText(const std::string& Text) { fmeSymbolLookup_->SetSymbolText(Text); }

void TfrmNewChart::Search() {
  TfrmSymbolSearch dialog(this);
  if (!dialog.Execute()) return;
  // The whole record, so that a code listed on several exchanges keeps the one chosen.
  fmeSymbolLookup_->SetSymbolRec(dialog.ChosenSymbolRec);
}

void TfrmNewChart::SetChartPagesVisible(bool Flag) {
  btnSavedCharts_->setVisible(Flag);
  btnSplitScreen_->setVisible(false);
}

void TfrmNewChart::SetOptionsVisible(bool Flag) {
  for (QWidget* w : std::initializer_list<QWidget*>{bvlOptions_, optNewChart_, optReplaceChart_, optOverlayChart_})
    w->setVisible(Flag);
  adjustSize();
}

void TfrmNewChart::SetSplitScreenVisible(bool Flag) {
  if (!Flag) btnSplitScreen_->setVisible(false);
  adjustSize();
}

void TfrmNewChart::SetTemplateVisible(bool Flag) {
  edtChartTemplate_->setVisible(Flag);
  btnTemplate_->setVisible(Flag);
  lblTemplate_->setVisible(Flag);
}

void TfrmNewChart::SetCompression(TDataCompression Code) {
  int at = cboPeriods_->findText(Q(std::to_string(Periods) + " " + CompressionNames[Code]));
  if (at < 0) at = cboPeriods_->findText(Q(CompressionNames[Code]));
  if (at < 0) at = 0;
  cboPeriods_->setCurrentIndex(at);
}

std::string TfrmNewChart::GetTemplateFile() const {
  const std::string text = S(edtChartTemplate_->currentText());
  for (const auto& [name, file] : Templates_)
    if (name == text) return file;
  return text;
}

std::string TfrmNewChart::GetPeriodsText() const { return S(cboPeriods_->currentText()); }

void TfrmNewChart::TemplateChanged(const QString& Text) {
  if (Text.isEmpty()) {
    cboChartType_->setEnabled(true);
    cboPeriods_->setEnabled(true);
    return;
  }
  auto info = ReadChartTemplateInfo(GetTemplateFile());
  if (!info) return;
  if (!info->Compression.empty()) {
    TDataCompression c = DefaultPeriods();
    TryDataCompressionFromName(info->Compression, c);
    SetCompression(c);
  }
  if (info->SeriesName) SetChartType(*info->SeriesName);
  cboChartType_->setEnabled(false);
  cboPeriods_->setEnabled(false);
}

void TfrmNewChart::BrowseTemplate() {
  const QString file = QFileDialog::getOpenFileName(this, "Open Chart Template", Q(TemplateFolder()),
                                                    "Chart Template (*.mct)");
  if (file.isEmpty()) return;
  std::filesystem::path p(S(file));
  std::error_code ec;
  if (std::filesystem::equivalent(p.parent_path(), TemplateFolder(), ec)) {
    int at = edtChartTemplate_->findText(Q(p.stem().string()));
    if (at >= 0) {
      edtChartTemplate_->setCurrentIndex(at);
      return;
    }
  }
  edtChartTemplate_->setEditText(file);
}

void TfrmNewChart::OK() {
  if (ValidateSymbol) {
    if (!ValidateSymbol(fmeSymbolLookup_->GetSymbol(), fmeSymbolLookup_->GetExchange())) return;
  } else if (!fmeSymbolLookup_->ValidateSymbol()) {
    return;
  }
  if (cboPeriods_->currentIndex() < 0) {
    MessageDlg("Please select the Periods that you wish to display.", mtInformation, {mbOK});
    return;
  }
  fmeSymbolLookup_->GetSymbolRec(SymbolRec);
  if (IsValidSymbolRec(SymbolRec)) TSecurityServices::AddRecentSymbol(SymbolRec);
  SymbolText = fmeSymbolLookup_->GetSymbol();
  ExchangeText = fmeSymbolLookup_->GetExchange();
  EntryValue = fmeSymbolLookup_->EntryValue();
  ChartType = S(cboChartType_->currentText());
  Compression = static_cast<TDataCompression>(cboPeriods_->currentData().toInt());
  Periods = PeriodCountOfText(GetPeriodsText());
  ChartOption = optNewChart_->isChecked() ? 0 : optReplaceChart_->isChecked() ? 2 : 3;
  if (chkSaveAsDefault_->isChecked()) {
    TExtRegistry r(ChartRegistryHive());
    if (r.OpenKey("\\" + ChartsKey(), true)) {
      r.WriteString("DefaultChartType", ChartType);
      r.WriteString("DefaultChartPeriods", DataCompressionName(Compression));
      r.WriteInteger("DefaultChartCompressionPeriods", Periods);
      r.WriteString("DefaultChartTemplate", GetTemplateFile());
    }
  }
  accept();
}

}  // namespace mivo
