#include "scanner/ServerScanRequest.h"

#include "base/Formatting.h"
#include "scanner/SeriesComparison.h"

namespace mivo {

std::string EscapeRequestAttribute(const std::string& Value) {
  std::string out;
  out.reserve(Value.size());
  for (char c : Value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '|': out += "&#124;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void TServerScanRequest::AddGroup(const TScanSearchGroup& Group) {
  for (TScanSearchGroup& g : Groups)
    if (CompareText(g.Instrument, Group.Instrument) == 0 && CompareText(g.Country, Group.Country) == 0 &&
        CompareText(g.Exchange, Group.Exchange) == 0) {
      g.P1 += Group.P1;
      g.P2 += Group.P2;
      return;
    }
  Groups.push_back(Group);
}

std::string TServerScanRequest::GroupKey(const TScanSearchGroup& G) {
  return "co=|" + EscapeRequestAttribute(G.Country) + "| e=|" + EscapeRequestAttribute(G.Exchange) + "| inst=|" +
         EscapeRequestAttribute(G.Instrument) + "| P1=|" + EscapeRequestAttribute(G.P1) + "| P2=|" +
         EscapeRequestAttribute(G.P2) + "|";
}

std::string TServerScanRequest::Build() const {
  const std::string date = ScanRequestDateText(Date);
  std::string doc = "<?xml version=|1.0| standalone=|yes| ?><ScanParams>";
  if (Predefined) {
    for (const TScanSearchGroup& g : Groups)
      doc += "<S7><r " + GroupKey(g) + " ScanName=|" + EscapeRequestAttribute(ScanName) + "| " + " FromDate=|" + date +
             "| /></S7>";
  } else if (Criteria) {
    for (int i = 0; i < Criteria->Count(); ++i) {
      const TScannerCriteriaItem* c = Criteria->GetItem(i);
      for (const TScanSearchGroup& g : Groups) {
        std::string open, record, close;
        c->GetRequestOpenTag(open);
        c->BuildRequestRecord(GroupKey(g) + " Seq=|" + std::to_string(i) + "|", Date, record);
        c->GetRequestCloseTag(close);
        doc += open + record + close;
      }
    }
  }
  return doc + "</ScanParams>";
}

}  // namespace mivo
