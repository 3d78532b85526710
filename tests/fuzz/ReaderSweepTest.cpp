// A seeded mutation sweep over every reader: the bundled examples, soils, plants and data
// files are damaged the ways files get damaged (flipped bytes, lost lines, absurd numbers,
// huge tokens, other line ends, cut short) and read again. Each reading runs in a child
// process with a time limit, so a crash or a hang is caught and named. A reader may refuse a
// file, but only with a FileError or EngineError that names the file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "case/CaseFile.h"
#include "case/MaterialFiles.h"
#include "core/Host.h"
#include "engine/Grid.h"
#include "engine/Simulator.h"
#include "estimation/ParamEstimator.h"
#include "materials/SoilPlantFiles.h"
#include "materials/Plant.h"
#include "materials/Soil.h"
#include "util/FileIO.h"
#include "util/TextData.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

// A fixed seed makes every sweep damage the files identically, so a reported failure recurs on
// rerun.
constexpr std::uint64_t kSeed = 20261213;
constexpr int kMutantsPerFile = 24;        // per case, soil or plant file
// Data files of the engine's readers get more mutants than case, soil and plant files.
constexpr int kMutantsPerDataFile = 100;   // per data file of the engine's readers
// Each child reading is killed by SIGALRM after this many seconds and reported as a hang.
constexpr unsigned kSecondsPerReading = 10;

// ---------------------------------------------------------------- mutations

std::vector<std::string> SplitKeepingEnds(const std::string& text) {
  // Splits after each newline and keeps it, so Join restores the text byte for byte. A last line
  // without a newline is kept as is, and an empty text gives no lines.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l;
  return s;
}

// Positions and lengths of the number-like tokens of a text.
std::vector<std::pair<size_t, size_t>> NumberTokens(const std::string& text) {
  // A token starts at a digit, or at '-' or '.' directly followed by a digit. It runs over
  // letters, digits, '.', '-' and '+', so "-1.5e+3" is one token and "x2" yields the token "2".
  std::vector<std::pair<size_t, size_t>> tokens;
  for (size_t i = 0; i < text.size();) {
    const bool starts = std::isdigit(static_cast<unsigned char>(text[i])) ||
                        ((text[i] == '-' || text[i] == '.') && i + 1 < text.size() &&
                         std::isdigit(static_cast<unsigned char>(text[i + 1])));
    if (!starts) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) ||
                               text[j] == '.' || text[j] == '-' || text[j] == '+'))
      ++j;
    tokens.emplace_back(i, j - i);
    i = j;
  }
  return tokens;
}

