#include "database/OptionsDataModule.h"

namespace fs = std::filesystem;

namespace mivo {

TdmOptions* dmOptions = nullptr;

TCBDatabase& TdmOptions::Prepare(const fs::path& programFolder, const fs::path& folder) {
  if (!dmMain)
    ownedMain_ = TdmMain::CreateAt(folder, programFolder);
  else
    dmMain->SetDatabasePath(folder);
  return dmMain->cbdbMain;
}

TdmOptions::TdmOptions(const fs::path& programFolder) : TdmOptions(programFolder, programFolder / "DB") {}

TdmOptions::TdmOptions(const fs::path& programFolder, const fs::path& folder)
    : db_(Prepare(programFolder, folder)) {
  if (!dmOptions) dmOptions = this;
  TdmMain* main = dmMain;
  cbtblOptionStrat.SetBeforePost([main](platform::TDbfTable& t) {
    platform::TDbfField id = t.FieldByName("ID");
    if (id.AsInteger() == -1) id.SetAsInteger(main->NextUniqueNumber("OPT_STRAT"));
  });
  // Only the lines are numbered: rule and trade-setting rows carry the ids
  // their owners gave them.
  cbtblStratLine.SetBeforePost([main](platform::TDbfTable& t) {
    platform::TDbfField id = t.FieldByName("LINEID");
    if (id.AsInteger() == -1) {
      id.SetAsInteger(main->NextUniqueNumber("STRAT_LINE"));
      t.FieldByName("USERDEF").SetAsBoolean(true);
    }
  });
}

std::unique_ptr<TdmOptions> TdmOptions::CreateAt(const fs::path& folder, const fs::path& programFolder) {
  return std::unique_ptr<TdmOptions>(new TdmOptions(programFolder, folder));
}

TdmOptions::~TdmOptions() {
  for (TCBTable* t :
       {&cbtblOptionStrat, &cbtblStratLeg, &cbtblStratLine, &cbtblStratRule, &cbtblTradeSettings, &cbtblVolatility}) {
    try {
      if (t->Active()) t->Close();
    } catch (...) {
    }
  }
  if (dmOptions == this) dmOptions = nullptr;
}

}  // namespace mivo
