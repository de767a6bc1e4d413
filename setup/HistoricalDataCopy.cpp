#include "setup/HistoricalDataCopy.h"

#include <algorithm>
#include <fstream>

#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "online/ConnectionDialer.h"
#include "platform/Zip.h"
#include "setup/DataCopy.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& Root, const std::string& Relative) {
  std::error_code ec;
  return fs::exists(FindOnDrive(Root, Relative), ec);
}

std::vector<std::string> Lines(const fs::path& File) {
  std::vector<std::string> out;
  std::ifstream in(File, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// Comma-separated fields; a field in double quotes may hold commas.
std::vector<std::string> Fields(const std::string& Line) {
  std::vector<std::string> out;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < Line.size(); ++i) {
    const char c = Line[i];
    if (quoted) {
      if (c == '"' && i + 1 < Line.size() && Line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  out.push_back(field);
  return out;
}

bool PlainNumber(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

int RecogniseDataCD(const fs::path& Root) {
  if (!Exists(Root, "Data/DataDate.zip") || !Exists(Root, "Readme.txt")) return cdNone;
  const std::vector<std::string> readme = Lines(FindOnDrive(Root, "Readme.txt"));
  const std::string first = readme.empty() ? std::string() : LowerCase(readme[0]);
  if (first.find("metastock") != std::string::npos)
    return Exists(Root, "Data/MSAlpha.zip") || Exists(Root, "Data/MSClass.zip") ? cdMetaStock : cdNone;
  if (first.find("fund") != std::string::npos) return Exists(Root, "Data/FundDB.zip") ? cdFundamental : cdNone;
  return Exists(Root, "Data/MIVOInt.zip") ? cdMivo : cdNone;
}

TCDMarkets LoadCDMarkets(const fs::path& Root) {
  TCDMarkets m;
  if (Exists(Root, "Data/Markets.txt")) {
    for (const std::string& line : Lines(FindOnDrive(Root, "Data/Markets.txt"))) {
      const std::vector<std::string> f = Fields(line);
      if (f.size() != 4) continue;
      const std::int64_t size = PlainNumber(f[3]) ? std::stoll(f[3]) : 0;
      m.Lines.push_back({f[0] + "|" + f[1] + "|" + f[2], size});
      if (!f[1].empty() && std::find(m.Items.begin(), m.Items.end(), f[1]) == m.Items.end()) m.Items.push_back(f[1]);
    }
  } else if (Exists(Root, "Data/Instruments.txt")) {
    m.InstrumentMode = true;
    for (const std::string& line : Lines(FindOnDrive(Root, "Data/Sizes.txt"))) {
      const auto eq = line.find('=');
      if (eq != std::string::npos) m.Sizes[line.substr(0, eq)] = line.substr(eq + 1);
    }
    for (const std::string& line : Lines(FindOnDrive(Root, "Data/Instruments.txt")))
      if (!line.empty()) m.Items.push_back(line);
  }
  return m;
}

TSpaceNeeded NeededSpace(const TCDMarkets& Markets, int CDType, const std::vector<std::string>& Ticked) {
  TSpaceNeeded s;
  for (const std::string& item : Ticked) {
    if (Markets.InstrumentMode) {
      const auto at = Markets.Sizes.find(item);
      if (at == Markets.Sizes.end()) continue;
      const std::vector<std::string> parts = SplitAt(at->second, ',');
      if (CDType == cdMivo && PlainNumber(parts[0])) s.Own += std::stoll(parts[0]) / 1024000;
      if (CDType == cdMetaStock && parts.size() > 1 && PlainNumber(parts[1]))
        s.MetaStock += std::stoll(parts[1]) / 1024000;
    } else {
      for (const auto& [text, size] : Markets.Lines) {
        if (text.find("MIVO|" + item + "|") != std::string::npos) {
          if (CDType == cdMivo) s.Own += size;
          if (CDType == cdFundamental) s.Fundamental += size;
        }
        if (text.find("MetaStock|" + item + "|") != std::string::npos && CDType == cdMetaStock) s.MetaStock += size;
      }
    }
  }
  return s;
}

std::vector<std::string> WizardDataFormatNames(const fs::path& Root) {
  std::vector<std::string> names;
  for (const std::string& line : Lines(FindOnDrive(Root, "Data/WizardDataFormats.txt"))) {
    const auto eq = line.find('=');
    if (eq != std::string::npos && eq > 0) names.push_back(line.substr(0, eq));
  }
  return names;
}

std::string ReadDataDate(const fs::path& Root, const std::string& Password) {
  try {
    platform::TZipReader zip;
    zip.OpenFile(FindOnDrive(Root, "Data/DataDate.zip"));
    zip.SetPassword(Password);
    if (zip.Count() == 0) return {};
    return zip.ExtractToMemory(0);
  } catch (const std::exception&) {
    return {};
  }
}

std::string DataDateQuestion(const std::string& DataDate) {
  const std::string t = Trim(DataDate);
  TDateTime date = 0;
  if (t.size() == 8 && PlainNumber(t) &&
      TryEncodeDate(std::stoi(t.substr(0, 4)), std::stoi(t.substr(4, 2)), std::stoi(t.substr(6, 2)), date))
    return "The last date of your Database is " + FormatDateTime("dddddd", date) +
           ". Do you want to build data to download from the date of the CD until now?";
  return "The Last date of your Database is unknown. Do you wish to notify the server so that files can be built "
         "for you to download?";
}

namespace {
// Every character but the unreserved ones, the slash too.
std::string EncodeQueryValue(const std::string& Text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}
}  // namespace

std::string BuildRequestPath(const std::string& Login, const std::string& DataDate, int CDType,
                             const std::vector<std::string>& Markets) {
  std::string markets;
  for (const std::string& m : Markets) markets += (markets.empty() ? "" : ",") + m;
  return "MIVOKelvarn/SoftBuildData.asp?Login=" + EncodeQueryValue(Login) + "&BuildDate=" + EncodeQueryValue(DataDate) +
         "&CDType=" + std::to_string(CDType) + "&Markets=" + EncodeQueryValue("\"" + markets + "\"");
}

TBuildRequestResult RunBuildRequest(const std::string& Path, const TBuildRequestHooks& Hooks) {
  TBuildRequestResult result;
  const std::string retry = "Do you wish to Edit your Connection Settings and try again?";
  auto again = [&](const std::string& question) {
    return MessageDlg(question, mtConfirmation, {mbYes, mbNo}) == mrYes && Hooks.EditSettings &&
           Hooks.EditSettings();
  };
  while (!(Hooks.Cancelled && *Hooks.Cancelled)) {
    std::unique_ptr<TConnectionDialer> dialer = Hooks.MakeDialer();
    if (!dialer->Connect(false)) {
      if (again(Hooks.ApplicationTitle + " was unable to connect to the server. " + "\r" + retry)) continue;
      result.Status = Hooks.ApplicationTitle + " was unable to connect to the server.";
      return result;
    }
    std::string reply;
    try {
      const platform::THttpReply r = dialer->HTTP().Get("https://" + dialer->Host() + "/" + Path);
      if (r.Status < 400) reply = r.Body;
    } catch (const std::exception&) {
      reply.clear();
    }
    dialer->Disconnect();
    if (reply.empty()) {
      if (again("An Invalid Reponse was retrieved from the Server. " + retry)) continue;
      result.Status = "An Invalid Response was received from the Server.";
      return result;
    }
    const std::vector<std::string> items = SplitAt(reply, ';');
    if (items.size() == 2) {
      std::map<std::string, std::string> values;
      for (const std::string& item : items) {
        const auto eq = item.find('=');
        values[Trim(item.substr(0, eq))] = eq == std::string::npos ? std::string() : item.substr(eq + 1);
      }
      if (LowerCase(Trim(values["Success"])) == "true") {
        result.Success = true;
        result.Status = "Data was successfully built and should be available within the next 1 hour.";
      } else {
        result.Status = "Data was unable to be built as an Error Message was received from the Server:";
        result.Error = values["ErrorMessage"] + ".";
      }
      return result;
    }
    if (again("An Invalid Reponse was retrieved from the Server. " + retry)) continue;
    result.Status = "An Invalid Response was retrieved from the Server:";
    result.Error = reply;
    return result;
  }
  return result;
}

}  // namespace mivo