// Applies one of ten damage kinds picked by rng() % 10, with an absurd number twice as likely as
// each other kind, and names the kind in how. When the chosen kind finds no number or no line, the
// text comes back unchanged and how is left as it was.
std::string Mutate(const std::string& original, std::mt19937_64& rng, std::string& how) {
  static const char* absurd[] = {"1e308", "-1e308", "-1", "0", "nan", "inf", "-inf", "1e309",
                                 "4.9e-324", "1e-400", "999999999999999999999", "1e20", "NaN",
                                 "-0", "+", "."};
  std::string text = original;
  // pick(0) returns 0 instead of taking a modulo by zero, so empty texts pass through the cases
  // that index into them.
  auto pick = [&](size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng() % n); };
  switch (rng() % 10) {
    case 0: {  // flipped bytes
      // One to eight single-bit flips at random positions.
      const int flips = 1 + static_cast<int>(rng() % 8);
      for (int k = 0; k < flips && !text.empty(); ++k)
        text[pick(text.size())] ^= static_cast<char>(1u << (rng() % 8));
      how = "flipped bytes";
      break;
    }
    case 1: {  // a deleted line (a deleted key)
      auto lines = SplitKeepingEnds(text);
      if (!lines.empty()) lines.erase(lines.begin() + static_cast<long>(pick(lines.size())));
      text = Join(lines);
      how = "a deleted line";
      break;
    }
    case 2:
    case 3: {  // an absurd number
      const auto tokens = NumberTokens(text);
      if (tokens.empty()) break;
      const auto [at, len] = tokens[pick(tokens.size())];
      const std::string with = absurd[pick(std::size(absurd))];
      text.replace(at, len, with);
      how = "a number replaced by " + with;
      break;
    }
    case 4: {  // a huge token
      const auto tokens = NumberTokens(text);
      // Inserted before a number when there is one, else at any position including the end; 1 <<
      // 20 is 1,048,576 characters.
      const size_t at = tokens.empty() ? pick(text.size() + 1) : tokens[pick(tokens.size())].first;
      text.insert(at, std::string(1 << 20, rng() % 2 ? '9' : 'x'));
      how = "a 1 MB token";
      break;
    }
    case 5:  // CR-only line ends
      std::replace(text.begin(), text.end(), '\n', '\r');
      how = "CR line ends";
      break;
    case 6:  // CRLF line ends
      // Rebuilt from original, so every LF gains a preceding CR.
      text.clear();
      for (char ch : original) {
        if (ch == '\n') text += '\r';
        text += ch;
      }
      how = "CRLF line ends";
      break;
    case 7:  // cut short
      // pick(size) is below size, so a non-empty text always loses at least its last byte; an
      // empty text stays empty.
      text.resize(pick(text.size()));
      how = "cut short";
      break;
    case 8: {  // a line repeated many times
      auto lines = SplitKeepingEnds(text);
      if (lines.empty()) break;
      const std::string line = lines[pick(lines.size())];
      const size_t at = pick(lines.size());
      // All 7000 copies are inserted together at one position.
      lines.insert(lines.begin() + static_cast<long>(at), 7000, line);
      text = Join(lines);
      how = "a line repeated 7000 times";
      break;
    }
    default:  // NUL and high bytes
      for (int k = 0; k < 4 && !text.empty(); ++k)
        text[pick(text.size())] = static_cast<char>(rng() % 2 ? 0 : 0xFF);
      how = "NUL and 0xFF bytes";
      break;
  }
  return text;
}

// ---------------------------------------------------------------- readers

// Outcome codes a child reports to the parent.
enum Outcome { Read = 0, Refused = 1, Unnamed = 2, WrongException = 3, NonFinite = 4, Long = 5 };

bool Finite(double x) { return std::isfinite(x); }

bool NoNonFiniteText(const std::string& text) {
  // Only the upper-case spellings NAN and INF are looked for in the written text.
  return text.find("NAN") == std::string::npos && text.find("INF") == std::string::npos;
}

using Reader = std::function<Outcome(const std::string& file)>;

// A refusal names the file and quotes a bad token shortly (a token may be megabytes long).
Outcome Refusal(const std::string& message, const std::string& file) {
  // A message must contain the full path. It counts as Long when it exceeds the path length by
  // more than 400 characters: a 40-character path allows 440.
  if (message.find(file) == std::string::npos) return Unnamed;
  return message.size() > file.size() + 400 ? Long : Refused;
}

// Maps a reader's result or exception to an Outcome. FileError and EngineError are judged as
// refusals, and any other exception is WrongException.
Outcome Guard(const std::string& file, const std::function<Outcome()>& read) {
  try {
    return read();
  } catch (const FileError& e) {
    return Refusal(e.what(), file);
  } catch (const EngineError& e) {
    return Refusal(e.what(), file);
  } catch (...) {
    return WrongException;
  }
}

Outcome ReadCase(const std::string& file) {
  return Guard(file, [&] {
    // The case is read with no executable directory and no material files, then written back as
    // text to look for non-finite values.
    auto c = std::make_unique<Case>();
    c->ExeDir = "/nonexistent";
    c->SetDefaultValues();
    SilentHost host;
    NoMaterialFiles materials;
    LoadInformations(*c, file, host, materials);
    return NoNonFiniteText(CaseFileText(*c)) ? Read : NonFinite;
  });
}

Outcome ReadSoil(const std::string& file) {
  return Guard(file, [&] {
    auto soil = std::make_unique<TSoil>();
    // Layer 1 is loaded and then written back for the non-finite check.
    soil->LoadPropertiesFrom(1, file);
    return NoNonFiniteText(soil->SaveProperties(1, false)) ? Read : NonFinite;
  });
}

