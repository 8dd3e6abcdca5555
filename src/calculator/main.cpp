// The calculator program. Its command-line arguments reach the INIT and the
// start procedure, which ignore them.
#include <vector>

#include "calculator/calculator.h"
#include "kit/fltk/fltk.h"

int main(int argc, char** argv) {
  std::vector<rt::Value> args(argv + 1, argv + argc);
  kit::useFltk();
  calculator::prepareProcess(args);
  calculator::runStartProcedure(args);
  return 0;
}
