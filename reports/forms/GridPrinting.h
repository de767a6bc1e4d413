#pragma once
// Printing a grid of texts: a caption, the column headers and the rows on
// as many pages as they need, and a footer on each page, recorded for the
// print preview and printed from it.
#include <string>
#include <vector>

#include "base/DateTime.h"

class QWidget;

namespace mivo {

struct TPrintedGrid {
  std::string Caption;
  std::vector<std::string> Headers;
  std::vector<std::vector<std::string>> Rows;
  std::string Footer;
  int Copies = 1;
};

// "Printed by " + the program's title + " on " + the long date, "at" and the time with am or pm.
std::string GridPrintFooter(TDateTime When);
// Draws the grid on the program-wide printer, from BeginDoc to EndDoc, Copies times.
void PrintGrid(const TPrintedGrid& Grid);
// Records the printout and shows it in the print preview, whose Print prints it.
void PreviewGrid(const TPrintedGrid& Grid, QWidget* Parent);

}  // namespace mivo
