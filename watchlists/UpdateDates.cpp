#include "watchlists/UpdateDates.h"

#include "base/Formatting.h"
#include "core/ComUtils.h"
#include "core/ObjectFilers.h"
#include "database/SymbolsClassificationTypes.h"

namespace mivo {

TUpdateDate* TUpdateDateList::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

std::int32_t TUpdateDateList::GetUpdateDate(const std::string& Country, const std::string& Exchange,
                                            const std::string& Instrument) const {
  std::int32_t result = 0;
  for (const auto& d : items_) {
    if (!SameText(d->Instrument, Instrument)) continue;
    const bool applies = (d->Country.empty() && d->Exchange.empty()) ||
                         (SameText(d->Country, Country) && d->Exchange.empty()) ||
                         (SameText(d->Country, Country) && SameText(d->Exchange, Exchange));
    if (!applies) continue;
    if (result == 0 || d->UpdateDate < result) result = d->UpdateDate;
  }
  return result;
}

void TUpdateDateList::SetUpdateDate(const std::string& Country, const std::string& Exchange, std::int32_t Date,
                                    const std::string& Instrument) {
  for (const auto& d : items_)
    if (SameText(d->Country, Country) && SameText(d->Exchange, Exchange) && SameText(d->Instrument, Instrument)) {
      d->UpdateDate = Date;
      return;
    }
  items_.push_back(std::make_unique<TUpdateDate>(TUpdateDate{Country, Exchange, Instrument, Date}));
}

void TUpdateDateList::DeleteInstrument(const std::string& Instrument) {
  std::erase_if(items_, [&](const auto& d) { return SameText(d->Instrument, Instrument); });
}

void TUpdateDateList::LoadFromFiler(const TObjectFilerObject& Object) {
  items_.clear();
  for (int i = 0; i < Object.Objects().Count(); ++i) {
    const TObjectFilerObject* o = Object.Objects().GetItem(i);
    items_.push_back(std::make_unique<TUpdateDate>(TUpdateDate{o->ReadString("Country", ""), o->ReadString("Exchange", ""),
                                                               o->ReadString("Instrument", ""),
                                                               o->ReadInteger("UpdateDate", 0)}));
  }
}

void TUpdateDateList::SaveToFiler(TObjectFilerObject& Object) const {
  Object.Objects().Clear();
  for (const auto& d : items_) {
    auto o = std::make_unique<TObjectFilerObject>("UpdateDate");
    o->WriteString("Country", d->Country);
    o->WriteString("Exchange", d->Exchange);
    o->WriteString("Instrument", d->Instrument);
    o->WriteInteger("UpdateDate", d->UpdateDate);
    Object.Objects().Add(std::move(o));
  }
}

std::string XmlAttributeValue(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {
std::string Row(const std::string& Country, const std::string& Search, const std::string& Exchange,
                const std::string& Instrument, int St, int Sb, const std::string& Md) {
  return "<r co=\"" + XmlAttributeValue(Country) + "\" s=\"" + XmlAttributeValue(Search) + "\" e=\"" +
         XmlAttributeValue(Exchange) + "\" inst=\"" + XmlAttributeValue(Instrument) + "\" st=\"" +
         std::to_string(St) + "\" sb=\"" + std::to_string(Sb) + "\" md=\"" + XmlAttributeValue(Md) + "\"";
}
}  // namespace

std::string BuildRequestRow(const std::string& Country, const std::string& Exchange, const std::string& Instrument,
                            const TUpdateDateList& Dates, bool IncludeClassifications) {
  const std::string md = TComUtils::FormatDateOrZero("yyyymmdd", Dates.GetUpdateDate(Country, Exchange, Instrument));
  std::string extra;
  if (IncludeClassifications && !Instrument.empty())
    extra = "scl=\"1\" cmd=\"" +
            XmlAttributeValue(TComUtils::FormatDateOrZero(
                "yyyymmdd", Dates.GetUpdateDate(Country, Exchange, Instrument + "SMB_CLASS"))) +
            "\"";
  return Row(Country, "", Exchange, Instrument, 0, 0, md) + " " + extra + ">";
}

std::string BuildRequestRows(const std::vector<TClassificationNode*>& Leaves, const TUpdateDateList& Dates,
                             bool IncludeClassifications) {
  TSearchGroupList groups;
  for (const TClassificationNode* leaf : Leaves)
    if (leaf) groups.AddNode(*leaf);
  std::string text;
  for (int i = 0; i < groups.Count(); ++i) {
    const TSearchGroup& g = *groups.GetItem(i);
    text += BuildRequestRow(g.Country, g.Exchange, g.Instrument, Dates, IncludeClassifications);
  }
  return text;
}

std::string BuildSearchRow(const std::vector<std::string>& Path, const std::string& Search, int St, int Sb) {
  auto item = [&](std::size_t i) { return i < Path.size() ? Path[i] : std::string(); };
  return Row(item(1), Search, item(2), item(0), St, Sb, "0") + "/>";
}

std::string BuildWarrantRow(bool RemoveAll) {
  if (RemoveAll) return "<r co=\"\" s=\"\" e=\"\" inst=\"Warrant\" st=\"0\" sb=\"0\" md=\"0\">";
  return Row("Australia", "", "ASX", "Warrant", 0, 0, "0") + "/>";
}

}  // namespace mivo
