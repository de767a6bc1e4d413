#pragma once
// The fundamentals update queue: provider replies wait here and are written
// one per timer tick on the main thread while a small pop-up names the
// symbol; afterwards the observing windows reload it.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/MivoRemoteDataClasses.h"
#include "core/SymbolListUnit.h"
#include "fundamentals/FundamentalDatabase.h"
#include "fundamentals/FundamentalUpdateElement.h"

namespace mivo {

class TSubjectForm;

// "%s is updating data for %s": frameless, non-modal, 170 x 65, closed by code.
class TSQLiteUpdatePopup : public QWidget {
  Q_OBJECT
public:
  TSQLiteUpdatePopup();
  void SetTexts(const QString& Title, const QString& Text);
  QString TitleText() const;
  QString Text() const;

protected:
  void paintEvent(QPaintEvent*) override;
};

class TSQLiteThreadProcessor : public QObject {
  Q_OBJECT
public:
  // The process's queue; nullptr before Create and after Free.
  static TSQLiteThreadProcessor* Instance();
  static TSQLiteThreadProcessor& Create();
  static void Free();

  TSQLiteThreadProcessor();
  ~TSQLiteThreadProcessor() override;

  void EnqueueScript(const TSymbolRec& Symbol, const std::string& Script, std::int32_t CallType, std::int32_t DayDate);
  void EnqueueStreetEvents(const TSymbolRec& Symbol, const TStreetEventDataRec& Events);
  void AddObserver(TSubjectForm* Window);
  void RemoveObserver(TSubjectForm* Window);
  void SetPaused(bool Value);
  bool Paused() const { return paused_; }
  void Clear();
  int Count() const { return static_cast<int>(elements_.size()); }
  QTimer& Timer() { return timer_; }
  // The timer's event: writes at most one element.
  void ProcessNext();

private:
  void NotifyObservers(const TSymbolRec& Symbol);
  void ShowPopup(const TSymbolRec& Symbol);
  void ClosePopup();

  QTimer timer_;
  bool paused_ = false;
  std::deque<std::unique_ptr<TSQLiteThreadElement>> elements_;
  std::vector<QPointer<TSubjectForm>> observers_;
  QPointer<TSQLiteUpdatePopup> popup_;
};

}  // namespace mivo
