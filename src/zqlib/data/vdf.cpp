// Virtual data files: their definitions, opening one over its details and
// data areas, closing it, and the area number. One file is open at a time
// for the whole runtime; definitions and the open file belong to no server.
#include <string>
#include <string_view>
#include <vector>

#include "rt/rt.h"
#include "zqlib/data/areas.h"
#include "zqlib/data/cursors.h"
#include "zqlib/data/electrons.h"
#include "zqlib/data/records.h"

namespace zqlib::data {
namespace {

// Three names of an area, one blank between each two, for the report.
rt::Value areaText(const rt::Args& args, int first) {
  return args[first].textOrEmpty() + " " + args[first + 1].textOrEmpty() + " " + args[first + 2].textOrEmpty();
}

rt::Value ZQ_NVDF(rt::Args& args) {
  std::vector<rt::Value> fields;
  for (int i = 1; i <= static_cast<int>(VirtualDataFile::kFields); ++i) fields.push_back(args[i]);
  append(pub::kVdfs, rt::makeList(std::move(fields)));
  report(" Creating New Virtual Data File...", {{"     File Name :", args[1]},
                                                  {"     Details in :", areaText(args, 2)},
                                                  {"     Data in :", areaText(args, 5)}});
  return {};
}

// The last definition whose name begins with `name`, with regard to case.
rt::ListPtr lastDefinition(const std::string& name) {
  rt::ListPtr found;
  for (const rt::Value& rec : table(pub::kVdfs)) {
    const rt::List* r = checkRecord(rec, VirtualDataFile::kFields, VirtualDataFile::kTable);
    if (!r) return nullptr;
    if (const rt::Value& n = field(*r, VirtualDataFile::kName); n.isText() && n.text().starts_with(name))
      found = rec.listPtr();
  }
  return found;
}

// The area named by fields `first` to `first` + 2 of a definition, as the
// copy and move calls look one up; none of its levels without a definition.
electrons::AreaIds areaOf(const rt::ListPtr& definition, int first) {
  if (!definition) return {};
  const rt::List& d = *definition;
  return lookUpArea(nullptr, field(d, first), field(d, first + 1), field(d, first + 2));
}

// A details variable's name cut at its first two "_": the field name, the
// type and the length (all that follows, further "_" included). A piece
// that the name lacks is the empty text.
rt::Value fieldOf(std::string_view name) {
  std::string_view pieces[3] = {name, {}, {}};
  for (int i = 0; i < 2; ++i) {
    const size_t cut = pieces[i].find('_');
    if (cut == std::string_view::npos) break;
    pieces[i + 1] = pieces[i].substr(cut + 1);
    pieces[i] = pieces[i].substr(0, cut);
  }
  return FieldDefinition::make(std::string(pieces[0]), std::string(pieces[1]), std::string(pieces[2]));
}

void openReport(const std::string& name, const rt::List& fields) {
  if (!publicVar(pub::kVisible).isTrue()) return;
  rt::consoleSetColor("BG+/RB");
  rt::consoleClear();
  rt::consoleLine(" Open Virtual Data File...");
  rt::consoleLine("  " + name);
  rt::consoleLine("     Details :");
  for (const rt::Value& f : fields) {
    if (!f.isList() || f.list().size() < FieldDefinition::kFields) continue;
    for (int piece = FieldDefinition::kName; piece <= FieldDefinition::kLength; ++piece)
      rt::consoleLine(field(f.list(), piece).textOrEmpty() + " ");
  }
  rt::consoleWaitKey();
}

// An open of a name that the open file's name begins with (the empty name
// among them) is skipped.
rt::Value ZQ_OVDF(rt::Args& args) {
  if (!args[1].isText()) {
    (void)args.text(1, "ZQ_OVDF");
    return {};
  }
  const std::string name = args[1].text();
  if (const rt::Value& open = mem(kOpenVdf); open.isText() && open.text().starts_with(name)) return {};
  append(pub::kAreas, AreaRecord::make(mem(kCurrentArea), name));
  mem(kOpenVdf) = name;
  const rt::ListPtr definition = lastDefinition(name);
  const rt::ListPtr fields = rt::makeList({}).listPtr();
  mem(kVdfFields) = fields;

  const electrons::AreaIds data = areaOf(definition, VirtualDataFile::kDataAtom);
  const electrons::AreaIds details = areaOf(definition, VirtualDataFile::kDetailsAtom);
  const Memory m;
  m[kVdfDataAtom] = data.atom;
  m[kVdfDataShell] = data.shell;
  m[kVdfDataSubshell] = data.subshell;
  m[kVdfDetailsAtom] = details.atom;
  m[kVdfDetailsShell] = details.shell;
  m[kVdfDetailsSubshell] = details.subshell;

  for (size_t p : electrons::Area::ofEveryServer(details).positions()) {
    const rt::List& e = electrons::at(p).list();
    const rt::Value& variable = field(e, Electron::kName);
    if (sameNumber(field(e, Electron::kKind), rt::Value::integer(kVariable)) && variable.isText())
      fields->push(fieldOf(variable.text()));
  }
  m[kVdfRecord] = rt::Value::integer(0);
  m[kVdfRecordCount] = rt::Value::integer(static_cast<int64_t>(electrons::Area::ofEveryServer(data).count()));
  openReport(name, *fields);
  return {};
}

// The record number, the count and the data area of the closed file stay.
rt::Value ZQ_CVDF(rt::Args&) {
  const Memory m;
  m[kOpenVdf] = "";
  m[kCurrentArea] = rt::Value::integer(0);
  m[kVdfFields] = rt::makeList({});
  return {};
}

rt::Value ZQ_SAREA(rt::Args& args) {
  mem(kCurrentArea) = args[1];
  return {};
}

rt::Value ZQ_GAANUM(rt::Args&) { return mem(kCurrentArea); }
rt::Value ZQ_GAVDFNAME(rt::Args&) { return mem(kOpenVdf); }

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_NVDF", ZQ_NVDF},   {"ZQ_OVDF", ZQ_OVDF},     {"ZQ_CVDF", ZQ_CVDF},
    {"ZQ_SAREA", ZQ_SAREA}, {"ZQ_GAANUM", ZQ_GAANUM}, {"ZQ_GAVDFNAME", ZQ_GAVDFNAME},
};

}  // namespace

extern const rt::ProcTable kVdfProcs = kProcs;

}  // namespace zqlib::data
