#pragma once
// The dates of the last symbol update per group (instrument, country,
// exchange), and the request rows the wizards send to the symbol service
// for the groups the user chose.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mivo {

class TClassificationNode;
class TObjectFilerObject;

struct TUpdateDate {
  std::string Country, Exchange, Instrument;
  std::int32_t UpdateDate = 0;  // a date serial; 0 never
};

class TUpdateDateList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TUpdateDate* GetItem(int Index) const;
  // The earliest date of the entries that apply (instrument alone, its
  // country alone, or country and exchange), in list order: while the result
  // is 0 the next one replaces it. 0 when none does.
  std::int32_t GetUpdateDate(const std::string& Country, const std::string& Exchange,
                             const std::string& Instrument) const;
  void SetUpdateDate(const std::string& Country, const std::string& Exchange, std::int32_t Date,
                     const std::string& Instrument);
  void DeleteInstrument(const std::string& Instrument);
  void Clear() { items_.clear(); }
  void LoadFromFiler(const TObjectFilerObject& Object);
  void SaveToFiler(TObjectFilerObject& Object) const;

private:
  std::vector<std::unique_ptr<TUpdateDate>> items_;
};

// A value for a double-quoted XML attribute: &, <, > and " escaped.
std::string XmlAttributeValue(const std::string& Text);

// The opening row of one group of a symbol-update request, every value
// escaped: md the group's update date ("yyyymmdd", or "0"), and with
// classifications, for a group with an instrument, also scl="1" and cmd the
// date of the instrument's classifications.
std::string BuildRequestRow(const std::string& Country, const std::string& Exchange, const std::string& Instrument,
                            const TUpdateDateList& Dates, bool IncludeClassifications);
// One such row per search group the leaves merge into.
std::string BuildRequestRows(const std::vector<TClassificationNode*>& Leaves, const TUpdateDateList& Dates,
                             bool IncludeClassifications);
// A self-closing row for a search: the path items are instrument, country
// and exchange (missing items empty).
std::string BuildSearchRow(const std::vector<std::string>& Path, const std::string& Search, int St, int Sb);
std::string BuildWarrantRow(bool RemoveAll);

}  // namespace mivo
