/*
 * Writes a case's settings as the keyed text of a .in file and reads such files back, together
 * with the soil and plant files the case names. CaseWriter emits a header, a one-line description
 * and then sections in a fixed order, writing only the keys that the mode, processes and boundary
 * types call for. CaseReader finds each value by its key rather than by its position and asks for
 * keys under matching conditions. A key it lacks takes a fallback, and a value that does not parse
 * is offered to the Host before the load fails. LoadInformations and SaveCaseAs add the material
 * files around this and leave VirtualFile as the joined text of case, soils and plant.
 */
#include "case/CaseFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>

#include "case/CaseKeys.h"
#include "case/MaterialFiles.h"
#include "core/Host.h"
#include "util/NumberFormat.h"
#include "util/Paths.h"
#include "util/TextData.h"

namespace tavro {

namespace {

// ---------------------------------------------------------------- writer

class CaseWriter {
 public:
  // The writer holds a non-const Case because writing inverse type 5 stores UseFrontForK and
  // UseProfileForK back into the case.
  explicit CaseWriter(Case& c) : c_(c) {}

  std::vector<std::string> Lines();

 private:
  void Add(const std::string& line) { lines_.push_back(line); }
  void Int(const std::string& k, long long v) { Add(k + std::to_string(v)); }
  void Real(const std::string& k, double v) { Add(k + FloatToStr(v)); }
  void Bool(const std::string& k, bool v) { Add(k + BoolToStr(v)); }
  void Text(const std::string& k, const std::string& v) { Add(k + v); }
  // File names are stored relative to the case folder; ConvertToFullPathName makes them full again
  // for files of format 1.22 or later.
  void Path(const std::string& k, const std::string& v) {
    Add(k + GetRelativeDirectory(c_.BaseDir, v));
  }
  void Section(const std::string& title) {
    Add("");
    Add(title);
  }

  void General();
  void Positions();
  void TimeAndNumerics();
  void WaterFlow();
  void InitialConditionLine();
  void SoluteMovement();
  void HeatMovement();
  void Estimation();
  void Irrigation();

