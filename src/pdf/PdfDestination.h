#pragma once

#include <optional>
#include <string>
#include <vector>

namespace folivex::pdf {

// Where an outline item or a named destination leads.
// Explicit: a destination array [page kind parameters...]. pageNumber is the 1-based number of
// the array's page when that element is a page of this document; kind is the view type's name
// (XYZ, Fit, FitH, FitV, FitR, FitB, FitBH, FitBV), empty when the element is not a name;
// parameters are the elements after the kind (single-precision values, as PDF readers hold
// them), empty where an element is not a number (null).
// Named: a name or string to look up among the document's named destinations (name holds its
// bytes).
struct PdfDestination {
  bool isExplicit = false;
  std::optional<int> pageNumber;
  std::string kind;
  std::vector<std::optional<double>> parameters;
  std::string name;
  bool operator==(const PdfDestination&) const = default;
};

}  // namespace folivex::pdf
