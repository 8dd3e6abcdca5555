// The FLTK back end of the kit (library zq_kit_fltk): the model drawn in
// real X11 windows.
#pragma once

namespace kit {

// The kit draws with FLTK from now on; choose before the first window is shown.
void useFltk();

}  // namespace kit