  Case& c_;
  std::vector<std::string> lines_;
};

std::string OneLine(std::string s) {
  // The description is one line of the file; a line break would shift every key below it.
  std::replace(s.begin(), s.end(), '\n', ' ');
  std::replace(s.begin(), s.end(), '\r', ' ');
  return s;
}

// The reader relies on this layout. Index 0 is the header with the version, index 1 is blank and
// index 2 is the description. Lookups start at index 3, so text in the description can never
// supply a value.
std::vector<std::string> CaseWriter::Lines() {
  lines_.clear();
  Add(std::string(">>>>>>>>>  Case Information File for TAVRO_1D version ") + CaseFileVersion +
      " <<<<<<<<<<<");
  Add("");
  Add(OneLine(c_.Comment));
  Add("");
  General();
  Positions();
  TimeAndNumerics();
  WaterFlow();
  SoluteMovement();
  HeatMovement();
  Estimation();
  Irrigation();
  return std::move(lines_);
}

void CaseWriter::General() {
  Add("============ General Information ======================");
  Int(key::Mode, c_.Mode);
  Bool(key::Water, c_.Water);
  Bool(key::Solute, c_.Solute);
  Bool(key::Heat, c_.Heat);
  Text(key::PlantName, c_.PlantName);
}

void CaseWriter::Positions() {
  Add("--- Position Information ----");
  Real(key::Z_LB, c_.Z_LB);
  // The first element's thickness lives in Z[1] until the grid exists; it is written under DZ_top
  // and read back into Z[1].
  Real(key::DZ_top, c_.Z[1]);
  Real(key::DZ_bot, c_.DZ_bot);
  Int(key::NumLayer, c_.NumLayer);
  // Borders lie between layers, so there are NumLayer − 1 of them: 3 layers write the 1st and 2nd
  // border. This key has no blank before "border", and KnownKeys and ReadPositions build the same
  // text, so all three must change together.
  for (int i = 1; i <= std::min<int>(c_.NumLayer - 1, MaxLayer); ++i)
    Real(" depth of " + std::to_string(i) + OrdinalSuffix(i) + "border = ", c_.Z_border[i]);
  Int(key::NumObs, c_.NumObs);
  // NumObs 0 writes no depth; counts above MaxObs are cut at MaxObs.
  for (int i = 1; i <= std::min<int>(c_.NumObs, MaxObs); ++i)
    Real(" depth of " + std::to_string(i) + OrdinalSuffix(i) + " observation point = ",
         c_.Z_obs[i]);
}

void CaseWriter::TimeAndNumerics() {
  Add("--- time discretization ---- ");
  Int(key::T_unit, c_.T_unit);
  Real(key::T_end, c_.T_end);
  Real(key::DT_ini, c_.DT_ini);
  Real(key::DT_max, c_.DT_max);
  Real(key::Int_rec, c_.Int_rec);
  Int(key::Rec, c_.Rec);
  // The numerical detail and the angle are written only with water flow; without it the reader
  // takes the angle as optional.
  if (c_.Water) {
    Add("--- numerical detail ---- ");
    Int(key::IterationScheme, c_.IterationScheme);
    Int(key::InterHyCon, c_.InterHyCon);
    Real(key::TargetMaxDiff_logP, c_.TargetMaxDiff_logP);
    Real(key::TargetESRErrorW, c_.TargetESRErrorW);
    Int(key::LowerTargetIteration, c_.LowerTargetIteration);
    Int(key::UpperTargetIteration, c_.UpperTargetIteration);
    Int(key::Angle, c_.Angle);
    Real(key::CriteriaForCeliasIteration, c_.CriteriaForCeliasIteration);
    Int(key::ConsiderHysteresis, c_.ConsiderHysteresis);
  }
  // Soil names are written whatever the processes, but ReadWaterFlow reads them only for water
  // flow or mode 2.
  Add("--- name of the soil ---");
  for (int i = 1; i <= std::min<int>(c_.NumLayer, MaxLayer); ++i)
    Text(std::to_string(i) + OrdinalSuffix(i) + " layer = ", c_.SoilName[i]);
}

void CaseWriter::InitialConditionLine() {
  // For mode 2, IPET_type 1 without outflow for K, only the top initial pressure head is written,
  // whatever IC_type is; ReadInitialCondition puts that value back into the field that IC_type
  // uses.
  if (c_.Mode == 2 && c_.IPET_type == 1 && c_.UseOutflowForK == 0) {
    Real(key::P_top_ini, c_.P_top_ini);
    return;
  }
  switch (c_.IC_type) {
    case 1: Real(key::W_ini, c_.W_ini); break;
    case 2: Real(key::P_ini, c_.P_ini); break;
    case 3: Real(key::P_top_ini, c_.P_top_ini); break;
    case 4: Path(key::ProfileIC, c_.FL_Profile); break;
    default: break;
  }
}

void CaseWriter::WaterFlow() {
  // The section is also written for mode 2 without water flow, which is the same condition the
  // reader uses.
  if (!(c_.Water || c_.Mode == 2)) return;
  Section("=========== Water Flow Information ==========");
  Int(key::IC_type, c_.IC_type);
  Int(key::U_BC_type, c_.U_BC_type);
  Int(key::L_BC_type, c_.L_BC_type);
  InitialConditionLine();
  if (c_.U_BC_type == 1) Real(key::QL_top, c_.QL_top);
  if (c_.U_BC_type == 2) Real(key::HPond, c_.HPond);
  // ObsPtIrg is written for upper types 3 and 4; intensity, depth and critical value follow only
  // when an observation point (1 or more) is chosen.
  if (c_.U_BC_type == 3 || c_.U_BC_type == 4) {
    Int(key::ObsPtIrg, c_.ObsPtIrg);
    if (c_.ObsPtIrg >= 1) {
      Real(key::QL_top, c_.QL_top);
      Real(key::AutoIrgDepth, c_.AutoIrgDepth);
      Real(key::CriticalValue, c_.CriticalValue);
    }
  }
  if (c_.U_BC_type == 3) Path(key::FL_QL_top, c_.FL_QL_top);
  Real(key::P_bot, c_.P_bot);
  Add(key::HC_filter + FormatFloat("0.#######", c_.HC_filter));
  // The initial profile is written here only when a name is set, so the reader reads this key
  // through Optional.
  if (!c_.FL_Profile.empty() && c_.IC_type == 4) Path(key::FL_ProfileIni, c_.FL_Profile);
  if (c_.L_BC_type == 4) Path(key::FL_P_bot, c_.FL_P_bot);
  if (c_.L_BC_type == 5) Path(key::FL_Outflow, c_.FL_Outflow);
  Bool(key::IniDrying, c_.IniDrying);
  Add(">>-- Atmospheric Boundary Condition --<<");
  Int(key::ABC_type, c_.ABC_type);
  Add(key::RA + FormatFloat("#0.000", c_.RA));
  Add(key::RM + FormatFloat("#0.000", c_.RM));
  Real(key::TAir, c_.TAir);
  Real(key::RHAir, c_.RHAir);
  // One weather file is written under both the evaporation-rate key and the climate key, and the
  // reader picks one by ABC_type. ABC_type 3, or 2 with IPET_type 4, takes the first; 4 and above
  // take the second.
  if (!c_.FL_Clmtc_Con.empty()) {
    Path(key::FL_EvapRate, c_.FL_Clmtc_Con);
    Path(key::FL_Climate, c_.FL_Clmtc_Con);
    Int(key::LoadingStartRow, c_.LoadingStartRow);
  }
  Real(key::CumTr_ini, c_.CumTr_ini);
}

void CaseWriter::SoluteMovement() {
  if (!c_.Solute) return;
  Section("============ Solute Movement ===========");
  Int(key::CRWM, c_.CRWM);
  Real(key::MPP, c_.MPP);
  Int(key::S_IC_type, c_.S_IC_type);
  Int(key::S_U_BC_type, c_.S_U_BC_type);
  Int(key::S_L_BC_type, c_.S_L_BC_type);
  Int(key::S_type, c_.S_type);
  Int(key::S_crust, c_.S_crust);
  Bool(key::CDE_surface_modification, c_.CDE_surface_modification);
  Real(key::C_ini, c_.C_ini);
  Real(key::C_irg, c_.C_irg);
  Real(key::C_bot, c_.C_bot);
  Real(key::Alpha_crys, c_.Alpha_crys);
  Real(key::KPU, c_.KPU);
  // Diffusion and irrigation flux are written only without water flow, and ReadSolute reads them
  // under the same condition.
  if (!c_.Water) {
    Real(key::Ds, c_.Ds);
    Real(key::Q_irg, c_.Q_irg);
  }
  if (c_.S_IC_type >= 2) Path(key::FL_IniCProfile, c_.FL_IniCProfile);
  if (c_.S_U_BC_type == 2) Path(key::FL_C_irg, c_.FL_C_irg);
  if (c_.S_L_BC_type == 2) Path(key::FL_C_bot, c_.FL_C_bot);
}

// TIni is written even without heat, but the reader reads it only with heat; otherwise it sets
// TIni to TAir.
void CaseWriter::HeatMovement() {
  if (c_.Heat) {
    Section("============ Heat Movement ===========");
    Int(key::H_L_BC_type, c_.H_L_BC_type);
    Real(key::TBot, c_.TBot);
  }
  Real(key::TIni, c_.TIni);
}

void CaseWriter::Estimation() {
  // Each condition on t matches one in ReadEstimation. A condition changed on one side only makes
  // the reader ask for a key that is absent, and for a current-format file that is reported as
  // missing.
  if (c_.Mode != 2) return;
  const int t = c_.IPET_type;
  Section("============ Inverse Parameter Estimation ===========");
  Int(key::IPET_type, t);
  Int(key::Tensio, c_.Tensio);
  if (t <= 2) Int(key::UseOutflowForK, c_.UseOutflowForK);
  if (t == 2 || t == 4) Int(key::AddRetData, c_.AddRetData);
  if (t == 3) {
    Real(key::T_slicing, c_.T_slicing);
    Real(key::Z_slice, c_.Z_slice);
    Real(key::W_slice, c_.W_slice);
  }
  if (t == 11) Path(key::FL_C_Profile, c_.FL_C_Profile);
  Int(key::Independent, c_.Independent);
  Real(key::W_end, c_.W_end);
  Int(key::WsatFix, c_.WsatFix);
  Int(key::LlambdaFix, c_.LlambdaFix);
  Int(key::Linked_m, c_.Linked_m);
  Int(key::SpFix, c_.SpFix);
  Int(key::ZetaFix, c_.ZetaFix);
  Int(key::WrFix, c_.WrFix);
  Int(key::KsatFix, c_.KsatFix);
  Int(key::AkFix, c_.AkFix);
  Int(key::BkFix, c_.BkFix);
  if (t <= 3 || t == 6) Path(key::FL_Outflow, c_.FL_Outflow);
  if (t == 1) {
    Path(key::FL_EvapData, c_.FL_Clmtc_Con);
    Int(key::UseAdditionalHyConData, c_.UseAdditionalHyConData);
    if (c_.UseAdditionalHyConData == 1) Path(key::FL_HyConData, c_.FL_HyConData);
  }
  if (t != 1 && c_.Tensio >= 1) Path(key::FL_Pressure, c_.FL_Pressure);
  if (t == 2 && c_.L_BC_type == 5) Path(key::FL_P_bot, c_.FL_P_bot);
  if (t == 1 || t == 4 || t == 5) Path(key::FL_ProfileMeasured, c_.FL_Profile);
  if (!c_.FL_Retention.empty()) Path(key::FL_Retention, c_.FL_Retention);
  if (t == 5) {
    // The two flags follow from whether a front or profile file is named and are stored into the
    // case before writing, so the written flags always agree with the written names.
    c_.UseFrontForK = c_.FL_Front.empty() ? 0 : 1;
    c_.UseProfileForK = c_.FL_Profile.empty() ? 0 : 1;
    Int(key::UseFrontForK, c_.UseFrontForK);
    Int(key::UseProfileForK, c_.UseProfileForK);
    Path(key::FL_CumInfil, c_.FL_Outflow);
    Path(key::FL_Front, c_.FL_Front);
    Real(key::WFront, c_.WFront);
  }
  if (t == 4) Real(key::Duration_ra, c_.Duration_ra);
}

void CaseWriter::Irrigation() {
  if (c_.Mode != 3) return;
  Section("============ Optimization of Irrigation Amount ===========");
  Real(key::WUE, c_.WUE);
  Real(key::PCrop, c_.PCrop);
  Real(key::PWater, c_.PWater);
  // The irrigation start lives in the input series, outside CaseSettings; LoadInformations puts it
  // back separately.
  Real(key::IrgStart, c_.T_QL_top[1]);
  Real(key::IrgIntensity, c_.QL_top);
}

}  // namespace

std::vector<std::string> CaseFileLines(Case& c) { return CaseWriter(c).Lines(); }

std::string CaseFileText(Case& c) { return JoinLines(CaseFileLines(c)); }

void SaveInFile(Case& c, const std::string& file) { WriteFileAtomic(file, CaseFileText(c)); }

// Returns a refusal message, or an empty string when the save may go ahead. Any path containing
// "Demo" is refused, and so is a file directly in the program's Examples folder, compared after
// both paths are made canonical. When either canonicalisation fails or exeDir is empty, only the
// "Demo" test applies.
std::string SaveRefusal(const std::string& file, const std::string& exeDir) {
  namespace fs = std::filesystem;
  std::error_code ec1, ec2;
  const fs::path folder = fs::weakly_canonical(fs::absolute(ExtractFileDir(file)), ec1);
  const fs::path examples = fs::weakly_canonical(fs::path(exeDir) / "Examples", ec2);
  if (Contains(file, "Demo") || (!exeDir.empty() && !ec1 && !ec2 && folder == examples))
    return "Demo file can not be overwritten. Please save with another name.";
  return {};
}

std::string GetVirtualFile(Case& c, MaterialFiles& materials) {
  std::string text = CaseFileText(c);
  // Each layer's soil text (at most MaxLayer) and then the plant text are appended to the case
  // text.
  for (int i = 1; i <= std::min<int>(c.NumLayer, MaxLayer); ++i) text += materials.SoilText(i, c);
  text += materials.PlantText(c);
  return text;
}

std::string SaveCaseAs(Case& c, std::string file, MaterialFiles& materials) {
  SilentHost noPerson;
  return SaveCaseAs(c, std::move(file), materials, noPerson);
}

std::string SaveCaseAs(Case& c, std::string file, MaterialFiles& materials, Host& host) {
  // The refusal is checked before the case is changed, so a refused name leaves CaseName and
  // BaseDir as they were.
  const std::string refusal = SaveRefusal(file, c.ExeDir);
  if (!refusal.empty()) throw CaseFileError(refusal);
  c.AllowPerform = 1;
  // Any other extension is replaced: "run/test.txt" becomes "run/test.in" and "run/test" becomes
  // "run/test.in". The last three characters are then cut off to give CaseName, and BaseDir moves
  // to the new folder, so the paths written below are relative to it.
  if (ExtractFileExt(file) != ".in")
    file = std::filesystem::path(file).replace_extension(".in").string();
  c.CaseName = file.substr(0, file.size() - 3);
  c.BaseDir = ExtractFileDir(c.CaseName);
  // When an estimation has switched recording off (Rec0 1), the remembered Rec is what the file
  // gets.
  if (c.Rec0 == 1) c.Rec = 1;
  SaveInFile(c, file);
  std::string warnings;
  // Copy errors into the library are collected as warnings, one per line, and the save continues.
  // Any other exception from a soil or plant save propagates, after the case file itself has been
  // written.
  auto save = [&](const std::function<void()>& write) {
    try {
      write();
    } catch (const LibraryCopyError& e) {  // saved beside the case all the same
      warnings += std::string(e.what()) + "\n";
    }
  };
  // Soils and plant are saved under the same conditions that LoadInformations loads them.
  if (c.Water || c.Mode == 2)
    for (int i = 1; i <= std::min<int>(c.NumLayer, MaxLayer); ++i)
      save([&] { materials.SaveSoil(i, c, host); });
  if (c.ABC_type >= 4) save([&] { materials.SavePlant(c, host); });
  c.VirtualFile = GetVirtualFile(c, materials);
  return warnings;
}

// ---------------------------------------------------------------- reader

int CaseFileVersionOf(const std::string& headerLine) {
  // The five characters after "version" are read as a number and returned in hundredths, so
  // "version 2.21" gives 221. A header without "version" gives 0, which every version test treats
  // as the oldest format. Text that does not parse gives −1, which LoadInformations rejects.
  const size_t at = headerLine.find("version");
  if (at == std::string::npos) return 0;
  const std::string text = headerLine.substr(at + 7, 5);
  const auto v = ParseDouble(text);
  if (!v) return -1;
  // The version is a two-decimal number held in single precision; compare it as such.
  return static_cast<int>(std::lround(static_cast<double>(static_cast<float>(*v)) * 100.0));
}

std::string ConvertToFullPathName(const std::string& stored, int versionHundredths,
                                  const std::string& baseDir, const std::string& exeDir) {
  // Backslashes become slashes before any test. An empty name or a single blank means no file.
  std::string s = stored;
  std::replace(s.begin(), s.end(), '\\', '/');
  if (s.empty() || s == " ") return {};
  // From 1.22 on, names are relative to the case folder. Before that, a name starting with "/" is
  // kept as it is and any other name is taken from the program folder.
  if (versionHundredths >= 122) return GetAbsoluteDirectory(baseDir, s);
  if (!s.empty() && s[0] == '/') return s;
  return exeDir + "/" + s;  // older files named data relative to the program folder
}

namespace {

constexpr int CurrentVersion = 221;            // CaseFileVersion in hundredths
constexpr double DefaultTemperature = 298.2;   // K (25 degC), the start-up default

// Fills a CaseSettings from the lines of one file, key by key. The constructor indexes each line's
// key. Read works in a fixed order because later reads depend on earlier values: Mode, IPET_type
// and the process flags choose what follows, and T_unit gives the unit shown in prompts. Fallbacks
// are collected and reported at the end of Read, one message per kind.
class CaseReader {
 public:
  CaseReader(std::vector<std::string> lines, std::string file, int version, Host& host,
             const std::string& exeDir);

