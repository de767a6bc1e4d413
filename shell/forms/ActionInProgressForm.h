#pragma once
// The remote-action window: a floating palette listing the requests of the
// remote-data router's log, newest last, with their source, description,
// detail and whether they are still running.
#include "shell/forms/FloatingForm.h"

class QTreeWidget;

namespace mivo {

class TRequestLogList;

class TfrmActionInProgress : public TFloatingFormBase {
  Q_OBJECT
public:
  static constexpr std::int32_t kCloseCode = 155;
  // Shows the given log (none: the main frame's, when it keeps one).
  explicit TfrmActionInProgress(QWidget* Owner, TRequestLogList* Log = nullptr);
  ~TfrmActionInProgress() override;

  void Update(std::int32_t Kind, const std::string& Data) override;
  void SetLog(TRequestLogList* Log);
  TRequestLogList* Log() const { return log_; }
  QTreeWidget* ActionList() const { return lvActions; }
  void RefreshList();

private:
  QTreeWidget* lvActions = nullptr;
  TRequestLogList* log_ = nullptr;
};

}  // namespace mivo
