#include "startpage/forms/StartPagePrecomputedPanel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <set>
#include <utility>

#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "database/MainDataModule.h"
#include "online/PrecomputedLists.h"
#include "scanner/forms/PrecomputedScansWindow.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "startpage/forms/FramePrecomputedResults.h"
#include "startpage/forms/StartPageFolders.h"
#include "watchlists/WatchListUnit.h"

namespace mivo {

namespace {

constexpr int kCountryRole = Qt::UserRole;
constexpr int kDefaultOrderLimit = 5;
constexpr int kSnapshotSymbols = 10;

std::string Quoted(const std::string& Name) { return "\"" + Name + "\""; }

}  // namespace

std::string ToCommaText(const std::vector<std::string>& Names) {
  std::string out;
  for (std::size_t i = 0; i < Names.size(); ++i) {
    const std::string& n = Names[i];
    const bool quote = n.find_first_of(" ,\"") != std::string::npos;
    std::string escaped;
    for (char c : n) escaped += c == '"' ? std::string("\"\"") : std::string(1, c);
    out += (i ? "," : "") + (quote ? "\"" + escaped + "\"" : n);
  }
  return out;
}

std::vector<std::string> FromCommaText(const std::string& Text) {
  std::vector<std::string> out;
  std::string part;
  bool inQuotes = false, quoted = false;
  for (std::size_t i = 0; i <= Text.size(); ++i) {
    const char c = i < Text.size() ? Text[i] : ',';
    if (inQuotes) {
      if (c == '"' && i + 1 < Text.size() && Text[i + 1] == '"') part += '"', ++i;
      else if (c == '"') inQuotes = false;
      else part += c;
    } else if (c == '"') {
      inQuotes = quoted = true;
    } else if (c == ',') {
      if (!part.empty() || quoted) out.push_back(part);
      part.clear();
      quoted = false;
    } else {
      part += c;
    }
  }
  return out;
}

std::string ToQuotedNames(const std::vector<std::string>& Names) {
  std::string out;
  for (const std::string& n : Names) out += Quoted(n) + ",";
  return out;
}

bool HoldsQuotedName(const std::string& Text, const std::string& Name) {
  return Text.find(Quoted(Name)) != std::string::npos;
}

// ---- The dialog

TfrmStartPagePrecomputedSettings::TfrmStartPagePrecomputedSettings(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmStartPagePrecomputedSettings");
  setWindowTitle("Precomputed List Settings");
  resize(436, 433);
  auto* v = new QVBoxLayout(this);
  auto* lists = pnlPrecomputed = new QWidget(this);
  lists->setObjectName("pnlPrecomputed");
  auto* h = new QHBoxLayout(lists);
  h->setContentsMargins(0, 0, 0, 0);
  auto column = [&](const char* Caption, const char* Name) {
    auto* c = new QVBoxLayout();
    c->addWidget(new QLabel(Caption, lists));
    auto* box = new QListWidget(lists);
    box->setObjectName(Name);
    c->addWidget(box, 1);
    h->addLayout(c);
    return box;
  };
  CheckListBox1 = column("Availiable Countries", "CheckListBox1");
  CheckListBox2 = column("Available Lists", "CheckListBox2");
  v->addWidget(lists, 1);
  pnlMarketWrap = new QWidget(this);
  pnlMarketWrap->setObjectName("pnlMarketWrap");
  auto* grid = new QGridLayout(pnlMarketWrap);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int i = 1; i <= kSnapshotSymbols; ++i) {
    auto* frame = new TFrameSymbolLookup(pnlMarketWrap);
    frame->setObjectName(QString("FrameSymbolLookup%1").arg(i));
    auto* edit = new QLineEdit(pnlMarketWrap);
    edit->setObjectName(QString("edDescription%1").arg(i));
    grid->addWidget(frame, i - 1, 0);
    grid->addWidget(edit, i - 1, 1);
    // A new symbol's old display name would be wrong.
    frame->OnSymbolSelected = frame->OnSymbolEdited = [edit](TFrameSymbolLookup*, bool, const TSymbolRec&) {
      edit->clear();
    };
    SymbolFrames.push_back(frame);
    Descriptions.push_back(edit);
  }
  pnlMarketWrap->hide();
  v->addWidget(pnlMarketWrap, 1);
  auto* bottom = new QHBoxLayout();
  chkOptionablesOnly = new QCheckBox("Optionables Only", this);
  chkOptionablesOnly->setObjectName("chkOptionablesOnly");
  Button1 = new QPushButton("Help", this);
  Button1->setObjectName("Button1");
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  bottom->addWidget(chkOptionablesOnly);
  bottom->addWidget(Button1);
  bottom->addStretch(1);
  bottom->addWidget(btnOK);
  bottom->addWidget(btnCancel);
  v->addLayout(bottom);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The dialog stays open while its help shows.
  connect(Button1, &QPushButton::clicked, this, [] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(4552);
  });
}

