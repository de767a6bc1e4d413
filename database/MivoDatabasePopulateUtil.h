#pragma once
// The default-row writers of the lookup tables. A writer knows its table, the
// columns it writes and its rows (database/MivoDefaultRows.h); the database check
// runs it as the last step of creating or rebuilding the table. Rows go only
// into a table that holds none, so rows copied back from an old table, or put
// there by the user or a data update, always win. The exchange writer has a
// second pass that rewrites two columns of the stored rows.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbase/DbfTable.h"
#include "database/MivoDefaultRows.h"

namespace mivo {

class TMivoTablePopulateUtil;

// A writer class reference: its name and how to make one on a data folder.
struct TPopulateUtilClass {
  std::string_view Name;
  std::unique_ptr<TMivoTablePopulateUtil> (*Create)(const std::filesystem::path& dataFolder);
};

// Splits "Class_Id, Order" into its names; blanks around the commas are dropped.
std::vector<std::string> SplitColumnNames(std::string_view text);

// Writes one default value into a column of the table's pending row: null
// blanks it, integers and floats go to numeric columns (a number too wide
// for the column with its decimals is left blank), texts are cut to a
// character column's width, Booleans go to logical columns and dates to date
// columns.
// Raises EDbfError when the value cannot be written at all.
void AssignTableValue(platform::TDbfField field, const TTableValue& value);

class TMivoTablePopulateUtil {
public:
  virtual ~TMivoTablePopulateUtil();
  TMivoTablePopulateUtil(const TMivoTablePopulateUtil&) = delete;
  TMivoTablePopulateUtil& operator=(const TMivoTablePopulateUtil&) = delete;

  // Adds the writer's rows to Items, in append order.
  virtual void AddDefaultRows() = 0;

  // Appends every item, in order, when the table holds no row; a table with
  // at least one row is left as it is. Opens the table (exclusively) unless
  // open and closes it on every way out. Errors pass to the caller.
  void FillIfEmpty();
  // Writes the update columns of every item into its stored row (see
  // LocateRow); an empty table is left alone. Opens and closes as above.
  void UpdateExistingRows();
  // Appends item `index` as a new row; columns the table lacks are skipped.
  void AppendRow(size_t index);
  // Writes the update columns of item `index` into its stored row, if any.
  void UpdateRow(size_t index);

  const std::filesystem::path& DataFolder() const { return dataFolder_; }
  const std::string& TableName() const { return tableName_; }
  // The table the passes open; the database check points a writer at the
  // files it is building.
  void SetTableName(std::string name) { tableName_ = std::move(name); }
  const std::vector<std::string>& Columns() const { return columns_; }
  const std::vector<std::string>& UpdateColumns() const { return updateColumns_; }

  TTableItemList Items;

protected:
  TMivoTablePopulateUtil(std::filesystem::path dataFolder, std::string tableName, std::string_view columns,
                         std::string_view updateColumns = {});
  void AddItems(const TTableItemList& items);
  // Positions the open table on the stored row that `item` updates; false
  // when there is none (the item is then skipped). The base has no rows to
  // update.
  virtual bool LocateRow(platform::TDbfTable& table, const TTableItem& item);

  platform::TDbfTable TableSet;

private:
  void OpenTable();
  void RunPass(bool update);

  std::filesystem::path dataFolder_;
  std::string tableName_;
  std::vector<std::string> columns_;
  std::vector<std::string> updateColumns_;
};

// A writer whose rows are the registered rows of its item class.
template <class Item>
class TPopulateTableOf : public TMivoTablePopulateUtil {
public:
  void AddDefaultRows() override { AddItems(RegisteredDefaultRows<Item>()); }

protected:
  using TMivoTablePopulateUtil::TMivoTablePopulateUtil;
};

#define MIVO_POPULATE_WRITER(Writer, Item)                        \
  class Writer : public TPopulateTableOf<Item> {                  \
  public:                                                         \
    static const TPopulateUtilClass ClassRef;                     \
    explicit Writer(const std::filesystem::path& dataFolder);     \
  }

// Symbols database.
MIVO_POPULATE_WRITER(TPopulateBondRatesTable, TBondRatesTableItem);
MIVO_POPULATE_WRITER(TPopulateClassificationTable, TClassificationTableItem);
MIVO_POPULATE_WRITER(TPopulateCountryTable, TCountryTableItem);
MIVO_POPULATE_WRITER(TPopulateCurrencyTable, TCurrencyTableItem);
// Main database.
MIVO_POPULATE_WRITER(TPopulateInstTable, TInstTableItem);
MIVO_POPULATE_WRITER(TPopulateInstFldTable, TInstFldTableItem);
MIVO_POPULATE_WRITER(TPopulatePortTypeTable, TPortTypeTableItem);
MIVO_POPULATE_WRITER(TPopulateServersTable, TServerTableItem);
MIVO_POPULATE_WRITER(TPopulateFundTypeTable, TFundTypeTableItem);
MIVO_POPULATE_WRITER(TPopulateOptStratTable, TOptStratTableItem);
MIVO_POPULATE_WRITER(TPopulateStratLegTable, TStratLegTableItem);
MIVO_POPULATE_WRITER(TPopulateStratLineTable, TStratLineTableItem);
MIVO_POPULATE_WRITER(TPopulateWorldClockCountryTable, TWorldClockCountryTableItem);
MIVO_POPULATE_WRITER(TPopulateWorldClockDaylightSavingTable, TWorldClockDaylightSavingTableItem);
MIVO_POPULATE_WRITER(TPopulateWorldClockCityTable, TWorldClockCityTableItem);

#undef MIVO_POPULATE_WRITER

// The exchange writer; its update pass rewrites COUNTRY and INSTRUMENT of the
// stored row with the item's exchange code.
class TPopulateExchangeTable : public TPopulateTableOf<TExchangeTableItem> {
public:
  static const TPopulateUtilClass ClassRef;
  explicit TPopulateExchangeTable(const std::filesystem::path& dataFolder);

protected:
  bool LocateRow(platform::TDbfTable& table, const TTableItem& item) override;
};

}  // namespace mivo
