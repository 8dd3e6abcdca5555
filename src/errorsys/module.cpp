#include "errorsys/module.h"

#include "errorsys/errorsys.h"

namespace errorsys {

void registerModule() {
  resetHandler();
  rt::registerModule("ERRORSYS", {
                                     {"ERRORSYS", procErrorsys},
                                     {"DEFERROR", procDefError},
                                     {"ERRORMESSAGE", procErrorMessage},
                                     {"SHOWERROR", procShowError},
                                     {"_LSHOWDETAILERROR", procShowDetailError},
                                     {"_SETERRORLOGFILE", procSetErrorLogFile},
                                     {"HTML_ERRORLOG", procHtmlErrorLog},
                                     {"HTML_INI", procHtmlIni},
                                     {"HTML_LINETEXT", procHtmlLineText},
                                     {"HTML_LINE", procHtmlLine},
                                     {"HTML_END", procHtmlEnd},
                                     {"ZQ_ESMAP", procEsMap},
                                 });
  registerWrappers();
}

}  // namespace errorsys
