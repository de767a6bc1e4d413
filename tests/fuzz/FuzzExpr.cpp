// The expression parser on outside texts (filters and tag keys), each
// evaluated against one record.
#include <string>
#include <vector>

#include "platform/dbase/DbfExpr.h"
#include "tests/fuzz/FuzzTarget.h"

using namespace mivo;
using namespace mivo::platform;
using namespace mivo::platform::dbf;

MIVO_FUZZ_TARGET(FuzzExpr) {
  static const std::vector<TFieldLayout> fields{{"NAME", 'C', 10, 0, 1}, {"QTY", 'N', 11, 0, 11},
                                                {"PRICE", 'N', 10, 2, 22}, {"DT", 'D', 8, 0, 32},
                                                {"FLAG", 'L', 1, 0, 40}};
  static const std::string record = [] {
    std::string r(41, ' ');
    r.replace(1, 5, "Stock");
    r.replace(19, 2, "42");
    r.replace(26, 6, "123.45");
    r.replace(32, 8, "20240102");
    r[40] = 'T';
    return r;
  }();
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    TExpression e(text, fields);
    TEvalContext ctx;
    ctx.Record = record.data();
    ctx.RecNo = 1;
    std::string out;
    switch (e.Type()) {
      case etLogical: e.EvalBool(ctx); break;
      case etText: e.EvalText(ctx, out); break;
      default: e.EvalNumber(ctx); break;
    }
    TKeyBuilder key(text, fields);
    key.Build(ctx, out);
  } catch (const EDbfError&) {
  } catch (const EConvertError&) {
  }
  return 0;
}