void TfrmStartPagePrecomputedSettings::FillFrom(const TCountryGroupList& Catalogue,
                                                const std::vector<std::string>& Countries,
                                                const std::string& ListNames) {
  std::set<std::string> countries;
  for (const auto& c : Catalogue.Countries) countries.insert(c->CountryName);
  for (const std::string& c : countries) {
    auto* item = new QListWidgetItem(QString::fromStdString(c), CheckListBox1);
    const bool chosen = std::any_of(Countries.begin(), Countries.end(), [&](const std::string& n) { return SameText(n, c); });
    item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
  }
  std::vector<std::string> seen;
  for (const auto& c : Catalogue.Countries)
    for (const auto& g : c->Groups)
      for (const auto& l : g->Lists) {
        if (std::find(seen.begin(), seen.end(), l->ScanName) != seen.end()) continue;
        seen.push_back(l->ScanName);
        auto* item = new QListWidgetItem(QString::fromStdString(l->ScanName), CheckListBox2);
        item->setCheckState(HoldsQuotedName(ListNames, l->ScanName) ? Qt::Checked : Qt::Unchecked);
      }
}

std::vector<std::string> TfrmStartPagePrecomputedSettings::CheckedItems(QListWidget* Box) const {
  std::vector<std::string> out;
  for (int i = 0; i < Box->count(); ++i)
    if (Box->item(i)->checkState() == Qt::Checked) out.push_back(Box->item(i)->text().toStdString());
  return out;
}

void TfrmStartPagePrecomputedSettings::SetMarketWrapMode() {
  pnlPrecomputed->hide();
  chkOptionablesOnly->hide();
  pnlMarketWrap->show();
  setWindowTitle("Market Wrap Settings");
  for (TFrameSymbolLookup* f : SymbolFrames) f->Setup(TInstrumentKinds{1}, false, false);
}

void TfrmStartPagePrecomputedSettings::FillFrom(const TFlatWatchList& Symbols) {
  for (int i = 0; i < kSnapshotSymbols && i < Symbols.Quotes.Count(); ++i) {
    const TWatchListQuote& q = *Symbols.Quotes.GetItem(i);
    SymbolFrames[static_cast<std::size_t>(i)]->SetSymbolRec(q.Symbol);
    Descriptions[static_cast<std::size_t>(i)]->setText(QString::fromStdString(q.AbbreviatedDescription));
  }
}

void TfrmStartPagePrecomputedSettings::ReadBack(TFlatWatchList& Symbols) const {
  Symbols.Quotes.Clear();
  for (std::size_t i = 0; i < SymbolFrames.size(); ++i) {
    const TSymbolRec rec = SymbolFrames[i]->GetSymbolRec();
    if (!IsValidSymbolRec(rec)) continue;
    auto quote = std::make_unique<TWatchListQuote>(rec, 1);
    if (quote->Symbol.Description.empty()) quote->Symbol.Description = rec.Description;
    const std::string name = Descriptions[i]->text().toStdString();
    quote->AbbreviatedDescription = name.empty() ? rec.Symbol : name;
    Symbols.Quotes.Add(std::move(quote));
  }
}

// ---- The panel

TfrmStartPagePrecomputed::TfrmStartPagePrecomputed(QWidget* Owner)
    : TStartPageFormBase(Owner), catalogue_(std::make_unique<TCountryGroupList>()) {
  setObjectName("frmStartPagePrecomputed");
  QVBoxLayout* l = AddTitledPanel("#7D77CA", "Precomputed Scans", lblTitle, cxButton1);
  QWidget* list = l->parentWidget();
  vstPrecomputed = new QTreeWidget(list);
  vstPrecomputed->setObjectName("vstPrecomputed");
  vstPrecomputed->setHeaderLabels({"Name", "Date", "Count"});
  vstPrecomputed->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstPrecomputed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  vstPrecomputed->setExpandsOnDoubleClick(false);
  PrepareHeader(vstPrecomputed);
  vstPrecomputed->viewport()->installEventFilter(this);
  l->addWidget(vstPrecomputed, 1);
  connect(cxButton1, &QPushButton::clicked, this, [this] { ShowSettings(); });
}

TfrmStartPagePrecomputed::~TfrmStartPagePrecomputed() { catalogue_->StopLoading(); }

void TfrmStartPagePrecomputed::LoadSettings(TObjectFilerObject& Entry) {
  Countries = FromCommaText(Entry.ReadString("FilterCountries", ""));
  ListNames = Entry.ReadString("FilterListnames", "");
  OptionablesOnly = Entry.ReadBoolean("OptionablesOnly", false);
  catalogue_->OptionablesOnly = OptionablesOnly;
  if (Countries.empty()) Countries = TFramePrecomputedResults::ChosenMarkets();
  DefaultsWanted = ListNames.empty();
  ApplyDefaults();
}