Outcome ReadPlant(const std::string& file) {
  return Guard(file, [&] {
    auto c = std::make_unique<Case>();
    c->SetDefaultValues();
    TPlant::LoadPropertiesFrom(*c, file);
    return NoNonFiniteText(TPlant::SaveProperties(*c, false)) ? Read : NonFinite;
  });
}

// The engine's data readers, each as a run calls it.
Outcome ReadClimatic(const std::string& file, int abcType) {
  return Guard(file, [&] {
    auto c = std::make_unique<Case>();
    c->SetDefaultValues();
    c->FL_Clmtc_Con = file;
    // Type 3 reads cumulative evaporation, checked from row 1. Other types read weather rows,
    // checked from row 0 across all seven columns.
    c->ABC_type = static_cast<std::int8_t>(abcType);
    c->T_end = 24;
    auto soil = std::make_unique<TSoil>();
    SilentHost host;
    auto sim = TSimulator::Create(*c, *soil, host);
    if (abcType == 3) {
      sim->LoadCumulativeEvaporation();
      for (int i = 1; i <= sim->NumEvapRows; ++i)
        if (!Finite(c->T_Clm_Con[i]) || !Finite(c->CumEvaporation[i])) return NonFinite;
      return Read;
    }
    sim->LoadClimaticData();
    for (int i = 0; i <= sim->NumClmRows; ++i)
      for (double v : {c->T_Clm_Con[i], c->WV[i], c->TA[i], c->RHA[i], c->PRCP[i], c->RS[i],
                       c->TP[i]})
        if (!Finite(v)) return NonFinite;
    return Read;
  });
}

Outcome ReadProfile(const std::string& file) {
  return Guard(file, [&] {
    auto c = std::make_unique<Case>();
    c->SetDefaultValues();
    c->Z_LB = 100;
    c->Z[1] = 0.5;
    c->DZ_bot = 2;
    auto soil = std::make_unique<TSoil>();
    SilentHost host;
    auto sim = TSimulator::Create(*c, *soil, host);
    // The grid is laid out before loading, so the profile is read into W and checked over nodes 1
    // to N+1.
    DetermineSpaceIncrements(*c, sim->grid, 0);
    sim->LoadMeasuredProfile(file, sim->W, 1);
    for (int i = 1; i <= sim->N + 1; ++i)
      if (!Finite(sim->W[i])) return NonFinite;
    return Read;
  });
}

// A short run whose boundary series (surface flux, bottom head, concentrations) is the file.
Outcome ReadSeries(const std::string& file) {
  // stopRequested always returns true, so Simulate ends at once after the boundary series are
  // read; getting back to Read means the file was accepted.
  struct StopAtOnce : SilentHost {
    bool stopRequested() override { return true; }
  };
  return Guard(file, [&] {
    auto c = std::make_unique<Case>();
    c->SetDefaultValues();
    c->CaseName = file + "_run";
    c->Z_LB = 20;
    c->Z[1] = 1;
    c->DZ_bot = 1;
    c->T_end = c->Int_rec = 0.01;
    c->DT_ini = 0.001;
    c->DT_max = 0.01;
    c->IC_type = 2;
    c->P_ini = -100;
    c->ABC_type = 1;
    c->U_BC_type = 3;
    c->ObsPtIrg = 0;
    c->L_BC_type = 4;
    c->Solute = true;
    c->S_U_BC_type = c->S_L_BC_type = 2;
    // One file stands at once for the surface flux, the bottom head and both concentration series.
    c->FL_QL_top = c->FL_P_bot = c->FL_C_irg = c->FL_C_bot = file;
    auto soil = std::make_unique<TSoil>();
    StopAtOnce host;
    auto sim = TSimulator::Create(*c, *soil, host);
    sim->Simulate();
    return Read;
  });
}

