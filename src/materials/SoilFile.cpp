// The soil property file (current layout "version 1.40 format", 21 lines).
#include <cmath>
#include <system_error>
#include <vector>

#include "materials/Soil.h"
#include "materials/WordReader.h"
#include "util/FileIO.h"
#include "util/NumberFormat.h"
#include "util/Paths.h"
#include "util/TextData.h"

namespace tavro {

namespace fs = std::filesystem;

namespace {

std::string G(double x) { return FloatToStr(x); }
std::string I(int x) { return std::to_string(x); }

// An empty folder is skipped, so an empty BaseDir leaves the case-folder file relative to the
// working directory; create_directories reports no error for a folder that already exists, so only
// a real failure throws.
void EnsureFolder(const fs::path& dir) {
  if (dir.empty()) return;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw FileError(dir.string() + ": folder cannot be created (" + ec.message() + ")");
}

}  // namespace

// A soil name comes from the case file: it may name a file, never a folder elsewhere.
static const std::string& PlainSoilName(const std::string& name) {
  if (!IsPlainFileName(name))
    throw FileError("soil name " + Quoted(name) + " is not a plain file name");
  return name;
}

// The copy beside the case, e.g. BaseDir "run" and soil "sand" give run/sand.dat; LoadProperties
// looks here first.
fs::path TSoil::CaseFolderFile(int J) const {
  return fs::path(BaseDir) / (PlainSoilName(SoilName[J]) + ".dat");
}

// The shared library copy, ExeDir/Soils/<soil>.dat, tried when the case folder has none.
fs::path TSoil::LibraryFile(int J) const {
  return fs::path(ExeDir) / "Soils" / (PlainSoilName(SoilName[J]) + ".dat");
}

// The error_code overloads make a missing or unreadable path count as "not a file" instead of
// throwing. The search order is case folder, then library, then the chooser. The result is false
// only when the chooser is cancelled; read errors propagate as FileError.
bool TSoil::LoadProperties(int J, const FileChooser& choose) {
  std::error_code ec;
  fs::path path = CaseFolderFile(J);
  if (!fs::is_regular_file(path, ec)) {
    // Kept so the error message can name both places searched.
    const fs::path first = path;
    path = LibraryFile(J);
    if (!fs::is_regular_file(path, ec)) {
      if (!choose)
        throw FileError("soil \"" + SoilName[J] + "\": no soil file " + first.string() + " nor " +
                        path.string());
      const auto chosen = choose();
      if (!chosen) return false;
      // The file the user chose is the one read; a bare name is looked up in the library.
      path = fs::is_regular_file(*chosen, ec)
                 ? *chosen
                 : fs::path(ExeDir) / "Soils" / (chosen->stem().string() + ".dat");
    }
  }
  LoadPropertiesFrom(J, path);
  return true;
}

void TSoil::LoadPropertiesFrom(int J, const fs::path& file) {
  WordReader r(file);
  // Every value read goes into p; any throw before the commit leaves this object untouched, and p
  // still holds the other layers and any value of layer J that the file does not give.
  SoilLayerParameters p = *this;  // committed only when the whole file was read

  const std::string title = r.ReadLine();
  // The title "(version 1.40 format)" yields the five characters " 1.40", so 1.4; a title without
  // "version" gives 0, which drops b_al, c_s/d_s and the wetting line.
  const auto versionRead = VersionAfterWord(title, 5);
  if (!versionRead) r.FailAtLine(1, "the version number after \"version\" cannot be read");
  const double version = *versionRead;
  p.SoilComment[J] = r.ReadLine();
  // The first ReadLine left the reader at the section heading; skipping two lines passes it and
  // the column heading, landing on the data line.
  r.SkipLines(2);

  const long long rf = r.ReadInt("the retention model code RF");
  if (rf != 1 && rf != 2) r.Fail("unknown retention model code " + std::to_string(rf));
  p.RF[J] = static_cast<std::int8_t>(rf);
  if (rf == 1) {
    p.Tref[J] = r.ReadDouble("Tref");
    p.Wsat[J] = r.ReadDouble("Wsat");
    p.Zeta[J] = r.ReadDouble("zeta");
    p.Alpha[J] = r.ReadDouble("alpha");
    p.Np[J] = r.ReadDouble("n");
    p.Mp[J] = r.ReadDouble("m");
    p.LLambda[J] = r.ReadDouble("Llambda");
    // SkipLines(1) drops whatever is left of the drying line so the wetting values come from the
    // next line.
    if (version > 1.001) {
      r.SkipLines(1);
      p.Alpha[-J] = r.ReadDouble("wetting alpha");
      p.Np[-J] = r.ReadDouble("wetting n");
      p.Mp[-J] = r.ReadDouble("wetting m");
    } else {
      // Files without a wetting line get one derived from drying: alpha doubled, n and m kept,
      // e.g. alpha 0.02 gives wetting alpha 0.04.
      p.Alpha[-J] = 2 * p.Alpha[J];
      p.Np[-J] = p.Np[J];
      p.Mp[-J] = p.Mp[J];
    }
    // A Llambda below 10000 becomes 1e7, so LogOfLLambda is about 16.12.
    if (p.LLambda[J] < 10000) p.LLambda[J] = 1e7;
    p.LogOfLLambda[J] = std::log(p.LLambda[J]);
    // Model 1 has no residual water content; one left from a model-2 soil would shift it.
    p.Wr[J] = 0;
  } else {
    p.Tref[J] = r.ReadDouble("Tref");
    p.Wsat[J] = r.ReadDouble("Wsat");
    p.Sp[J] = r.ReadDouble("s");
    p.Alpha1[J] = r.ReadDouble("alpha1");
    p.Np1[J] = r.ReadDouble("n1");
    p.Alpha2[J] = r.ReadDouble("alpha2");
    p.Np2[J] = r.ReadDouble("n2");
    p.Wr[J] = r.ReadDouble("Wr");
    if (version > 1.001) {
      r.SkipLines(1);
      p.Sp[-J] = r.ReadDouble("wetting s");
      p.Alpha1[-J] = r.ReadDouble("wetting alpha1");
      p.Np1[-J] = r.ReadDouble("wetting n1");
      p.Alpha2[-J] = r.ReadDouble("wetting alpha2");
      p.Np2[-J] = r.ReadDouble("wetting n2");
    } else {
      p.Sp[-J] = p.Sp[J];
      p.Alpha1[-J] = 2 * p.Alpha1[J];
      p.Np1[-J] = p.Np1[J];
      p.Alpha2[-J] = 2 * p.Alpha2[J];
      p.Np2[-J] = p.Np2[J];
    }
    // Model 2 derives m = 1 - 1/n, e.g. n = 2 gives 0.5; n = 0 gives an infinity that the
    // finiteness check below rejects.
    p.Mp1[J] = 1 - 1 / p.Np1[J];
    p.Mp2[J] = 1 - 1 / p.Np2[J];
    // The wetting m is only derived outside Mode 2 with IPET_type other than 4; otherwise the
    // layer keeps its earlier wetting m. So Mode and IPET_type must be set by TakeCaseSettings
    // before reading.
    if (!(Mode == 2 && IPET_type != 4)) {
      p.Mp1[-J] = 1 - 1 / p.Np1[-J];
      p.Mp2[-J] = 1 - 1 / p.Np2[-J];
    }
  }

  // Passes the rest of the last retention line, the conductivity heading and its column heading.
  r.SkipLines(3);
  const long long kf = r.ReadInt("the conductivity model code KF");
  if (kf < 1 || kf > 4) r.Fail("unknown conductivity model code " + std::to_string(kf));
  p.KF[J] = static_cast<std::int8_t>(kf);
  p.Ksat[J] = r.ReadDouble("Ksat");
  p.Ak[J] = r.ReadDouble("ak");
  p.Bk[J] = r.ReadDouble("bk");
  // KF 2 and 3 carry no ck, and Ck keeps its earlier value; SaveProperties uses the same split.
  if (kf != 2 && kf != 3) p.Ck[J] = r.ReadDouble("ck");

  r.SkipLines(3);
  p.A_Tau[J] = r.ReadDouble("a_s");
  p.B_Tau[J] = r.ReadDouble("b_s");
  // Files before 1.35 give no c_s/d_s; the layer keeps the values it had.
  if (version >= 1.35) {
    p.C_Tau[J] = r.ReadDouble("c_s");
    p.D_Tau[J] = r.ReadDouble("d_s");
  }
  p.Dispersivity[J] = r.ReadDouble("dispersivity");

  r.SkipLines(3);
  p.Akh[J] = r.ReadDouble("a_h");
  p.Bkh[J] = r.ReadDouble("b_h");
  p.Ckh[J] = r.ReadDouble("c_h");
  p.Dkh[J] = r.ReadDouble("d_h");
  p.Ekh[J] = r.ReadDouble("e_h");

  r.SkipLines(3);
  p.AlbedoMax[J] = r.ReadDouble("albedo max");
  p.AlbedoMin[J] = r.ReadDouble("albedo min");
  p.Aal[J] = r.ReadDouble("a_al");
  if (version > 0) p.Bal[J] = r.ReadDouble("b_al");
  p.ThickAlb[J] = r.ReadDouble("albedo thickness");

  r.SkipLines(3);
  p.Aen[J] = r.ReadDouble("a_e");
  p.Ben[J] = r.ReadDouble("b_e");
  p.Cen[J] = r.ReadDouble("c_e");
  p.Den[J] = r.ReadDouble("d_e");
  p.Een[J] = r.ReadDouble("e_e");

  // Values derived while reading (wetting curves of old files, logarithms) must be numbers.
  for (double v : {p.Alpha[-J], p.Np[-J], p.Mp[-J], p.Sp[-J], p.Alpha1[-J], p.Np1[-J],
                   p.Mp1[-J], p.Alpha2[-J], p.Np2[-J], p.Mp2[-J], p.Mp1[J], p.Mp2[J],
                   p.LogOfLLambda[J], p.Tref[J]})
    if (!std::isfinite(v))
      r.Fail("a parameter is out of range (a value derived from it is not a finite number)");

  const std::string name = file.filename().string();
  // The last four characters are taken as ".dat", e.g. sand.dat gives sand; a name of four
  // characters or fewer leaves the soil name empty.
  p.SoilName[J] = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
  // Assigning through the base class commits the parameters only; settings, tables and VirtualFile
  // stay as they are.
  static_cast<SoilLayerParameters&>(*this) = p;
  Prepared[J] = false;  // tables of the previous soil must not outlive it
}

// Builds exactly the 21 lines LoadPropertiesFrom expects, where heading lines are skipped by
// count, so adding or dropping a line here breaks reading; w indexes the wetting branch.
std::string TSoil::SaveProperties(int J, bool toFile, const ReplaceQuestion& replace) {
  const int w = -J;
  std::vector<std::string> L;
  L.reserve(21);
  L.push_back(">>>>>>>   Properties of Soil (version 1.40 format) <<<<<<<");
  L.push_back(SoilComment[J]);
  L.push_back("====  soil water retension curve  ====");
  if (RF[J] == 1) {
    L.push_back("  RF  Tref   Wsat   zeta    alpha     n     m   Llambda");
    L.push_back("  " + I(RF[J]) + "   " + G(Tref[J]) + "  " + G(Wsat[J]) + "   " + G(Zeta[J]) +
                "  " + G(Alpha[J]) + "  " + G(Np[J]) + "  " + FormatFloat("0.000", Mp[J]) + "  " +
                G(LLambda[J]));
    // Model 1 writes only alpha, n and m for the wetting curve, the three words the reader takes
    // after SkipLines(1); Wr is not written, and the reader sets it to 0.
    L.push_back(std::string(25, ' ') + G(Alpha[w]) + "  " + G(Np[w]) + "  " +
                FormatFloat("0.000", Mp[w]));
  } else {
    L.push_back("  RF   Tref   Wsat    s   alpha1   n1     alpha2   n2    Wr");
    L.push_back("  " + I(RF[J]) + "   " + G(Tref[J]) + "  " + G(Wsat[J]) + "   " + G(Sp[J]) +
                "   " + G(Alpha1[J]) + "   " + G(Np1[J]) + "    " + G(Alpha2[J]) + "   " +
                G(Np2[J]) + "   " + G(Wr[J]));
    L.push_back(std::string(24, ' ') + G(Sp[w]) + "   " + G(Alpha1[w]) + "   " + G(Np1[w]) +
                "    " + G(Alpha2[w]) + "   " + G(Np2[w]));
  }
  L.push_back("=====  Hydraulic Conductivity  =====");
  const bool threeParams = KF[J] == 2 || KF[J] == 3;
  if (threeParams) {
    L.push_back("  KF   Ksat         ak       bk");
    L.push_back("  " + I(KF[J]) + "    " + FormatFloat("0.000000", Ksat[J]) + "    " + G(Ak[J]) +
                "    " + G(Bk[J]));
  } else {
    L.push_back("  KF   Ksat       ak       bk      ck");
    L.push_back("  " + I(KF[J]) + "    " + G(Ksat[J]) + "    " + G(Ak[J]) + "    " + G(Bk[J]) +
                "    " + G(Ck[J]));
  }
  L.push_back("=====  Solute Movement Property  =====");
  L.push_back(" a_s    b_s    c_s    d_s    dispersivity");
  L.push_back("  " + G(A_Tau[J]) + "     " + G(B_Tau[J]) + "     " + G(C_Tau[J]) + "     " +
              G(D_Tau[J]) + "     " + G(Dispersivity[J]));
  L.push_back("=====  Thermal Conductivity  =====");
  L.push_back("  a_h      b_h      c_h      d_h      e_h");
  L.push_back("  " + G(Akh[J]) + "    " + G(Bkh[J]) + "    " + G(Ckh[J]) + "    " + G(Dkh[J]) +
              "    " + G(Ekh[J]));
  L.push_back("=====  Albedo  =====");
  L.push_back("  Max   Min    a_al   b_al  Walb");
  L.push_back(" " + G(AlbedoMax[J]) + "   " + G(AlbedoMin[J]) + "   " + G(Aal[J]) + "   " +
              G(Bal[J]) + "   " + G(ThickAlb[J]));
  L.push_back("=====  Enhancement Factor  =====");
  L.push_back(" a_e   b_e   c_e   d_e   e_e");
  L.push_back("  " + G(Aen[J]) + "   " + G(Ben[J]) + "   " + G(Cen[J]) + "   " + G(Den[J]) + "   " +
              G(Een[J]));
  std::string text = JoinLines(L);

  // Text only: no soil name is needed, and the result is also kept in VirtualFile.
  if (!toFile) {
    VirtualFile = text;
    return text;
  }
  // Checked before anything is written, so a nameless layer leaves no file behind.
  if (SoilName[J].empty())
    throw FileError("layer " + std::to_string(J) + " has no soil name to save it under");
  // The case-folder copy is the one a case loads first: it must not depend on the library.
  EnsureFolder(BaseDir);
  WriteFileAtomic(CaseFolderFile(J), text);
  // Without ExeDir no library copy is made; a library failure is rethrown as LibraryCopyError
  // while the case-folder copy stays written.
  if (!ExeDir.empty()) {
    try {
      WriteLibraryCopy(LibraryFile(J), text, replace);
    } catch (const FileError& e) {
      throw LibraryCopyError(std::string(e.what()) + " (the soil was saved beside the case)");
    }
  }
  return text;
}

}  // namespace tavro
