// Texts evaluated at run time, with the runtime library's procedures by name
// (so calls by address nest), under a hook that answers every error with NIL
// as a defaultable caller would. Nothing may crash, hang or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rt/rt.h"
#include "zqlib/zqlib.h"
#include "zqlib/names.h"

namespace {

rt::Value nothing(rt::Args&) { return {}; }

struct NullConsole final : rt::Console {
  void write(std::string_view) override {}
  int waitKey() override { return -1; }
};

void freshProcess() {
  static NullConsole console;
  rt::resetForTests();
  zqlib::registerModule();
  rt::registerBuiltins();
  // Nothing an input says may touch a file, a handle of this process or the
  // hook itself.
  for (const char* name : {"FILE", "FCREATE", "FOPEN", "FSEEK", "FWRITE", "FCLOSE", "MEMOREAD",
                           "ERRORBLOCK", "ZQ_OVFILE", "ZQ_CVFILE"})
    rt::standIn(name, nothing);
  rt::setConsole(&console);
  rt::errorBlock(rt::Value::block("{HOOK}", [](rt::Args&) { return rt::Value(); }));
  rt::call(zqlib::name::kOn);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  freshProcess();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    rt::eval(text);
    rt::evalCached(text);
  } catch (const rt::QuitSignal&) {
  }
  return 0;
}