// The measured data of an estimation example, one of its files replaced by `file`: read,
// turned into retention points and the data of the fit, all finite.
Outcome ReadMeasured(const std::string& file, const std::string& example,
                     std::string CaseSettings::*name) {
  return Guard(file, [&] {
    auto c = std::make_unique<Case>();
    c->ExeDir = TAVRO_DATA;
    c->SetDefaultValues();
    SilentHost host;
    SoilPlantFiles materials;
    // The example case and its material files come from the data directory; only the member chosen
    // through name then points at the damaged file.
    LoadInformations(*c, (fs::path(TAVRO_DATA) / "Examples" / (example + ".in")).string(), host,
                     materials);
    (*c).*name = file;
    c->CaseName = file + "_estimation";  // what the set-up writes lands beside the file
    EstimatorOptions options;
    options.threads = 1;
    TParamEstimator e(*c, materials.soil(), host, options);
    e.LoadMeasuredData();
    ParamVector a{}, ia{};
    // With Independent equal to 1, retention points are derived and stage 1 is set up, otherwise
    // stage 2. Either way, every fit point from 1 to NDATA must have finite x, y and sig.
    if (c->Independent == 1) {
      e.DeriveRetentionPoints();
      e.SetUpStage(1, a, ia);
    } else {
      e.SetUpStage(2, a, ia);
    }
    for (int i = 1; i <= e.NDATA; ++i)
      if (!Finite(e.x[static_cast<size_t>(i)]) || !Finite(e.y[static_cast<size_t>(i)]) ||
          !Finite(e.sig[static_cast<size_t>(i)]))
        return NonFinite;
    return Read;
  });
}

// Runs `reader` in a child process with a time limit. "" when it behaved, else what it did;
// `refused` tells a refusal from a reading.
std::string Judge(const Reader& reader, const std::string& file, bool& refused) {
  refused = false;
  // Flushing before fork keeps buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  // The child arms the alarm, silences stdout and leaves through _exit with its Outcome as the
  // exit code. This skips the exit handlers and static destructors copied from the parent.
  if (child == 0) {
    ::alarm(kSecondsPerReading);
    std::freopen("/dev/null", "w", stdout);
    ::_exit(reader(file));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Death by SIGALRM is the time limit; any other signal is a crash.
  if (WIFSIGNALED(status))
    return WTERMSIG(status) == SIGALRM ? "hang (no answer in " +
                                              std::to_string(kSecondsPerReading) + " s)"
                                       : "crash (signal " + std::to_string(WTERMSIG(status)) + ")";
  // Exit codes are Outcome values. Read and Refused both count as behaving, and refused tells them
  // apart.
  switch (WEXITSTATUS(status)) {
    case Read: return "";
    case Refused: refused = true; return "";
    case Unnamed: return "refused without naming the file";
    case WrongException: return "failed with an exception other than FileError/EngineError";
    case NonFinite: return "read non-finite values";
    case Long: return "refused with a message of more than 400 characters";
    default: return "exit code " + std::to_string(WEXITSTATUS(status));
  }
}

// One reader applied to one source file; label groups the counts and messages.
struct Target {
  std::string label;
  fs::path source;
  Reader reader;
  bool engine;  // the engine's readers: findings are reported, see below
};

// Files are sorted because directory iteration order is unspecified, and the shared rng hands out
// mutations in target order. Sorting keeps a seed's sweep the same from run to run.
std::vector<Target> Targets() {
  const fs::path data = TAVRO_DATA, fixtures = TAVRO_FIXTURES;
  std::vector<Target> t;
  auto each = [&](const fs::path& dir, const std::string& ext, const std::string& label,
                  const Reader& reader, bool engine) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ext) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) t.push_back({label, f, reader, engine});
  };
  each(data / "Examples", ".in", "case", ReadCase, false);
  each(fixtures / "case", ".in", "case", ReadCase, false);
  each(data / "Soils", ".dat", "soil", ReadSoil, false);
  each(fixtures / "materials", ".dat", "soil", ReadSoil, false);
  each(data / "PlantProperties", ".dat", "plant", ReadPlant, false);
  const fs::path weather = data / "Examples" / "Climate30d.csv";
  const fs::path series = data / "Examples" / "RainSeries.csv";
  // The same rain series feeds the transpiration, cumulative evaporation, profile and series
  // readers.
  t.push_back({"climatic data (type 4)", weather, [](auto& f) { return ReadClimatic(f, 4); }, true});
  t.push_back({"climatic data (type 4)", fixtures / "engine" / "climate.csv",
               [](auto& f) { return ReadClimatic(f, 4); }, true});
  t.push_back({"transpiration (type 5)", series, [](auto& f) { return ReadClimatic(f, 5); }, true});
  t.push_back({"cumulative evaporation", series, [](auto& f) { return ReadClimatic(f, 3); }, true});
  t.push_back({"profile", series, ReadProfile, true});
  t.push_back({"series", series, ReadSeries, true});
  t.push_back({"series", data / "Examples" / "SaltPulse.csv", ReadSeries, true});
  const fs::path ex = data / "Examples";
  auto measured = [&](const char* label, const char* f, const char* example,
                      std::string CaseSettings::*name) {
    // The lambda copies example and name because the Reader is called long after this helper
    // returns.
    t.push_back({label, ex / f, [=](auto& file) { return ReadMeasured(file, example, name); }, false});
  };
  measured("measured outflow", "MSO_outflow.csv", "MultistepOutflow", &CaseSettings::FL_Outflow);
  measured("measured tensiometers", "MSO_tensiometer.csv", "MultistepOutflow", &CaseSettings::FL_Pressure);
  measured("measured bottom head", "MSO_Pbot.dat", "MultistepOutflow", &CaseSettings::FL_P_bot);
  measured("measured evaporation", "EVT_evaporation.csv", "EvaporationTensiometers",
           &CaseSettings::FL_Clmtc_Con);
  measured("measured tensiometers", "EVT_tensiometers.csv", "EvaporationTensiometers",
           &CaseSettings::FL_Pressure);
  return t;
}

