#include "startpage/forms/StartPageListPanels.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "platform/qt/ItemViewLooks.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "startpage/forms/StartPageForm.h"
#include "startpage/forms/StartPageMarketWrapPanel.h"
#include "startpage/forms/StartPagePortfolioSummary.h"
#include "startpage/forms/StartPagePrecomputedPanel.h"
#include "watchlists/UserFileCatalogue.h"
#include "startpage/forms/StartPageFolders.h"

namespace mivo {

namespace {

constexpr int kImageRole = Qt::UserRole, kFileRole = Qt::UserRole + 1;
constexpr int kQuoteListKind = 2;

QTreeWidget* ListTree(QWidget* Parent, const char* Name, TStartPageColumnView& View) {
  auto* t = new QTreeWidget(Parent);
  t->setObjectName(Name);
  t->setRootIsDecorated(false);
  View.Init(t, {60, 61});
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TStartPageFormBase::AlternateRowErase(t);
  TStartPageFormBase::PrepareHeader(t);
  View.Load();
  return t;
}

void AddRow(QTreeWidget* Tree, const std::string& Name, const std::string& Modified, int Image,
            const std::string& File) {
  auto* row = new QTreeWidgetItem(Tree, {QString::fromStdString(Name), QString::fromStdString(Modified)});
  row->setData(0, kImageRole, Image);
  row->setData(0, kFileRole, QString::fromStdString(File));
  row->setIcon(0, Tree->style()->standardIcon(Image == kQuoteListImage ? QStyle::SP_FileDialogListView
                                              : Image == kSplitScreenImage ? QStyle::SP_TitleBarNormalButton
                                                                           : QStyle::SP_FileIcon));
}

std::string FileDay(const std::string& File) {
  const QFileInfo info(QString::fromStdString(File));
  if (!info.exists()) return {};
  const QDate day = info.lastModified().date();
  return DateToStr(EncodeDate(day.year(), day.month(), day.day()));
}

// A double click on a row focuses it and opens it.
class TRowOpener : public QObject {
public:
  TRowOpener(QTreeWidget* Tree, std::function<void()> Open) : QObject(Tree), tree_(Tree), open_(std::move(Open)) {
    Tree->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == tree_->viewport() && Event->type() == QEvent::MouseButtonDblClick) {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      if (mouse->button() != Qt::LeftButton) return false;
      if (QTreeWidgetItem* item = tree_->itemAt(mouse->position().toPoint())) tree_->setCurrentItem(item);
      open_();
      return true;
    }
    return false;
  }

private:
  QTreeWidget* tree_;
  std::function<void()> open_;
};

bool IsSplitScreen(const std::string& File) { return UpperCase(std::filesystem::path(File).extension().string()) == ".MCS"; }

}  // namespace

TfrmStartPageChartPages::TfrmStartPageChartPages(QWidget* Owner) : TStartPageFormBase(Owner) {
  setObjectName("frmStartPageChartPages");
  QHBoxLayout* row = nullptr;
  QVBoxLayout* column = AddHeader("Chart Pages", row);
  vstChartPages = ListTree(this, "vstChartPages", view_);
  column->addWidget(vstChartPages, 1);
  platform::SetEmptyNote(vstChartPages, "No chart pages have been saved.");
  const std::string program = StartPageProgramFolder();
  const std::string folder = program + "Chart Pages/";
  CollectChartFiles(Files, "*.mcp", folder, true, true, program);
  CollectChartFiles(Files, "*.mcs", folder, false, true, program);
  Files.Sort(CompareChartItemsFolderFirst);
  for (int i = 0; i < Files.Count(); ++i) {
    const TChartItem* f = Files.GetItem(i);
    AddRow(vstChartPages, f->Name, FileDay(f->FileName), IsSplitScreen(f->FileName) ? kSplitScreenImage : kChartPageImage,
           f->FileName);
  }
  new TRowOpener(vstChartPages, [this] { OpenFocused(); });
}

void TfrmStartPageChartPages::OpenFocused() {
  if (vstChartPages->topLevelItemCount() == 0) {
    MessageDlg("There are no Chart Pages to Open.", mtInformation, {mbOK});
    return;
  }
  QTreeWidgetItem* row = vstChartPages->currentItem();
  if (!row) {
    MessageDlg("Please select the Chart Page you wish to Open.", mtInformation, {mbOK});
    return;
  }
  const std::string name = row->text(0).toStdString();
  const int at = Files.IndexOfName(name);
  if (at < 0) return;
  const std::string file = Files.GetItem(at)->FileName;
  if (IsSplitScreen(file)) TGlobalForms::OpenSplitScreen(name, file);
  else TGlobalForms::OpenChartFile(file, name);
}

TftmStartPageQuotePages::TftmStartPageQuotePages(QWidget* Owner) : TStartPageFormBase(Owner) {
  setObjectName("ftmStartPageQuotePages");
  QHBoxLayout* row = nullptr;
  QVBoxLayout* column = AddHeader("Quote Lists", row);
  vstWatchLists = ListTree(this, "vstWatchLists", view_);
  column->addWidget(vstWatchLists, 1);
  platform::SetEmptyNote(vstWatchLists, "No quote lists have been saved.");
  if (auto* lists = MainDatabase ? dynamic_cast<TFileDescList*>(MainDatabase->FileList(kQuoteListKind)) : nullptr)
    for (int i = 0; i < lists->Count(); ++i) {
      const TFileDesc* d = lists->GetItem(i);
      const std::string file =
          std::filesystem::path(d->Filename).is_absolute() ? d->Filename : lists->GetFileName(d->Name);
      AddRow(vstWatchLists, d->Name, d->DateModified == 0 ? std::string() : DateToStr(d->DateModified), kQuoteListImage,
             file);
    }
  new TRowOpener(vstWatchLists, [this] { OpenFocused(); });
}

void TftmStartPageQuotePages::OpenFocused() {
  if (vstWatchLists->topLevelItemCount() == 0) {
    MessageDlg("There are no Quote Lists to Open.", mtInformation, {mbOK});
    return;
  }
  QTreeWidgetItem* row = vstWatchLists->currentItem();
  if (!row) {
    MessageDlg("Please select the Quote List you wish to Open.", mtInformation, {mbOK});
    return;
  }
  TGlobalForms::OpenWatchListFile(row->data(0, kFileRole).toString().toStdString());
}

void TftmStartPageQuotePages::LoadSettings(TObjectFilerObject& Entry) {
  resize(width(), Entry.ReadInteger("pnlQuotePageListHeight", 274));
}

void TftmStartPageQuotePages::SaveSettings(TObjectFilerObject& Entry) {
  Entry.WriteInteger("pnlQuotePageListHeight", height());
}

void RegisterStartPageListPanels() {
  auto& classes = StartPagePanelClasses();
  classes["StartPageChartPages"] = [](QWidget* o) { return new TfrmStartPageChartPages(o); };
  classes["StartPageQuotePages"] = [](QWidget* o) { return new TftmStartPageQuotePages(o); };
  classes["StartPagePrecomputed"] = [](QWidget* o) { return new TfrmStartPagePrecomputed(o); };
  classes["StartPageMarketWrap"] = [](QWidget* o) { return new TfrmStartPageMarketWrap(o); };
  classes["StartPagePortfolioSummary"] = [](QWidget* o) { return new TfrmStartPagePortfolioSummary(o); };
}

}  // namespace mivo
