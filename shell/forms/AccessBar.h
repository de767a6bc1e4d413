#pragma once
// The access bar beside the page monitor: its pages follow the current child
// window (each window keeps its own page; other kinds keep one page per kind)
// and the chart favourites, kept in "Settings/ChartDefaults/ChartFavorites.chd".
#include <QObject>

#include <string>
#include <vector>

#include "core/ObserverSubjectInterfaces.h"
#include "core/forms/SubjectForms.h"

class QComboBox;
class QDockWidget;
class QListWidget;

namespace mivo {

class TfrmMain;

struct TChartFavourite {
  TAccessDataType Kind = adtNone;
  std::string Item;
  bool operator==(const TChartFavourite&) const = default;
};

class TChartFavourites {
public:
  explicit TChartFavourites(std::string ProgramFolder) : folder_(std::move(ProgramFolder)) {}
  // A missing or unreadable file gives an empty list.
  void Load();
  void Save() const;
  // False when one of that kind and name is there already.
  bool Add(TAccessDataType Kind, const std::string& Item);
  bool Remove(TAccessDataType Kind, const std::string& Item);
  // Drops drawing-tool favourites whose tool is no longer registered.
  void Purge();
  std::string FileName() const;
  std::vector<TChartFavourite> Items;

private:
  std::string folder_;
};

class TAccessBar : public QObject {
  Q_OBJECT
public:
  explicit TAccessBar(TfrmMain& Frame);

  // The page of a new current window (none: nothing open).
  void CurrentWindowChanged(TSubjectForm* Form);
  void FillAccessPageList(TAccessTypes Offered);
  void ShowAccessPage(TAccessType Page);
  // After the application's initialisation and on demand.
  void Refresh();

  TAccessTypes Offered() const { return offered_; }
  QComboBox* Combo() const { return combo_; }
  QDockWidget* Dock() const { return dock_; }
  QListWidget* OpenPages() const { return pages_; }
  TChartFavourites& Favourites() { return favourites_; }
  // The names a grid page lists (Drawing Tools, Favorites...).
  std::vector<std::string> PageItems(TAccessType Page) const;

  // The page-monitor list of the open windows, in opening order.
  void RefreshOpenPages();

private:
  TfrmMain& frame_;
  QDockWidget* dock_ = nullptr;
  QComboBox* combo_ = nullptr;
  QListWidget* pages_ = nullptr;
  QListWidget* items_ = nullptr;
  TAccessTypes offered_ = 0;
  TChartFavourites favourites_;
  bool filling_ = false;
};

}  // namespace mivo
