// The option scanner window's documents: trade scans (".trs") and option
// scans (".ops") loaded into and saved from its controls, strategy presets,
// stored trade results (".tsr"), and what closing asks.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <filesystem>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "database/MainDatabaseUnit.h"
#include "optionquotes/forms/OptionScannerForm.h"
#include "platform/qt/FileDialogs.h"
#include "scanner/ScannerFiles.h"
#include "scanner/forms/RtfTextEdit.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"
#include "watchlists/UserFileCatalogue.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

constexpr const char* kStartPageGroup = "Start Page";

// The file's name without its folder, up to its first ".".
std::string DocumentNameOf(const std::string& file) {
  std::string name = std::filesystem::path(file).filename().string();
  return name.substr(0, name.find('.'));
}

// A chosen or catalogued file is used as it is named (the catalogue writes
// ".TRS"); a bare name goes into "Trade Scans" with the mode's extension.
std::string ScanPath(const std::string& name, bool trade) {
  const std::filesystem::path p(name);
  if (p.has_parent_path() && p.has_extension()) return name;
  return ScannerFilePath(name, "Trade Scans", trade ? ".trs" : ".ops");
}

TFileDescList* TradeScanFiles() {
  return MainDatabase ? dynamic_cast<TFileDescList*>(MainDatabase->FileList(kCatalogueTradeScans)) : nullptr;
}

void Select(QComboBox* box, const std::string& text, int fallback) {
  const int at = box->findText(Q(text), Qt::MatchFixedString);
  box->setCurrentIndex(at >= 0 ? at : fallback);
}

}  // namespace

