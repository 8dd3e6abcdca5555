// The HTML error log "ErrorLog.htm": only ever appended to, one entry per
// fatal error, each closed by "</BODY></HTML>".
#include "errorsys/common.h"
#include "errorsys/errorsys.h"
#include "errorsys/module.h"
#include "kit/kit.h"
#include "kit/names.h"

namespace errorsys {
namespace {

constexpr std::string_view kTitle = "Runtime Errorlog File<br>";
constexpr std::string_view kStyle =
    "<style> body{ font-family: sans-serif;background-color: #ffffff;font-size: 75%;color: "
    "#000000;}h1{font-family: sans-serif;font-size: 150%;color: #0000cc;font-weight: "
    "bold;background-color: #f0f0f0;}.updated{font-family: sans-serif;color: #cc0000;font-size: "
    "110%;}.normaltext{font-family: sans-serif;font-size: 100%;color: #000000;font-weight: "
    "normal;text-transform: none;text-decoration: none;}</style>";
static_assert(kStyle.size() == 402);

bool writable(int handle) { return handle >= 0 && logSwitchOn(); }

// The entry opened by htmlErrorLog() reaches the file in one write when it
// is ended, so a write that fails (a full disk, the file-size limit) leaves
// no half entry behind.
struct PendingEntry {
  int handle = -1;
  std::string text;
} pending;

void put(int handle, std::string_view bytes) {
  if (handle == pending.handle)
    pending.text += bytes;
  else
    rt::fwrite(handle, bytes);
}

std::string logPath() {
  const rt::Value* p = kitSlot(kit::sysdata::kLogPath);
  return p ? p->textOrEmpty() : std::string();
}

}  // namespace

void setErrorLogFile(std::string_view path) {
  rt::Value* slot = kitSlot(kit::sysdata::kLogPath);
  if (!slot) return;
  if (!rt::emptyLooking(path)) {
    *slot = std::string(path);
    return;
  }
  // The executable's folder keeps its letter case: the file system tells
  // "Bin" from "BIN".
  const rt::Value exe = rt::call(kit::name::kGetExeFileName);
  // Without the executable's path the folder is unknown: no path, which no
  // file has, rather than a log at the root of the file system.
  if (rt::emptyLooking(exe.textOrEmpty())) {
    *slot = "";
    return;
  }
  const rt::Value folder = rt::call(kit::name::kCFilePath, {exe});
  *slot = folder.textOrEmpty() + "/ErrorLog.htm";
}

std::string htmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

int htmlIni(std::string_view path, std::string_view title) {
  if (!logSwitchOn()) return -1;
  const int handle = rt::fcreate(path);
  if (rt::ferror() != 0) {
    rt::callIfRegistered(kit::name::kMsgStop, {"Can`t open errorlog file " + std::string(path), "Error", rt::Value(), false});
    return -1;
  }
  rt::fwriteWhole(handle, "<HTML><HEAD><TITLE>" + std::string(title) + "</TITLE></HEAD>" + std::string(kStyle) +
                              "<BODY>" + std::string(kCrLf) + "<H1 Align=Center>" + std::string(title) +
                              "</H1><BR>" + std::string(kCrLf));
  return handle;
}

int htmlErrorLog() {
  if (!logSwitchOn()) return -1;
  const std::string path = logPath();
  int handle = -1;
  const bool isNew = !rt::fileExists(path);
  if (isNew) {
    handle = htmlIni(path, kTitle);
  } else {
    handle = rt::fopen(path, 2);
    if (handle >= 0) rt::fseek(handle, 0, 2);
  }
  if (handle < 0) return handle;
  pending = PendingEntry{handle, {}};
  if (isNew) htmlLine(handle);
  return handle;
}

void htmlLineText(int handle, std::string_view text) {
  if (writable(handle)) put(handle, rt::rTrim(text) + "<BR>" + std::string(kCrLf));
}

void htmlLine(int handle) {
  if (writable(handle)) put(handle, "<HR>" + std::string(kCrLf));
}

void htmlEnd(int handle) {
  if (!writable(handle)) return;
  put(handle, "</BODY></HTML>");
  if (handle == pending.handle) {
    rt::fwriteWhole(handle, pending.text);
    pending = PendingEntry{};
  }
  rt::fclose(handle);
}

void resetLog() { pending = PendingEntry{}; }

namespace {

rt::Value SETERRORLOGFILE(rt::Args& a) {
  setErrorLogFile(a[1].textOrEmpty());
  return {};
}

rt::Value HTML_ERRORLOG(rt::Args&) { return rt::Value::integer(htmlErrorLog()); }

rt::Value HTML_INI(rt::Args& a) {
  return rt::Value::integer(htmlIni(a.text(1, "HTML_INI"), a.text(2, "HTML_INI")));
}

rt::Value HTML_LINETEXT(rt::Args& a) {
  htmlLineText(static_cast<int>(a.intOr0(1)), a.text(2, "HTML_LINETEXT"));
  return {};
}

rt::Value HTML_LINE(rt::Args& a) {
  htmlLine(static_cast<int>(a.intOr0(1)));
  return {};
}

rt::Value HTML_END(rt::Args& a) {
  htmlEnd(static_cast<int>(a.intOr0(1)));
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"_SETERRORLOGFILE", SETERRORLOGFILE},
    {"HTML_ERRORLOG", HTML_ERRORLOG},
    {"HTML_INI", HTML_INI},
    {"HTML_LINETEXT", HTML_LINETEXT},
    {"HTML_LINE", HTML_LINE},
    {"HTML_END", HTML_END},
};

}  // namespace

extern const rt::ProcTable kLogProcs = kProcs;

}  // namespace errorsys
