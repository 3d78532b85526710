// The plant of a case: its growth and uptake functions, and the plant property file.
// The parameters are case values (Case::PM50 ... Case::ZR0); lengths in cm.
#pragma once

#include <filesystem>
#include <string>

#include "util/FileIO.h"

namespace tavro {

struct Case;

// sumTr: cumulative transpiration including the initial amount, cm.
double RootDepth(double adrt, double bdrt, double cdrt, double sumTr);  // cm
double CropCoefficient(double akc, double bkc, double ckc, double sumTr);
double LeafAreaIndex(double alai, double blai, double sumTr);
// Normalised root density (1/cm) at depth z below the surface: integrates to 1 over
// zr0 < z < zr0 + drt, zero elsewhere.
double RootDensity(double z, double drt, double zr0, double brt);
// Uptake reduction by matric head h and osmotic head ho (cm); 1/2 at either 50 % head alone.
double StressResponse(double h, double ho, double pm50, double po50, double pm);

class TPlant {
 public:
  static std::filesystem::path CaseFolderFile(const Case& c);
  static std::filesystem::path LibraryFile(const Case& c);

  // Reads the plant named c.PlantName into the case; false (nothing changed) when there is
  // no such file beside the case or in the library. A bad file raises FileError and leaves
  // the case as it was.
  static bool LoadProperties(Case& c);
  static void LoadPropertiesFrom(Case& c, const std::filesystem::path& file);
  // The file text; with toFile written beside the case and then to the library, where a
  // copy with other content is replaced only when `replace` agrees (a library copy not
  // written raises LibraryCopyError after the case copy is safe).
  static std::string SaveProperties(const Case& c, bool toFile,
                                    const ReplaceQuestion& replace = {});
};

}  // namespace tavro