void TfrmOptionScanner::LoadScan(const std::string& name) {
  Loading = true;
  ScanFileName = name;
  DocumentName = DocumentNameOf(name);
  Notify(3, DocumentName);
  FileKind = TradeMode ? 4 : 3;
  const std::string path = ScanPath(name, TradeMode);
  ScanSettings.ScanFilters.Clear();
  if (!ScanSettings.LoadFromFile(path)) {
    // A damaged document: the controls get the defaults, not half a scan.
    ScanSettings.ScanFilters.Clear();
    ScanSettings.LoadFromFile(std::string());
  }
  const TOptionScan& d = ScanSettings;
  TSymbolRec symbol;
  if (!d.SingleStock.empty()) KeyToSymbolRec(d.SingleStock, symbol);
  FrameSymbolLookup1->SetSymbolRec(symbol);
  SetTradeMode(d.ScanForTrades);
  chkScanOnline->setChecked(!d.ScanOnline);
  ApplyOnlineState();
  SetRtfText(*reAboutScan, d.About.Bytes());
  if (d.ScanOnline) {
    chkUseLastDate->setChecked(d.UseCurrentData);
    rbtnSearchDate->setChecked(!d.UseCurrentData);
    dtSearchDate->setEnabled(!d.UseCurrentData);
  }
  if (d.ScanDate != 0) {
    int y = 0, m = 0, day = 0;
    DecodeDate(d.ScanDate, y, m, day);
    dtSearchDate->setDate(QDate(y, m, day));
  }
  beWatchList->setText(Q(d.WatchList));
  beScanResults->setText(Q(d.ScanResult));
  const int country = cbxCountry->findText(Q(d.Country));
  cbxCountry->setCurrentIndex(country >= 0 ? country : cbxCountry->findText("United States"));
  // The sources exclude each other: the last one set wins.
  if (d.SingleStockChecked) rbtnSingle->setChecked(true);
  if (d.WatchListChecked) rbtnWatchList->setChecked(true);
  if (d.ScanResultChecked) rbtnScanResult->setChecked(true);
  if (d.ExchangeChecked && ScanOnline) rbtnExchanges->setChecked(true);  // no market source offline
  sedtReturn->setValue(d.Return);
  Select(cbxSortBy, d.SortBy, 0);
  Select(cbxEntry, d.Entry, cbxEntry->findText("Natural Price"));
  auto has = [](const std::string& text, const char* word) { return text.find(word) != std::string::npos; };
  chkBullish->setChecked(has(d.MarketOutlook, "Bullish"));
  chkBearish->setChecked(has(d.MarketOutlook, "Bearish"));
  chkNeutral->setChecked(has(d.MarketOutlook, "Neutral"));
  chkHigh->setChecked(has(d.VolatilityOutlook, "High"));
  chkLow->setChecked(has(d.VolatilityOutlook, "Low"));
  chkVolNeutral->setChecked(has(d.VolatilityOutlook, "Neutral"));
  LoadStrats();
  std::vector<std::string> ids;
  for (std::size_t at = 0; at < d.StrategyIds.size();) {
    const std::size_t bar = d.StrategyIds.find('|', at);
    ids.push_back(d.StrategyIds.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  bool focused = false;
  for (const auto& [row, t] : rowTemplates_) {
    if (std::find(ids.begin(), ids.end(), std::to_string(t->ID)) == ids.end()) continue;
    QTreeWidgetItem* item = vstStrategies->topLevelItem(row);
    item->setCheckState(0, Qt::Checked);
    if (!focused) vstStrategies->setCurrentItem(item), focused = true;
  }
  (d.OptionType == otCall ? rbtnCalls : d.OptionType == otPut ? rbtnPuts : rbtnBoth)->setChecked(true);
  // Every value edit shows its default text before a stored value replaces it.
  for (int i = 2; i <= kOptionScanFilterCount; ++i) {
    if (QCheckBox* c = Check(i)) c->setChecked(false);
    if (QComboBox* o = OperatorList(i)) o->setCurrentIndex(0);
  }
  for (int i = 0; i < d.ScanFilters.Count(); ++i) ApplyFilterRecord(*d.ScanFilters.GetItem(i));
  if (QWidget* atm = ValueEdit(25)) atm->setEnabled(OperatorList(25)->currentIndex() == 0);
  ChooseSymbolSource();  // the list follows the loaded source
  Loading = false;
  IsModified = false;
  UpdateSaveState();
}

void TfrmOptionScanner::ApplyFilterRecord(const TOptionScanFilter& f) {
  int index = -1;
  for (int i = 2; i <= kOptionScanFilterCount; ++i)
    if (SameText(OptionScanFilter(i).Name, f.FilerName)) index = i;
  if (index < 0) return;
  if (QCheckBox* c = Check(index)) {
    c->setChecked(f.Use);
    PaintCheck(c);
  }
  if (QComboBox* o = OperatorList(index)) {
    const int at = o->findData(static_cast<int>(f.Operator));
    o->setCurrentIndex(at >= 0 ? at : 0);
  }
  QWidget* edit = ValueEdit(index);
  if (auto* spin = qobject_cast<QSpinBox*>(edit)) spin->setValue(static_cast<int>(std::lround(f.Value)));
  if (auto* line = qobject_cast<QLineEdit*>(edit)) {
    line->setText(Q(FormatFloat("0.##########", f.Value)));
    ValueChanged(index);  // shown as the edit's kind shows it
  }
  if (SameText(f.FilerName, "Percentile")) {
    sedtPercentile1->setValue(static_cast<int>(std::lround(f.Value1)));
    int type = iaIvagAll;
    for (int t = 0; t < static_cast<int>(std::size(ImpliedAverageTypeValueNames)); ++t)
      if (SameText(ImpliedAverageTypeValueNames[t], f.Additional)) type = t;
    const int at = cbxPercentile1->findData(type);
    cbxPercentile1->setCurrentIndex(at >= 0 ? at : cbxPercentile1->findData(int(iaIvagAll)));
  }
  if (SameText(f.FilerName, "ModelLast")) Select(cbxModelOver, f.Additional, cbxModelOver->currentIndex());
}

bool TfrmOptionScanner::SaveScan() {
  if (IsNew) return SaveScanAs();
  if (PresetPending) {
    TFileDescList* files = TradeScanFiles();
    TFileDesc* existing = files ? files->GetItem(files->IndexOfName(DocumentName)) : nullptr;
    if (existing && !SameText(existing->Group, kStartPageGroup)) {
      if (MessageDlg(Format("A trade scan currently exists with the name %s.  Do you wish to replace the existing "
                            "trade scan?\r\rUse the Action option, \"Save Scan As...\" to save this trade scan "
                            "with another name",
                            DocumentName.c_str()),
                     mtConfirmation, {mbYes, mbNo}) != mrYes)
        return false;
      files->SetFileGroup(DocumentName, kStartPageGroup);
    } else if (!existing) {
      if (!files || !files->CreateFile(DocumentName, kStartPageGroup)) return false;
    }
    // The catalogue's own file, whatever the case of its extension.
    ScanFileName = files ? files->GetFileName(DocumentName) : DocumentName;
    PresetPending = false;
  }
  TOptionScan& d = ScanSettings;
  d.ScanOnline = ScanOnline;
  d.ScanForTrades = TradeMode;
  const QDate date = dtSearchDate->date();
  d.ScanDate = static_cast<std::int32_t>(EncodeDate(date.year(), date.month(), date.day()));
  d.UseCurrentData = chkUseLastDate->isChecked();
  d.SingleStockChecked = rbtnSingle->isChecked();
  TSymbolRec symbol;
  FrameSymbolLookup1->GetSymbolRec(symbol);
  d.SingleStock = symbol.Symbol.empty() ? std::string() : SymbolRecToShortKey(symbol);
  d.WatchListChecked = rbtnWatchList->isChecked();
  d.WatchList = S(beWatchList->text());
  d.ScanResultChecked = rbtnScanResult->isChecked();
  d.ScanResult = S(beScanResults->text());
  d.ExchangeChecked = rbtnExchanges->isChecked();
  d.Country = S(cbxCountry->currentText());
  d.About.SetBytes(GetRtfText(*reAboutScan));
  d.OptionType = rbtnCalls->isChecked() ? otCall : rbtnPuts->isChecked() ? otPut : otNone;
  d.Entry = S(cbxEntry->currentText());
  d.Return = sedtReturn->value();
  d.SortBy = S(cbxSortBy->currentText());
  d.StrategyIds.clear();
  for (int row = 0; row < vstStrategies->topLevelItemCount(); ++row)
    if (vstStrategies->topLevelItem(row)->checkState(0) == Qt::Checked && rowTemplates_.count(row))
      d.StrategyIds += std::to_string(rowTemplates_[row]->ID) + "|";
  d.MarketOutlook = OutlookText({{"Bullish", chkBullish->isChecked()},
                                 {"Bearish", chkBearish->isChecked()},
                                 {"Neutral", chkNeutral->isChecked()}});
  d.VolatilityOutlook = OutlookText(
      {{"High", chkHigh->isChecked()}, {"Low", chkLow->isChecked()}, {"Neutral", chkVolNeutral->isChecked()}});
  d.ScanFilters.Clear();
  const TOptionScanView view = ControlsView();
  for (int i = 0; i <= kOptionScanFilterCount; ++i) {
    auto f = std::make_unique<TOptionScanFilter>();
    if (ReadOptionScanFilter(view, i, *f)) d.ScanFilters.Add(std::move(f));
  }
  const std::string path = ScanPath(ScanFileName, TradeMode);
  // Writing the document anew drops its catalogue entry's group: keep it.
  std::string group;
  if (TFileDescList* files = TradeScanFiles())
    if (TFileDesc* d = files->GetItem(files->IndexOfName(DocumentNameOf(path)))) group = d->Group;
  try {
    d.SaveToFile(TradeMode ? kFileKindTradeScan : kFileKindOptionScan, path);
  } catch (const std::exception& e) {
    MessageDlg(Format("The trade scan could not be saved to %s: %s", path.c_str(), e.what()), mtError, {mbOK});
    return false;
  }
  if (TFileDescList* files = TradeScanFiles()) {
    if (!group.empty()) files->SetFileGroup(DocumentNameOf(path), group);
    files->SetImageIndex(path, ScanOnline ? 102 : 103);
  }
  IsModified = false;
  UpdateSaveState();
  return true;
}

bool TfrmOptionScanner::SaveScanAs() {
  platform::TFileDialogRequest request;
  request.kind = platform::TFileDialogRequest::fdSave;
  request.caption = "Save Trade Scan As...";
  request.initialDir = std::filesystem::path(ScannerFilePath("x", "Trade Scans", "")).parent_path().string();
  request.defaultExt = "TRS";
  request.filter = "Trade Scan (*.trs)|*.trs";
  request.overwritePrompt = true;
  std::string file;
  if (!platform::SaveFileDialog(request, file)) return false;
  ScanFileName = file;
  IsNew = false;
  DocumentName = DocumentNameOf(file);
  Notify(3, DocumentName);
  PresetPending = false;
  return SaveScan();
}

void TfrmOptionScanner::OpenForStrategy(const TSymbolRec& symbol, const std::string& document,
                                        const std::string& strategy, const std::string& ranking,
                                        const std::string& crDr, const std::string& money, const std::string& about,
                                        int marketCode, int volatilityCode, int callPut,
                                        const std::vector<TOptionScanFilter>& filters) {
  PresetPending = true;
  IsNew = false;
  SetTradeMode(true);
  DocumentName = document;
  TFileDescList* files = TradeScanFiles();
  TFileDesc* stored = files ? files->GetItem(files->IndexOfName(document)) : nullptr;
  if (stored && SameText(stored->Group, kStartPageGroup)) {
    LoadScan(document);
    PresetPending = true;
    SetSymbol(symbol);
  } else {
    Loading = true;
    reAboutScan->setPlainText(Q(about));
    SetSymbol(symbol);
    Select(cbxSortBy, ranking, cbxSortBy->currentIndex());
    auto code = [](int c, int one, int two) { return c == one || c == two || c == 3; };
    chkBullish->setChecked(code(marketCode, 0, 0));
    chkBearish->setChecked(code(marketCode, 2, 2));
    chkNeutral->setChecked(code(marketCode, 1, 1));
    chkHigh->setChecked(code(volatilityCode, 0, 0));
    chkLow->setChecked(code(volatilityCode, 2, 2));
    chkVolNeutral->setChecked(code(volatilityCode, 1, 1));
    LoadStrats();
    for (int row = 0; row < vstStrategies->topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = vstStrategies->topLevelItem(row);
      const bool match = StrategyMatchesPreset(S(item->text(0)), S(item->text(3)), S(item->text(4)), strategy,
                                               callPut, money, crDr);
      item->setCheckState(0, match ? Qt::Checked : Qt::Unchecked);
    }
    for (const TOptionScanFilter& f : filters) ApplyFilterRecord(f);
    if (QWidget* atm = ValueEdit(25)) atm->setEnabled(OperatorList(25)->currentIndex() == 0);
    Loading = false;
  }
  IsModified = false;
  UpdateSaveState();
  std::string document_;
  if (!RequestXML(document_)) return;
  PageControl1->setCurrentWidget(tsTradeResults);
  StartScan();
}

bool TfrmOptionScanner::OpenResults(const std::string& file) {
  ResultsOnly = true;
  DocumentName = DocumentNameOf(file);
  for (QAction* a : {btnDataOnDemand, btnSave, mitmSave, mitmSaveAs, mitmSaveScanResults, chkScanOnline, btnStart,
                     btnStop})
    a->setVisible(false);
  SetTradeMode(true);
  TradeResults.Clear();
  if (!TradeResults.LoadFromFile(file)) TradeResults.Clear();  // a damaged file shows an empty grid
  if (TradeResults.MaxLegs < 1) TradeResults.MaxLegs = 1;
  rbtnTradesAction->setVisible(false);
  rbtnOptionsAction->setVisible(false);
  FormType = tabTradeScan;
  ApplyViewName();
  SetTradeRowHeight(TradeResults.MaxLegs);
  ShowResults();
  IsModified = false;
  UpdateSaveState();
  PageControl1->setCurrentWidget(tsTradeResults);
  return true;
}

bool TfrmOptionScanner::SaveScanResults() {
  if (!TradeMode) return false;
  platform::TFileDialogRequest request;
  request.kind = platform::TFileDialogRequest::fdSave;
  request.caption = "Save Scan Results As...";
  request.initialDir =
      std::filesystem::path(ScannerFilePath("x", "Trade Scan Results", "")).parent_path().string();
  request.defaultExt = "tsr";
  request.filter = "Trade Scan Result (*.tsr)|*.tsr";
  request.overwritePrompt = true;
  std::string file;
  if (!platform::SaveFileDialog(request, file)) return false;
  try {
    TradeResults.SaveToFile(file);
  } catch (const std::exception& e) {
    MessageDlg(Format("The scan results could not be saved to %s: %s", file.c_str(), e.what()), mtError, {mbOK});
    return false;
  }
  if (auto* results = MainDatabase ? dynamic_cast<TFileDescList*>(MainDatabase->FileList(5)) : nullptr) {
    results->Refresh();
    results->SetImageIndex(file, 111);
  }
  return true;
}

bool TfrmOptionScanner::CloseQuery() {
  if (!IsModified || TGlobalFunctions::GetCloseSaveMode() == csmWithoutSaving) return true;
  int answer;
  if (PresetPending) {
    answer = MessageDlg("Do you want to save the changes you made to this trade scan?", mtConfirmation,
                        {mbYes, mbNo, mbCancel});
    if (answer == mrYes) {
      // The preset was never stored: the user names its file.
      std::string name = DocumentName + " ";
      if (TFileDescList* files = TradeScanFiles()) files->NextUntitledNumber(name, {});
      DocumentName = name;
      PresetPending = false;
      return SaveScanAs();
    }
  } else {
    answer = MessageDlg(Format("Do you want to save the changes you made to %s?", DocumentName.c_str()),
                        mtConfirmation, {mbYes, mbNo, mbCancel});
  }
  if (answer == mrCancel) return false;
  if (answer == mrYes) return SaveScan();
  return true;
}

void TfrmOptionScanner::Update(std::int32_t kind, const std::string& data) {
  TSubjectForm::Update(kind, data);
  if (DataNotification(kind, data)) return;
  if (kind != 11 && kind != 12) return;
  const std::size_t bar = data.find('|');
  if (bar == std::string::npos) return;
  std::string extension = data.substr(0, bar);
  if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
  if (!SameText(extension, TradeMode ? "trs" : "ops")) return;
  const std::string rest = data.substr(bar + 1);
  auto same = [this](const std::string& name) {
    return SameText(name, ScanFileName) || SameText(DocumentNameOf(name), DocumentNameOf(ScanFileName));
  };
  if (kind == 11) {
    const std::size_t semi = rest.find(';');
    if (semi == std::string::npos || !same(rest.substr(0, semi))) return;
    ScanFileName = rest.substr(semi + 1);
    DocumentName = DocumentNameOf(ScanFileName);
    Notify(3, DocumentName);
  } else if (same(rest)) {
    IsModified = false;
    CloseUnasked();
  }
}

void OpenTradeFinderForPreset(const TTradeFinderRequest& r) {
  auto text = [&r](std::size_t i) { return i < r.StrategyTexts.size() ? r.StrategyTexts[i] : std::string(); };
  const std::string caption = r.Name + " - " + text(0);
  TSimpleSubjectForm* form =
      TGlobalForms::OpenWindow(0, "Trade Finder", caption, TGlobalForms::okOpenChildForm, [&](IOpenedWindow& w) {
        w.SetOption("ExpiryLocked", r.Flag ? 1 : 0);
      });
  auto* scanner = dynamic_cast<TfrmOptionScanner*>(form);
  if (!scanner) return;
  std::vector<TOptionScanFilter> filters;
  for (const TTradeFinderFilter& f : r.Filters) filters.emplace_back(f.Name, true, f.Value, f.Operator);
  const bool calls = !r.OptionFlags.empty() && r.OptionFlags[0];
  const bool puts = r.OptionFlags.size() > 1 && r.OptionFlags[1];
  scanner->OpenForStrategy(r.Symbol, r.Name, text(0), text(1), text(2), text(3), text(4), 3, 3,
                           calls == puts ? 0 : calls ? 1 : 2, filters);
}

}  // namespace mivo
