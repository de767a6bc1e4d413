#include "shell/forms/AccessBar.h"

#include <QComboBox>
#include <QDockWidget>
#include <QListWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "chart/ChartRegistries.h"
#include "core/ObjectFilers.h"
#include "shell/forms/MainForm.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {
const char* const kDataTypeNames[] = {"adtNone",           "adtStandardCursor", "adtTextTool", "adtDrawingTool",
                                      "adtOverlayIndicator", "adtIndicator",     "adtHiLite"};

TAccessDataType DataTypeByName(const std::string& name) {
  for (int i = 0; i < 7; ++i)
    if (name == kDataTypeNames[i]) return static_cast<TAccessDataType>(i);
  return adtNone;
}
}  // namespace

std::string TChartFavourites::FileName() const { return folder_ + "Settings/ChartDefaults/ChartFavorites.chd"; }

void TChartFavourites::Load() {
  Items.clear();
  std::error_code ec;
  fs::create_directories(fs::path(folder_) / "Settings" / "ChartDefaults", ec);
  if (!fs::exists(FileName(), ec)) return;
  try {
    TObjectFiler filer;
    filer.LoadFromFile(FileName());
    for (int i = 0; i < filer.Objects().Count(); ++i) {
      TObjectFilerObject* o = filer.Objects().GetItem(i);
      if (o->Name() != "ChartFavorites") continue;
      for (int c = 0; c < o->Objects().Count(); ++c) {
        TObjectFilerObject* item = o->Objects().GetItem(c);
        Items.push_back({DataTypeByName(item->ReadString("AccessDataType", "")), item->ReadString("Item", "")});
      }
      break;
    }
  } catch (...) {
    Items.clear();  // an unreadable file gives an empty list
  }
}

void TChartFavourites::Save() const {
  TObjectFiler filer;
  auto root = std::make_unique<TObjectFilerObject>("ChartFavorites");
  for (const TChartFavourite& f : Items) {
    auto item = std::make_unique<TObjectFilerObject>("Favorite");
    item->WriteString("AccessDataType", kDataTypeNames[f.Kind]);
    item->WriteString("Item", f.Item);
    root->Objects().Add(std::move(item));
  }
  filer.Objects().Add(std::move(root));
  std::error_code ec;
  fs::create_directories(fs::path(FileName()).parent_path(), ec);
  try {
    filer.SaveToFile(FileName());
  } catch (...) {
  }
}

bool TChartFavourites::Add(TAccessDataType Kind, const std::string& Item) {
  for (const TChartFavourite& f : Items)
    if (f.Kind == Kind && f.Item == Item) return false;
  Items.push_back({Kind, Item});
  return true;
}

bool TChartFavourites::Remove(TAccessDataType Kind, const std::string& Item) {
  for (auto it = Items.begin(); it != Items.end(); ++it)
    if (it->Kind == Kind && it->Item == Item) {
      Items.erase(it);
      return true;
    }
  return false;
}

void TChartFavourites::Purge() {
  std::erase_if(Items, [](const TChartFavourite& f) {
    return f.Kind == adtNone || (f.Kind == adtDrawingTool && DrawingToolRegister().IndexOf(f.Item) < 0);
  });
}

TAccessBar::TAccessBar(TfrmMain& Frame) : QObject(&Frame), frame_(Frame), favourites_(Frame.ProgramFolder()) {
  setObjectName("AccessBar");
  dock_ = new QDockWidget("Page Monitor", &frame_);
  dock_->setObjectName("dpPageMonitor");
  auto* body = new QWidget(dock_);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(2, 2, 2, 2);
  pages_ = new QListWidget(body);
  pages_->setObjectName("grdPageMonitor");
  combo_ = new QComboBox(body);
  combo_->setObjectName("cbAccess");
  items_ = new QListWidget(body);
  items_->setObjectName("tvAccess");
  layout->addWidget(pages_, 2);
  layout->addWidget(combo_);
  layout->addWidget(items_, 3);
  dock_->setWidget(body);
  dock_->setMinimumWidth(frame_.PageMonitorWidth);
  frame_.addDockWidget(Qt::LeftDockWidgetArea, dock_);
  connect(pages_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!filling_ && row >= 0 && row != frame_.SelectedRow()) frame_.SelectRow(row);
  });
  connect(combo_, &QComboBox::activated, this, [this](int index) {
    auto page = static_cast<TAccessType>(combo_->itemData(index).toInt());
    if (frame_.CurrentWindow) frame_.CurrentWindow->SetAccessPage(page);
    ShowAccessPage(page);
  });
  favourites_.Load();
  FillAccessPageList(AccessTypeBit(atRemoteAction) | AccessTypeBit(atQuotePages) | AccessTypeBit(atSorvane));
  frame_.CurrentAccessPage = static_cast<TAccessType>(0xFF);
  ShowAccessPage(frame_.AccessPageByKind[tabNone]);
}