void TfrmStartPagePrecomputed::SaveSettings(TObjectFilerObject& Entry) {
  Entry.WriteString("FilterCountries", ToCommaText(Countries));
  Entry.WriteString("FilterListnames", ListNames);
  Entry.WriteBoolean("OptionablesOnly", OptionablesOnly);
}

void TfrmStartPagePrecomputed::ApplyDefaults() {
  if (!DefaultsWanted || !ListNames.empty() || catalogue_->Countries.empty()) return;
  std::set<std::string> names;
  for (const auto& c : catalogue_->Countries)
    for (const auto& g : c->Groups)
      for (const auto& l : g->Lists)
        if (l->SortOrder <= kDefaultOrderLimit) names.insert(l->ScanName);
  ListNames = ToQuotedNames({names.begin(), names.end()});
  DefaultsWanted = false;
}

void TfrmStartPagePrecomputed::Refresh() {
  if (catalogue_->Folder.empty()) catalogue_->Folder = StartPageProgramFolder() + "PrecomputedLists/";
  QPointer<TfrmStartPagePrecomputed> self(this);
  // Without a download login the catalogue on disk is shown, with no box.
  const bool fetch = RemoteData()->IsOnline() && !QuietLoginID().empty();
  if (catalogue_->Load(0, 1, fetch, [self](TMivoThread*) {
        if (self) self->CatalogueLoaded();
      }) || !catalogue_->Worker)
    CatalogueLoaded();
}

void TfrmStartPagePrecomputed::showEvent(QShowEvent* Event) {
  TStartPageFormBase::showEvent(Event);
  if (std::exchange(shown_, true)) return;
  Refresh();
}

void TfrmStartPagePrecomputed::CatalogueLoaded() {
  ApplyDefaults();
  catalogue_->SelectLists(ToCommaText(Countries), ListNames);
  ShowTree();
}

void TfrmStartPagePrecomputed::ShowTree() {
  catalogue_->OptionablesOnly = OptionablesOnly;
  lblTitle->setText(OptionablesOnly ? "Precomputed Scans (Optionables Only)" : "Precomputed Scans");
  vstPrecomputed->clear();
  for (const std::string& name : Countries) {
    auto* country = new QTreeWidgetItem(vstPrecomputed, {QString::fromStdString(name)});
    for (int c = 0; c < 3; ++c) country->setBackground(c, QColor(0xCC, 0xD2, 0xD9));
    const int ci = catalogue_->IndexOfCountry(name);
    if (ci >= 0) {
      int index = 0;
      for (const auto& g : catalogue_->GetCountry(ci)->Groups)
        for (const auto& l : g->Lists) {
          if (!HoldsQuotedName(ListNames, l->ScanName)) continue;
          auto* row = new QTreeWidgetItem(
              country, {QString::fromStdString(l->ScanName), QString::fromStdString(FormatDateTime("dd mmm", l->Date)),
                        QString::number(OptionablesOnly ? l->DailyOptionableCount : l->DailyCount)});
          row->setData(0, kCountryRole, QString::fromStdString(name));
          for (int c = 0; c < 3; ++c) row->setBackground(c, index % 2 == 0 ? QColor(0xE3, 0xEA, 0xEE) : QColor(Qt::white));
          ++index;
        }
    }
    country->setExpanded(true);
  }
}

void TfrmStartPagePrecomputed::ShowSettings() {
  TfrmStartPagePrecomputedSettings dialog(this);
  dialog.FillFrom(*catalogue_, Countries, ListNames);
  dialog.chkOptionablesOnly->setChecked(OptionablesOnly);
  if (dialog.exec() != QDialog::Accepted) return;
  OptionablesOnly = dialog.chkOptionablesOnly->isChecked();
  Countries = dialog.CheckedItems(dialog.CheckListBox1);
  ListNames = ToQuotedNames(dialog.CheckedItems(dialog.CheckListBox2));
  catalogue_->SelectLists(ToCommaText(Countries), ListNames);
  ShowTree();
}

bool TfrmStartPagePrecomputed::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == vstPrecomputed->viewport() && Event->type() == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(Event);
    QTreeWidgetItem* row = vstPrecomputed->itemAt(mouse->position().toPoint());
    if (mouse->button() == Qt::LeftButton && row && row->parent()) {
      OpenPrecomputedScan(row->data(0, kCountryRole).toString().toStdString(), row->text(0).toStdString(), "1");
      return true;
    }
  }
  return TStartPageFormBase::eventFilter(Watched, Event);
}

}  // namespace mivo
