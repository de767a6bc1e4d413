#pragma once
// Where the fundamentals database lives, its one shared connection, and the
// update packs applied to it at start-up.
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace mivo {

class TFundamentalDataProvider {
public:
  // The first configured database's folder + "/Fundamental/FundDB.db3"; empty without one.
  static std::string GetDatabaseFile();
  // The seed copy: "Settings/FundDB.db3" in the program folder.
  static std::string GetSeedFile();
  // True without a seed copy; else false without a configured database; else
  // whether the database file exists. Makes sure the data module exists.
  static bool CheckDatabase();
  // The shared connection: opened and closed in pairs, never twice at once.
  static void OpenDatabase();
  static void OpenDatabase(const std::string& File);
  static void CloseDatabase();
  static sqlite3* Connection();
};

class TFundamentalDataUpdater {
public:
  TFundamentalDataUpdater();
  // Shows "Applying update: <pack>" while a pack runs, "" after it.
  std::function<void(const std::string& Caption)> StatusControl;
  // Program folder holding "Updates/" (the program's own unless set) and the
  // database the packs go into (GetDatabaseFile unless set).
  std::string ProgramFolder;
  std::string DatabaseFile;

  void Execute();
  const std::vector<std::string>& Packs() const { return packs_; }

private:
  void FindPacks();
  void ApplyPacks();
  // The pack's version when it is higher than the database's, else 0.
  int NeedsUpdate(const std::string& Pack);
  void ApplyPack(const std::string& Pack, int Version);

  std::vector<std::string> packs_;
};

}  // namespace mivo
