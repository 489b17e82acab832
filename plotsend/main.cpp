// PLOTSEND: sends an HP command file to a pen plotter on COM1 or COM2.
#include <iostream>

#include "plotsend/plotsend.h"

int main() {
  plotsend::PlotState st;
  st.in = &std::cin;
  st.out = &std::cerr;
  return plotsend::PLTSND(st);
}