void TAccessBar::FillAccessPageList(TAccessTypes Offered) {
  offered_ = Offered;
  combo_->clear();
  for (int i = 0; i < kAccessTypeCount; ++i)
    if (Offered & AccessTypeBit(static_cast<TAccessType>(i))) combo_->addItem(AccessTypeCaptions[i], i);
}

void TAccessBar::ShowAccessPage(TAccessType Page) {
  auto select = [this](TAccessType p) {
    int i = combo_->findData(static_cast<int>(p));
    if (i >= 0) combo_->setCurrentIndex(i);
  };
  if (Page == frame_.CurrentAccessPage) {
    select(Page);
    return;
  }
  frame_.CurrentAccessPage = (offered_ & AccessTypeBit(Page)) ? Page : atRemoteAction;
  select(frame_.CurrentAccessPage);
  items_->clear();
  for (const std::string& s : PageItems(frame_.CurrentAccessPage)) items_->addItem(QString::fromStdString(s));
  if (frame_.CurrentAccessPage <= atChartFavourites && !frame_.OpenWindows.empty()) {
    frame_.AccessPageByKind[frame_.CurrentWindowKind] = frame_.CurrentAccessPage;
    if (frame_.CurrentWindow) frame_.CurrentWindow->SetAccessPage(frame_.CurrentAccessPage);
  }
}

std::vector<std::string> TAccessBar::PageItems(TAccessType Page) const {
  std::vector<std::string> out;
  switch (Page) {
    case atDrawingTools: {
      out = {"Standard Cursor", "Text Tool"};
      TDrawingToolRegister& reg = DrawingToolRegister();
      for (int n = 0; n < reg.ListedCount(); ++n)
        if (TDrawingToolAgent* a = reg.GetAgent(reg.IndexOfListed(n))) out.push_back(a->Caption());
      break;
    }
    case atIndicators:
      out = frame_.IndicatorNames;
      break;
    case atChartFavourites:
      for (const TChartFavourite& f : favourites_.Items) out.push_back(f.Item);
      break;
    case atRemoteAction:
      if (IRequestLog* log = frame_.RequestLog())
        for (int i = log->Count() - 1; i >= 0; --i) out.push_back(std::to_string(i));
      break;
    default:
      break;
  }
  return out;
}

void TAccessBar::CurrentWindowChanged(TSubjectForm* Form) {
  const TAccessTypes always = AccessTypeBit(atRemoteAction) | AccessTypeBit(atQuotePages) | AccessTypeBit(atSorvane);
  if (!Form) {
    FillAccessPageList(always);
    ShowAccessPage(frame_.AccessPageByKind[tabNone]);
    RefreshOpenPages();
    return;
  }
  FillAccessPageList(Form->AccessPages | always);
  TAccessType page;
  if (Form->FormType == tabOptionAnalysis || Form->FormType == tabSorvaneDetail || Form->GetCharter() ||
      Form->FormType == tabSplitScreen)
    page = Form->AccessPage;
  else
    page = frame_.AccessPageByKind[Form->FormType];
  ShowAccessPage(page);
  RefreshOpenPages();
}

void TAccessBar::RefreshOpenPages() {
  filling_ = true;
  pages_->clear();
  for (const auto& info : frame_.OpenWindows) pages_->addItem(QString::fromStdString(info->Form->GetDescription()));
  pages_->setCurrentRow(frame_.SelectedRow());
  filling_ = false;
}

void TAccessBar::Refresh() {
  favourites_.Purge();
  TAccessType page = frame_.CurrentAccessPage;
  frame_.CurrentAccessPage = static_cast<TAccessType>(0xFF);
  ShowAccessPage(page);
  RefreshOpenPages();
}

}  // namespace mivo