  void Read(CaseSettings& s, std::optional<double>& irrigationStart);

  // Whether any line from the fourth on carries a key of the format.
  bool HasAnyKey() const;

 private:
  struct Found {
    int line = -1;       // 0-based, -1 when missing
    std::string value;   // text after the first "="
  };

  Found Lookup(const std::string& k, bool atLineStart = false) const;
  double GetFloatValue(const std::string& k, bool atLineStart = false);
  double GetTemperature(const std::string& k);
  long long GetIntegerValue(const std::string& k, long long lo, long long hi);
  std::string GetString(const std::string& k);
  bool GetBool(const std::string& k);
  bool GetProcessFlag(const std::string& k);
  std::string GetPath(const std::string& k);
  [[noreturn]] void Fail(const Found& f, const std::string& k, const std::string& why) const;
  std::string KeyUnit(const std::string& k) const;
  void Missing(const std::string& k, const std::string& taken, bool always = false);

  // The range is the target type's own. For an int8_t field such as Mode, a stored 300 is outside
  // −128..127, so the host is asked, and without a valid answer the load fails.
  template <class T>
  void Int(T& target, const std::string& k) {
    target = static_cast<T>(GetIntegerValue(k, std::numeric_limits<T>::min(),
                                            std::numeric_limits<T>::max()));
  }
  // Entries that a file of the current version may lack because the writer leaves them out
  // (an empty file name, a key it writes under other conditions than the reader reads it).
  template <class F>
  auto Optional(F read) {
    // quiet_ only keeps the fallback out of the missing report; the fallback is still returned and
    // stored, so an absent file name yields an empty path.
    quiet_ = true;
    auto v = read();
    quiet_ = false;
    return v;
  }

