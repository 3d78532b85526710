/*
 * Evaluates the plant's growth and uptake functions and moves the plant parameters between the
 * case and a plant property file. Loading looks beside the case first, then in
 * ExeDir/PlantProperties, reads values by position and assigns them to the case only after every
 * read. Saving formats the same layout, writes the copy beside the case, then the library copy.
 */
#include "materials/Plant.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <vector>

#include "case/Case.h"
#include "materials/Soil.h"
#include "materials/WordReader.h"
#include "util/FileIO.h"
#include "util/Paths.h"
#include "util/TextData.h"
#include "util/NumberFormat.h"

namespace tavro {

namespace fs = std::filesystem;

double RootDepth(double adrt, double bdrt, double cdrt, double sumTr) {
  // At sumTr = 0 the depth is cdrt; with bdrt < 0 it rises toward adrt + cdrt. The two functions
  // below share this form, so LAI starts at 0.
  return adrt * (1 - std::exp(bdrt * sumTr)) + cdrt;
}

double CropCoefficient(double akc, double bkc, double ckc, double sumTr) {
  return akc * (1 - std::exp(bkc * sumTr)) + ckc;
}

double LeafAreaIndex(double alai, double blai, double sumTr) {
  return alai * (1 - std::exp(blai * sumTr));
}

double RootDensity(double z, double drt, double zr0, double brt) {
  const double d = z - zr0;
  // Written as a negation so that NaN also gives 0.
  if (!(d > 0 && d < drt)) return 0;
  // With brt = 0 the density is a uniform 1/drt; with brt = 1 and drt = 50 it is 0.04 at zr0 and
  // falls linearly to 0 at zr0 + drt.
  return (brt + 1) * std::pow(drt, -brt - 1) * std::pow(drt - d, brt);
}

double StressResponse(double h, double ho, double pm50, double po50, double pm) {
  // Stresses relative to their 50 % heads, in single precision; wet soil is no stress.
  const float a = static_cast<float>(std::max(0.0, ho / po50));
  const float b = static_cast<float>(std::max(0.0, h / pm50));
  // With h = pm50 and ho = 0, a is 0 and b is 1, so the response is 1/(1 + 1) = 0.5.
  return 1 / (1 + std::pow(static_cast<double>(a) + b, pm));
}

// A plant name comes from the case file: it may name a file, never a folder elsewhere.
static const std::string& PlainPlantName(const Case& c) {
  if (!IsPlainFileName(c.PlantName))
    throw FileError("plant name " + Quoted(c.PlantName) + " is not a plain file name");
  return c.PlantName;
}

fs::path TPlant::CaseFolderFile(const Case& c) {
  return fs::path(c.BaseDir) / (PlainPlantName(c) + ".dat");
}

fs::path TPlant::LibraryFile(const Case& c) {
  return fs::path(c.ExeDir) / "PlantProperties" / (PlainPlantName(c) + ".dat");
}

bool TPlant::LoadProperties(Case& c) {
  std::error_code ec;
  fs::path path = CaseFolderFile(c);
  // An error from is_regular_file counts as no file, so the library copy is tried.
  if (!fs::is_regular_file(path, ec)) path = LibraryFile(c);
  if (!fs::is_regular_file(path, ec)) return false;
  LoadPropertiesFrom(c, path);
  return true;
}

void TPlant::LoadPropertiesFrom(Case& c, const fs::path& file) {
  WordReader r(file);
  const std::string title = r.ReadLine();
  const auto versionRead = VersionAfterWord(title, 4);
  if (!versionRead) r.FailAtLine(1, "the version number after \"version\" cannot be read");
  const double version = *versionRead;
  r.SkipLines(2);
  const double pm50 = r.ReadDouble("Pm50"), pm = r.ReadDouble("pm"), po50 = r.ReadDouble("Po50");
  r.SkipLines(3);
  const double brt = r.ReadDouble("brt"), adrt = r.ReadDouble("adrt"), bdrt = r.ReadDouble("bdrt"),
               cdrt = r.ReadDouble("cdrt");
  double grt = c.GRT, zr0 = c.ZR0;
  // Files of version 1.9 or older have no grt and zr0, so the case keeps its own values.
  if (version > 1.9) {
    grt = r.ReadDouble("grt");
    zr0 = r.ReadDouble("zr0");
  }
  r.SkipLines(3);
  const double akc = r.ReadDouble("aKc"), bkc = r.ReadDouble("bKc"), ckc = r.ReadDouble("cKc");
  r.SkipLines(3);
  const double alai = r.ReadDouble("aLAI"), blai = r.ReadDouble("bLAI");

  // These assignments come after every read, so a read that throws part way leaves the case
  // unchanged.
  c.PM50 = pm50;
  c.PM_ = pm;
  c.PO50 = po50;
  c.BRT = brt;
  c.ADRT = adrt;
  c.BDRT = bdrt;
  c.CDRT = cdrt;
  c.GRT = grt;
  c.ZR0 = zr0;
  c.AKC = akc;
  c.BKC = bkc;
  c.CKC = ckc;
  c.ALAI = alai;
  c.BLAI = blai;
}

std::string TPlant::SaveProperties(const Case& c, bool toFile, const ReplaceQuestion& replace) {
  auto G = [](double x) { return FloatToStr(x); };
  const std::string s = "   ";
  // LoadPropertiesFrom's line skips follow this layout, and the title's version 2.1 makes it read
  // grt and zr0.
  const std::vector<std::string> L = {
      ">>>>>>>   Properties of Plant (version 2.1) <<<<<<<",
      "====  Stress Response Function  ====",
      "  Pm50   pm    Po50   po",
      G(c.PM50) + s + G(c.PM_) + s + G(c.PO50),
      "====  Root Density Distribution  ====",
      "  brt    adrt    bdrt    cdrt    grt   zr0",
      G(c.BRT) + s + G(c.ADRT) + s + G(c.BDRT) + s + G(c.CDRT) + s + G(c.GRT) + s + G(c.ZR0),
      "====  Crop Coefficient  ====",
      "  aKc    bKc    cKc",
      G(c.AKC) + s + G(c.BKC) + s + G(c.CKC),
      "====  Leaf Area Index  ====",
      "  aLAI   bLAI",
      G(c.ALAI) + s + G(c.BLAI),
  };
  std::string text = JoinLines(L);
  if (!toFile) return text;

  std::error_code ec;
  // With an empty BaseDir no folder is made, and the case file's path is relative.
  if (!c.BaseDir.empty()) {
    fs::create_directories(c.BaseDir, ec);
    if (ec) throw FileError(c.BaseDir + ": folder cannot be created (" + ec.message() + ")");
  }
  WriteFileAtomic(CaseFolderFile(c), text);
  if (!c.ExeDir.empty()) {
    try {
      WriteLibraryCopy(LibraryFile(c), text, replace);
    } catch (const FileError& e) {
      // The copy beside the case is already written when this is thrown.
      throw LibraryCopyError(std::string(e.what()) + " (the plant was saved beside the case)");
    }
  }
  return text;
}

}  // namespace tavro