TEST(ReaderSweepTest, DamagedFilesAreReadOrRefusedNamingTheFile) {
  // Each process gets its own directory, emptied first, so concurrent sweeps and leftovers from an
  // earlier sweep do not mix.
  const fs::path dir = fs::temp_directory_path() / ("tavro_sweep_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::mt19937_64 rng(kSeed);
  int readings = 0;
  std::map<std::string, std::pair<int, int>> counts;  // per reader: read, refused
  std::map<std::string, int> engineFindings;
  for (const auto& target : Targets()) {
    const std::string original = ReadTextFile(target.source);
    // Each mutant is drawn from the intact original, never from an earlier mutant.
    for (int k = 0; k < (target.engine ? kMutantsPerDataFile : kMutantsPerFile); ++k) {
      std::string how;
      const std::string text = Mutate(original, rng, how);
      // The file keeps its name and extension: readers look at both.
      const fs::path file = dir / target.source.filename();
      WriteFileAtomic(file, text);
      bool refused = false;
      const std::string fault = Judge(target.reader, file.string(), refused);
      ++readings;
      // A faulty reading leaves refused false, so it is counted as read.
      ++(refused ? counts[target.label].second : counts[target.label].first);
      if (fault.empty()) continue;
      const std::string what = target.label + " " + target.source.filename().string() + " (" +
                               how + "): " + fault;
      // The engine's readers belong to the engine; their findings are listed, and fail the
      // sweep only with TAVRO_SWEEP_STRICT set. Crashes and hangs fail it always.
      const bool hard = !target.engine || std::getenv("TAVRO_SWEEP_STRICT") ||
                        fault.starts_with("crash") || fault.starts_with("hang");
      if (hard) {
        ADD_FAILURE() << what;
        // The failing input is kept outside dir under its reading number and source extension, so
        // it survives the remove_all at the end.
        WriteFileAtomic(dir.parent_path() / ("tavro_sweep_failure_" + std::to_string(readings) +
                                             target.source.extension().string()),
                        text);
      } else {
        // Findings are keyed by reader label, damage kind and fault, without the file name, so
        // repeats collapse into one counted line.
        ++engineFindings[target.label + " (" + how + "): " + fault];
      }
    }
  }
  std::printf("reader sweep: %d damaged files given to the readers (seed %llu)\n", readings,
              static_cast<unsigned long long>(kSeed));
  for (const auto& [label, n] : counts)
    std::printf("  %-24s read %4d, refused %4d\n", label.c_str(), n.first, n.second);
  for (const auto& [finding, n] : engineFindings)
    std::printf("  engine reader finding, %d times: %s\n", n, finding.c_str());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tavro