  void ReadPositions(CaseSettings& s);
  void ReadTimeAndNumerics(CaseSettings& s);
  void ReadWaterFlow(CaseSettings& s);
  void ReadInitialCondition(CaseSettings& s);
  void ReadSolute(CaseSettings& s);
  void ReadEstimation(CaseSettings& s);

  std::vector<std::string> lines_;
  std::vector<std::string> keyOf_;  // per line: the text before its first "=", trimmed
  std::string file_;
  int V_;
  Host& host_;
  std::string exeDir_;
  std::string baseDir_;
  std::string timeUnit_;  // label of the case's time unit once read
  bool quiet_ = false;
  std::vector<std::string> missing_;      // fallbacks taken for a current-version file
  std::vector<std::string> defaulted_;    // defaults taken whatever the version
};

// Reader keys are the written keys without the trailing "= " or "=" and the leading blank.
std::string ReaderKey(std::string k) {
  // At most one blank, one "=" and one more blank are stripped from the end, and one blank from
  // the front: " Mode = " becomes "Mode".
  if (!k.empty() && k.back() == ' ') k.pop_back();
  if (!k.empty() && k.back() == '=') k.pop_back();
  if (!k.empty() && k.back() == ' ') k.pop_back();
  if (!k.empty() && k.front() == ' ') k.erase(0, 1);
  return k;
}

const std::set<std::string, std::less<>>& KnownKeys() {
  // The set is built once, on first use. It holds every written key in reader form plus the
  // numbered border, layer and observation-point keys for all slots. Lookup uses it to keep its
  // substring fallback off lines that belong to another key.
  static const std::set<std::string, std::less<>> keys = [] {
    std::set<std::string, std::less<>> k;
    for (const char* key : key::All) k.insert(ReaderKey(key));
    for (int i = 1; i <= MaxLayer; ++i) {
      const std::string n = std::to_string(i) + OrdinalSuffix(i);
      k.insert("depth of " + n + "border");
      k.insert(n + " layer");
    }
    for (int i = 1; i <= MaxObs; ++i)
      k.insert("depth of " + std::to_string(i) + OrdinalSuffix(i) + " observation point");
    return k;
  }();
  return keys;
}

CaseReader::CaseReader(std::vector<std::string> lines, std::string file, int version, Host& host,
                       const std::string& exeDir)
    : lines_(std::move(lines)), file_(std::move(file)), V_(version), host_(host),
      exeDir_(exeDir) {
  // keyOf_ runs parallel to lines_; a line without "=" keeps its whole trimmed text as its key.
  keyOf_.reserve(lines_.size());
  for (const auto& line : lines_)
    keyOf_.emplace_back(Trim(std::string_view(line).substr(0, line.find('='))));
}

bool CaseReader::HasAnyKey() const {
  // The search starts at index 3, so the header and the description never count.
  for (size_t i = 3; i < keyOf_.size(); ++i)
    if (KnownKeys().count(keyOf_[i])) return true;
  return false;
}

CaseReader::Found CaseReader::Lookup(const std::string& k, bool atLineStart) const {
  auto found = [&](size_t i) {
    const size_t eq = lines_[i].find('=');
    Found f;
    f.line = static_cast<int>(i);
    // The value is at most 255 characters after the first "="; a line without "=" gives an empty
    // value.
    if (eq != std::string::npos) f.value = lines_[i].substr(eq + 1, 255);
    return f;
  };
  // The line whose key is exactly this one.
  const std::string whole = ReaderKey(k);
  // The fallback below runs only when no line has exactly this key. It matches a substring or,
  // with atLineStart, a prefix after leading blanks.
  for (size_t i = 3; i < lines_.size(); ++i)
    if (keyOf_[i] == whole) return found(i);
  // Otherwise a line that contains the key's text, as files have always been read, but not
  // a line that carries another key: a deleted entry must not take a neighbour's value.
  for (size_t i = 3; i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    bool match;
    if (atLineStart) {
      const size_t b = line.find_first_not_of(' ');
      match = b != std::string::npos && line.compare(b, k.size(), k) == 0;
    } else {
      match = Contains(line, k);
    }
    if (match && !KnownKeys().count(keyOf_[i])) return found(i);
  }
  return {};
}

void CaseReader::Fail(const Found& f, const std::string& k, const std::string& why) const {
  // For example: case.in:12: "T_end": value "abc" is not a number (the line number is 1-based).
  throw CaseFileError(file_ + ":" + std::to_string(f.line + 1) + ": \"" + k + "\": value " +
                      Quoted(Trim(f.value)) + " " + why);
}

// The unit of a value asked for: written in the key ("pressure head(cm)"), or known for the
// lengths and times of the column.
std::string CaseReader::KeyUnit(const std::string& k) const {
  // A key's own parentheses win: "pressure head(cm)" gives "cm", while empty parentheses fall
  // through. Times use timeUnit_, so they show a unit only once ReadTimeAndNumerics has set it;
  // keys not listed give no unit.
  const size_t open = k.find('('), close = k.find(')');
  if (open != std::string::npos && close != std::string::npos && close > open + 1)
    return k.substr(open + 1, close - open - 1);
  const std::string r = ReaderKey(k);
  if (r == ReaderKey(key::T_unit)) return "s";
  for (const char* time : {key::T_end, key::DT_ini, key::DT_max, key::Int_rec})
    if (r == ReaderKey(time)) return timeUnit_;
  for (const char* length : {key::Z_LB, key::DZ_top, key::DZ_bot})
    if (r == ReaderKey(length)) return "cm";
  if (r.rfind("depth of ", 0) == 0) return "cm";
  if (r == ReaderKey(key::RA) || r == ReaderKey(key::RM)) return "s/cm";
  return {};
}

void CaseReader::Missing(const std::string& k, const std::string& taken, bool always) {
  // Entries with `always` are reported for any file. Other fallbacks are reported only for a
  // current-format file read outside Optional, because older formats may lack keys added later.
  if (always)
    defaulted_.push_back("\"" + k + "\" = " + taken);
  else if (V_ >= CurrentVersion && !quiet_)
    missing_.push_back("\"" + k + "\" = " + taken);
}

double CaseReader::GetFloatValue(const std::string& k, bool atLineStart) {
  const Found f = Lookup(k, atLineStart);
  // A missing number becomes 1, and that is stored.
  if (f.line < 0) {
    Missing(ReaderKey(k), "1");
    return 1.0;
  }
  if (const auto v = ParseDouble(f.value)) return RoundTo5Significant(*v);
  const ValueSource src{file_, f.line + 1, k, std::string(Trim(f.value)), "is not a number",
                        KeyUnit(k)};
  // An unparseable number is offered to the host with its file, line, text and unit; the load
  // fails only when no value comes back.
  if (const auto typed = host_.askFloat("Please input the value of ..", k, 0, src)) return *typed;
  Fail(f, k, "is not a number");
}

double CaseReader::GetTemperature(const std::string& k) {
  // The written fallback of 1 would be 1 K, which no run survives: take the default.
  if (Lookup(k).line < 0) {
    Missing(k, FloatToStr(DefaultTemperature) + " K (25 degC)", true);
    return DefaultTemperature;
  }
  return GetFloatValue(k);
}

long long CaseReader::GetIntegerValue(const std::string& k, long long lo, long long hi) {
  const Found f = Lookup(k);
  if (f.line < 0) {
    Missing(k, "1");
    return 1;
  }
  // The range applies both to the stored value and to a typed one: a typed value outside lo..hi
  // also fails the load.
  if (const auto v = ParseInt(f.value); v && *v >= lo && *v <= hi) return *v;
  const ValueSource src{
      file_, f.line + 1, k, std::string(Trim(f.value)),
      "is not an integer from " + std::to_string(lo) + " to " + std::to_string(hi), KeyUnit(k)};
  if (const auto typed = host_.askInteger("Please input the value of ..", k, 1, src);
      typed && *typed >= lo && *typed <= hi)
    return *typed;
  Fail(f, k,
       "is not an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
}

std::string CaseReader::GetString(const std::string& k) {
  const Found f = Lookup(k);
  if (f.line < 0) Missing(k, "(empty)");
  return f.line < 0 ? std::string{} : std::string(Trim(f.value));
}

bool CaseReader::GetBool(const std::string& k) {
  const Found f = Lookup(k);
  if (f.line < 0) Missing(k, "False");
  // A missing flag is false; a present one goes through StrToBool.
  return f.line >= 0 && StrToBool(Trim(f.value));
}

bool CaseReader::GetProcessFlag(const std::string& k) {
  // Files of 1.96 and older carry the process flags as integers.
  if (V_ <= 196) return GetIntegerValue(k, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()) != 0;
  return GetBool(k);
}

std::string CaseReader::GetPath(const std::string& k) {
  return ConvertToFullPathName(GetString(k), V_, baseDir_, exeDir_);
}

void CaseReader::Read(CaseSettings& s, std::optional<double>& irrigationStart) {
  // baseDir_ comes from the settings being filled, which LoadInformations copies after it sets the
  // new BaseDir, so relative names resolve against the file's own folder. GetPath depends on this
  // being set first.
  baseDir_ = s.BaseDir;
  // Index 2 holds the description; a file of two lines or fewer has none.
  s.Comment = lines_.size() > 2 ? lines_[2] : std::string{};
  Int(s.Mode, "Mode");
  // IPET_type is read only in mode 2 and otherwise keeps its current value. Files of 1.21 and
  // older numbered the types above 2 one lower, so a stored 3 becomes 4.
  if (s.Mode == 2) Int(s.IPET_type, ReaderKey(key::IPET_type));
  if (V_ <= 121 && s.IPET_type > 2) ++s.IPET_type;

  // The process flags are read before the sections because they decide which sections are read.
  s.Water = GetProcessFlag("water");
  s.Solute = GetProcessFlag("solute");
  s.Heat = GetProcessFlag("heat");
  ReadPositions(s);
  ReadTimeAndNumerics(s);
  if (s.Water || s.Mode == 2) ReadWaterFlow(s);
  if (s.Solute) ReadSolute(s);
  if (s.Heat) {
    Int(s.H_L_BC_type, ReaderKey(key::H_L_BC_type));
    s.TBot = GetTemperature(ReaderKey(key::TBot));
    s.TIni = GetTemperature(ReaderKey(key::TIni));
  } else {
    // Without heat, TIni takes the air temperature read in ReadWaterFlow, or the value already in
    // s when water flow was not read.
    s.TIni = s.TAir;
  }
  if (s.Mode == 2) ReadEstimation(s);
  if (s.Mode == 3) {
    s.WUE = GetFloatValue(ReaderKey(key::WUE));
    s.PCrop = GetFloatValue(ReaderKey(key::PCrop));
    s.PWater = GetFloatValue(ReaderKey(key::PWater));
    // The irrigation start is kept apart because it belongs to the input series, not to
    // CaseSettings.
    irrigationStart = GetFloatValue(ReaderKey(key::IrgStart));
    s.QL_top = GetFloatValue(ReaderKey(key::IrgIntensity));
  }
  // The plant name and the initial cumulative transpiration are read only for ABC_type 4 and
  // above, although the writer writes them in every case.
  if (s.ABC_type >= 4) {
    s.PlantName = GetString(ReaderKey(key::PlantName));
    s.CumTr_ini = GetFloatValue(ReaderKey(key::CumTr_ini));
  }
  // For example, 3600 gives "h", and a unit outside the four known ones gives "".
  s.SMHD = TimeUnitLabel(s.T_unit);

  auto list = [](const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : "; ") + item;
    return text;
  };
  // Each message lists its entries joined by "; ".
  if (!missing_.empty())
    host_.message(file_ + ": entries missing from a file of format " + CaseFileVersion +
                  "; taken instead: " + list(missing_));
  if (!defaulted_.empty())
    host_.message(file_ + ": temperatures missing; the default taken: " + list(defaulted_));
}

void CaseReader::ReadPositions(CaseSettings& s) {
  s.Z_LB = GetFloatValue(ReaderKey(key::Z_LB));
  s.Z[1] = GetFloatValue(ReaderKey(key::DZ_top));
  s.DZ_bot = GetFloatValue(ReaderKey(key::DZ_bot));
  const std::string layerKey = ReaderKey(key::NumLayer);
  // NumLayer must be 1..MaxLayer; NumObs may be 0, which reads no depths.
  s.NumLayer = static_cast<std::int8_t>(GetIntegerValue(layerKey, 1, MaxLayer));
  for (int i = 1; i <= s.NumLayer - 1; ++i)
    s.Z_border[i] = GetFloatValue("depth of " + std::to_string(i) + OrdinalSuffix(i) + "border");
  s.NumObs = static_cast<std::int8_t>(GetIntegerValue(ReaderKey(key::NumObs), 0, MaxObs));
  for (int i = 1; i <= s.NumObs; ++i)
    s.Z_obs[i] = GetFloatValue("depth of " + std::to_string(i) + OrdinalSuffix(i) +
                               " observation point");
}

void CaseReader::ReadTimeAndNumerics(CaseSettings& s) {
  Int(s.T_unit, ReaderKey(key::T_unit));
  // timeUnit_ is set before the time entries so that a prompt for them can show the unit.
  timeUnit_ = TimeUnitLabel(s.T_unit);
  s.T_end = GetFloatValue(ReaderKey(key::T_end));
  s.DT_ini = GetFloatValue(ReaderKey(key::DT_ini));
  s.DT_max = GetFloatValue(ReaderKey(key::DT_max));
  s.Int_rec = GetFloatValue(ReaderKey(key::Int_rec));
  Int(s.Rec, ReaderKey(key::Rec));
  // Files before 1.02, or without water flow, keep the numerical detail already in s, which
  // SetDefaultValues also keeps between cases.
  if (V_ >= 102 && s.Water) {
    Int(s.IterationScheme, ReaderKey(key::IterationScheme));
    Int(s.InterHyCon, ReaderKey(key::InterHyCon));
    s.TargetMaxDiff_logP = GetFloatValue(ReaderKey(key::TargetMaxDiff_logP));
    s.TargetESRErrorW = GetFloatValue(ReaderKey(key::TargetESRErrorW));
    Int(s.LowerTargetIteration, ReaderKey(key::LowerTargetIteration));
    Int(s.UpperTargetIteration, ReaderKey(key::UpperTargetIteration));
    s.CriteriaForCeliasIteration = GetFloatValue(ReaderKey(key::CriteriaForCeliasIteration));
    // Files of 1.22 and older have their stored target replaced by 0.693 after it is read.
    if (V_ <= 122) s.TargetMaxDiff_logP = 0.693;
    // An absent hysteresis entry keeps the current value and is reported as unchanged, instead of
    // falling back to 1.
    if (Lookup(key::ConsiderHysteresis).line >= 0)
      Int(s.ConsiderHysteresis, ReaderKey(key::ConsiderHysteresis));
    else
      Missing(ReaderKey(key::ConsiderHysteresis),
              std::to_string(s.ConsiderHysteresis) + " (unchanged)");
  }
  // The angle exists from 1.21 on.
  if (V_ >= 121) {
    if (s.Water)
      Int(s.Angle, ReaderKey(key::Angle));
    else  // written with water flow only
      Optional([&] { Int(s.Angle, ReaderKey(key::Angle)); return 0; });
  }
}

void CaseReader::ReadInitialCondition(CaseSettings& s) {
  // UseOutflowForK has to be known before the initial value is read, since type 1 without outflow
  // stores only the top initial pressure head.
  if (s.Mode == 2 && s.IPET_type == 1) Int(s.UseOutflowForK, ReaderKey(key::UseOutflowForK));
  const bool replaced = s.Mode == 2 && s.IPET_type == 1 && s.UseOutflowForK == 0;
  // For IC_type 4 nothing is read here; the profile file is read in ReadWaterFlow.
  if (s.IC_type > 3) return;  // type 4 takes "file name for initial VWC profile"
  if (replaced) {
    // The single stored value goes into P_top_ini and into the field IC_type uses: with IC_type 1
    // and a stored −50, W_ini and P_top_ini both become −50.
    const double v = GetFloatValue(key::P_top_ini);
    if (s.IC_type == 1) s.W_ini = v;
    if (s.IC_type == 2) s.P_ini = v;
    s.P_top_ini = v;
    return;
  }
  switch (s.IC_type) {
    case 1: s.W_ini = GetFloatValue(key::W_ini); break;
    case 2: s.P_ini = GetFloatValue(key::P_ini); break;
    case 3: s.P_top_ini = GetFloatValue(key::P_top_ini); break;
    default: break;
  }
}

void CaseReader::ReadWaterFlow(CaseSettings& s) {
  for (int i = 1; i <= s.NumLayer; ++i)
    s.SoilName[i] = GetString(std::to_string(i) + OrdinalSuffix(i) + " layer");
  Int(s.IC_type, ReaderKey(key::IC_type));
  Int(s.U_BC_type, ReaderKey(key::U_BC_type));
  Int(s.L_BC_type, ReaderKey(key::L_BC_type));
  // Files of 1.09 and older stored as 2 what is now upper type 3.
  if (V_ <= 109 && s.U_BC_type == 2) s.U_BC_type = 3;
  ReadInitialCondition(s);
  s.P_bot = GetFloatValue(ReaderKey(key::P_bot));
  s.HC_filter = GetFloatValue(ReaderKey(key::HC_filter));
  if (s.IC_type == 4)  // written only when named
    s.FL_Profile = Optional([&] { return GetPath(ReaderKey(key::FL_ProfileIni)); });
  if (s.U_BC_type == 1) s.QL_top = GetFloatValue(ReaderKey(key::QL_top));
  // The ponding depth is matched only at a line start, after leading blanks.
  if (s.U_BC_type == 2) s.HPond = GetFloatValue(ReaderKey(key::HPond), true);
  if (s.U_BC_type == 3) s.FL_QL_top = GetPath(ReaderKey(key::FL_QL_top));
  const bool irrigating = s.U_BC_type == 3 || s.U_BC_type == 4;
  // ObsPtIrg exists from 1.98 on; older files keep the current value, which also decides the next
  // step.
  if (irrigating && V_ >= 198) Int(s.ObsPtIrg, ReaderKey(key::ObsPtIrg));
  if (irrigating && s.ObsPtIrg > 0) {
    s.QL_top = GetFloatValue(ReaderKey(key::QL_top));
    s.AutoIrgDepth = GetFloatValue(ReaderKey(key::AutoIrgDepth));
    s.CriticalValue = GetFloatValue(ReaderKey(key::CriticalValue));
  }
  // L_BC_type 4 needs the lower-boundary file. For mode 2 type 2 the writer puts that key only
  // with L_BC_type 5, so it is optional there.
  if (s.L_BC_type == 4)
    s.FL_P_bot = GetPath(ReaderKey(key::FL_P_bot));
  else if (s.Mode == 2 && s.IPET_type == 2)  // written there only with L_BC_type 5
    s.FL_P_bot = Optional([&] { return GetPath(ReaderKey(key::FL_P_bot)); });
  if (s.L_BC_type == 5) s.FL_Outflow = GetPath(ReaderKey(key::FL_Outflow));
  if (V_ >= 101) s.IniDrying = GetBool(ReaderKey(key::IniDrying));
  Int(s.ABC_type, ReaderKey(key::ABC_type));
  s.RA = GetFloatValue(ReaderKey(key::RA));
  s.RM = GetFloatValue(ReaderKey(key::RM));
  // In mode 2, RM becomes 0 whatever the file holds.
  if (s.Mode == 2) s.RM = 0;
  s.TAir = GetTemperature(ReaderKey(key::TAir));
  s.RHAir = GetFloatValue(ReaderKey(key::RHAir));
  // The weather file's entries are written only when a file is named.
  Optional([&] {
    // ABC_type below 3 (other than 2 with IPET_type 4) reads no weather file and leaves
    // FL_Clmtc_Con as it was.
    if (s.ABC_type == 3 || (s.IPET_type == 4 && s.ABC_type == 2))
      s.FL_Clmtc_Con = GetPath(ReaderKey(key::FL_EvapRate));
    else if (s.ABC_type >= 4)
      s.FL_Clmtc_Con = GetPath(ReaderKey(key::FL_Climate));
    if (s.ABC_type >= 4 && V_ >= 195) Int(s.LoadingStartRow, ReaderKey(key::LoadingStartRow));
    return 0;
  });
}

void CaseReader::ReadSolute(CaseSettings& s) {
  Int(s.CRWM, ReaderKey(key::CRWM));
  s.MPP = GetFloatValue(ReaderKey(key::MPP));
  Int(s.S_IC_type, ReaderKey(key::S_IC_type));
  Int(s.S_U_BC_type, ReaderKey(key::S_U_BC_type));
  Int(s.S_L_BC_type, ReaderKey(key::S_L_BC_type));
  Int(s.S_type, ReaderKey(key::S_type));
  Int(s.S_crust, ReaderKey(key::S_crust));
  // The crust-surface flag and the crystallisation coefficient exist from 1.35 on, KPU from 1.98
  // on; older files keep the current values.
  if (V_ >= 135) s.CDE_surface_modification = GetBool(ReaderKey(key::CDE_surface_modification));
  s.C_ini = GetFloatValue(ReaderKey(key::C_ini));
  s.C_irg = GetFloatValue(ReaderKey(key::C_irg));
  s.C_bot = GetFloatValue(ReaderKey(key::C_bot));
  if (V_ >= 135) s.Alpha_crys = GetFloatValue(ReaderKey(key::Alpha_crys));
  if (V_ >= 198) s.KPU = GetFloatValue(ReaderKey(key::KPU));
  if (!s.Water) {
    s.Ds = GetFloatValue(ReaderKey(key::Ds));
    s.Q_irg = GetFloatValue(ReaderKey(key::Q_irg));
  }
  if (s.S_IC_type >= 2) s.FL_IniCProfile = GetPath(ReaderKey(key::FL_IniCProfile));
  if (s.S_U_BC_type == 2) s.FL_C_irg = GetPath(ReaderKey(key::FL_C_irg));
  if (s.S_L_BC_type == 2) s.FL_C_bot = GetPath(ReaderKey(key::FL_C_bot));
}

void CaseReader::ReadEstimation(CaseSettings& s) {
  const int t = s.IPET_type;
  // Type 5 reads no Tensio and keeps the current value, which the pressure-file condition below
  // still uses.
  if (t != 5) Int(s.Tensio, ReaderKey(key::Tensio));
  if (t <= 2) Int(s.UseOutflowForK, ReaderKey(key::UseOutflowForK));
  if (t == 5) {
    Int(s.UseFrontForK, ReaderKey(key::UseFrontForK));
    Int(s.UseProfileForK, ReaderKey(key::UseProfileForK));
  }
  if (t == 2 || t == 4) Int(s.AddRetData, ReaderKey(key::AddRetData));
  // An absent entry for type 3 gives 1 quietly, and that value then makes the retention file below
  // optional to read.
  if (t == 3)  // not written for this type
    Optional([&] { Int(s.AddRetData, ReaderKey(key::AddRetData)); return 0; });
  Int(s.Independent, ReaderKey(key::Independent));
  s.W_end = GetFloatValue(ReaderKey(key::W_end));
  Int(s.WsatFix, ReaderKey(key::WsatFix));
  Int(s.LlambdaFix, ReaderKey(key::LlambdaFix));
  Int(s.Linked_m, ReaderKey(key::Linked_m));
  Int(s.SpFix, ReaderKey(key::SpFix));
  Int(s.ZetaFix, ReaderKey(key::ZetaFix));
  Int(s.WrFix, ReaderKey(key::WrFix));
  Int(s.KsatFix, ReaderKey(key::KsatFix));
  Int(s.AkFix, ReaderKey(key::AkFix));
  if (t == 3) {
    s.T_slicing = GetFloatValue(ReaderKey(key::T_slicing));
    s.Z_slice = GetFloatValue(ReaderKey(key::Z_slice));
    s.W_slice = GetFloatValue(ReaderKey(key::W_slice));
  }
  // BkFix exists from 1.22 on.
  if (V_ >= 122) Int(s.BkFix, ReaderKey(key::BkFix));
  if (t <= 3 || t == 6) s.FL_Outflow = GetPath(ReaderKey(key::FL_Outflow));
  if (t == 1 || t == 4 || t == 5)
    s.FL_Profile = GetPath(ReaderKey(key::FL_ProfileMeasured));
  else if (s.W_end == 0)  // written for types 1, 4 and 5 only
    s.FL_Profile = Optional([&] { return GetPath(ReaderKey(key::FL_ProfileMeasured)); });
  if (t == 1) {
    s.FL_Clmtc_Con = GetPath(ReaderKey(key::FL_EvapData));
    if (V_ >= 100) {
      Int(s.UseAdditionalHyConData, ReaderKey(key::UseAdditionalHyConData));
      if (s.UseAdditionalHyConData == 1) s.FL_HyConData = GetPath(ReaderKey(key::FL_HyConData));
    }
  }
  // Every type except 1 reads a pressure file when tensiometers are used.
  if (t != 1 && s.Tensio >= 1) s.FL_Pressure = GetPath(ReaderKey(key::FL_Pressure));
  if (t == 1 || s.AddRetData == 1)  // written only when named
    s.FL_Retention = Optional([&] { return GetPath(ReaderKey(key::FL_Retention)); });
  if (t == 5) {
    // For type 5 the cumulative-infiltration file is kept in FL_Outflow, the field the writer
    // takes it from.
    s.FL_Outflow = GetPath(ReaderKey(key::FL_CumInfil));
    if (s.UseFrontForK == 1) s.FL_Front = GetPath(ReaderKey(key::FL_Front));
    if (s.UseProfileForK == 1) s.FL_Profile = GetPath(ReaderKey(key::FL_ProfileMeasured));
    s.WFront = GetFloatValue(ReaderKey(key::WFront));
  }
  if (t == 11) s.FL_C_Profile = GetPath(ReaderKey(key::FL_C_Profile));
  // Duration_ra exists from 2.11 on; older type-4 files keep the current value.
  if (t == 4 && V_ >= 211) s.Duration_ra = GetFloatValue(ReaderKey(key::Duration_ra));
}

}  // namespace

void LoadInformations(Case& c, const std::string& file, Host& host, MaterialFiles& materials) {
  // Any other extension is rejected before the case is changed.
  if (ExtractFileExt(file) != ".in")
    throw CaseFileError(file + ": You can load setting file(*.in) only. Please retry.");
  // CaseName and BaseDir are set before reading and stay set even if the load fails later.
  c.CaseName = file.substr(0, file.size() - 3);
  c.BaseDir = ExtractFileDir(c.CaseName);

  std::vector<std::string> lines;
  try {
    lines = ReadLines(c.CaseName + ".in");
  } catch (const FileError& e) {
    throw CaseFileError(e.what());
  }
  // An empty file, or a header whose version does not parse, is rejected before any key is read.
  if (lines.empty()) throw CaseFileError(file + ": the file is empty");
  const int version = CaseFileVersionOf(lines[0]);
  if (version < 0)
    throw CaseFileError(file + ":1: the header does not give a format version: " +
                        Quoted(lines[0]));

  // Reading goes into a copy that starts from the current settings, so entries a file does not
  // carry keep their present values. c's settings change only once Read has returned.
  CaseSettings s = c.settings();
  std::optional<double> irrigationStart;
  CaseReader reader(std::move(lines), file, version, host, c.ExeDir);
  // Every value of a file without a single entry would be a fallback.
  if (!reader.HasAnyKey())
    throw CaseFileError(file + ": is not a case information file (it has no entry such as \"" +
                        key::Mode + "\")");
  reader.Read(s, irrigationStart);
  c.settings() = std::move(s);
  // The irrigation start is written into the input series only when mode 3 read it.
  if (irrigationStart) c.T_QL_top[1] = *irrigationStart;

  // A soil or plant error names the case that led to it.
  try {
    if (c.Water || c.Mode == 2)
      for (int i = 1; i <= c.NumLayer; ++i) materials.LoadSoil(i, c, host);
    if (c.ABC_type >= 4) materials.LoadPlant(c, host);
  } catch (const FileError& e) {
    // A soil or plant error that already names the case passes on unchanged; any other gets the
    // case file as a prefix.
    if (Contains(e.what(), file)) throw;
    throw FileError(file + ": " + e.what());
  }
  c.VirtualFile = GetVirtualFile(c, materials);
  // DialogBox 1 and GoAhead true start the wizard at the general dialog, moving forward.
  c.DialogBox = 1;
  c.GoAhead = true;
}

}  // namespace tavro
