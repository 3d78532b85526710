/*
 * Reads an INI-style language file once into a flat map whose keys join the section and the key
 * with a newline. The accessors all look up that map: value gives the raw text, message and text
 * turn <br> into CRLF, items splits on it, and integer parses it. The free functions apply these
 * texts to the case language, the summary texts and the main window messages. Each keeps its
 * English default whenever the file or the key is missing.
 */
#include "app/Language.h"

#include <QFile>
#include <QRegularExpression>

namespace tavro {

namespace {
// A newline cannot occur in a section or key, because the file is split on '\n'. So "section\n"
// used as a prefix in keys() and table() matches only that section, never a longer one such as
// "AB" for "A".
QString Slot(const QString& section, const QString& key) { return section + '\n' + key; }
}  // namespace

LanguageFile::LanguageFile(const QString& path) : path_(path) {
  QFile f(path);
  // An unreadable file leaves exists_ false and the map empty, so every lookup returns an empty
  // text or the given default.
  if (!f.open(QIODevice::ReadOnly)) return;
  exists_ = true;
  QString text = QString::fromUtf8(f.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // editors on Windows add one
  QString section;
  for (QString line : text.split('\n')) {
    // Lines ending in CRLF lose the CR, so it ends up neither in keys nor in values.
    if (line.endsWith('\r')) line.chop(1);
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#')) continue;
    // Lines before the first header fall into section "".
    if (t.startsWith('[') && t.endsWith(']')) {
      section = t.mid(1, t.size() - 2).trimmed();
      continue;
    }
    // The value is cut from the untrimmed line after the first '=', so it keeps its spaces and any
    // further '='. For example, "Msg1= a=b " gives " a=b ".
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    const QString key = line.left(eq).trimmed();
    // The first occurrence wins, as INI readers do.
    if (!values_.contains(Slot(section, key))) values_.insert(Slot(section, key), line.mid(eq + 1));
  }
}

// A missing key gives an empty string; has() tells a missing key from one set to nothing.
QString LanguageFile::value(const QString& section, const QString& key) const {
  return values_.value(Slot(section, key));
}

QString LanguageFile::message(const QString& section, const QString& key) const {
  return ReplaceBr(value(section, key));
}

// A missing or empty value still yields a list holding one empty string.
QStringList LanguageFile::items(const QString& section, const QString& key) const {
  return value(section, key)
      .split(QRegularExpression("<br>", QRegularExpression::CaseInsensitiveOption));
}

// The value is trimmed before parsing, so " 2 " gives 2; text that is not a number falls back to
// def.
int LanguageFile::integer(const QString& section, const QString& key, int def) const {
  bool ok = false;
  const int v = value(section, key).trimmed().toInt(&ok);
  return ok ? v : def;
}

bool LanguageFile::has(const QString& section, const QString& key) const {
  return values_.contains(Slot(section, key));
}

// A key that is present but empty gives an empty text, not the English one.
QString LanguageFile::text(const QString& section, const QString& key,
                           const QString& english) const {
  return has(section, key) ? message(section, key) : english;
}

QStringList LanguageFile::keys(const QString& section) const {
  QStringList out;
  const QString prefix = Slot(section, QString());
  for (auto it = values_.cbegin(); it != values_.cend(); ++it)
    if (it.key().startsWith(prefix)) out << it.key().mid(prefix.size());
  return out;
}

TextTable LanguageFile::table(const QString& section) const {
  TextTable t;
  const QString prefix = Slot(section, QString());
  for (auto it = values_.cbegin(); it != values_.cend(); ++it)
    if (it.key().startsWith(prefix)) t.set(it.key().mid(prefix.size()), ReplaceBr(it.value()));
  return t;
}

QString ReplaceBr(QString text) {
  static const QRegularExpression br("<br>", QRegularExpression::CaseInsensitiveOption);
  return text.replace(br, "\r\n");
}

void ReadLang(Case& c, const LanguageFile& language) {
  // LANG in section RecentFile sets the language only when the file exists; an unparsable entry
  // gives LangEnglish.
  if (language.exists()) c.Lang = language.integer("RecentFile", "LANG", LangEnglish);
}

void ApplySummaryTexts(CaseSummaryTexts& t, const LanguageFile& language) {
  const QString section = "CaseSummary";
  const struct {
    const char* key;
    std::string* text;
  } lines[] = {{"Case", &t.caseLine},
               {"Description", &t.descriptionLine},
               {"Objective", &t.objectiveLine},
               {"Processes", &t.processesLine},
               {"On", &t.on},
               {"Off", &t.off},
               {"Column", &t.columnLine},
               {"Borders", &t.borders},
               {"Grid", &t.gridLine},
               {"Observation", &t.observationLine},
               {"DepthsAt", &t.depthsAt},
               {"Time", &t.timeLine},
               {"Water", &t.waterLine},
               {"Atmosphere", &t.atmosphereLine},
               {"Solute", &t.soluteLine},
               {"Heat", &t.heatLine},
               {"Soil", &t.soilLine},
               {"Files", &t.filesHeader},
               {"NoFiles", &t.noFiles},
               {"FileOk", &t.fileOk},
               {"FileMissing", &t.fileMissing},
               {"Unknown", &t.unknown}};
  // Only keys that are present replace the defaults, and they do so with raw text, so <br> stays
  // as written.
  for (const auto& l : lines)
    if (language.has(section, l.key)) *l.text = language.value(section, l.key).toStdString();
  const struct {
    const char* key;
    std::vector<std::string>* items;
  } lists[] = {{"Objectives", &t.objectives},       {"InitialConditions", &t.initialConditions},
               {"TopConditions", &t.topConditions}, {"BottomConditions", &t.bottomConditions},
               {"Atmospheres", &t.atmospheres},     {"SoluteModels", &t.soluteModels},
               {"SoluteBottoms", &t.soluteBottoms}, {"HeatBottoms", &t.heatBottoms},
               {"Roles", &t.roles}};
  for (const auto& l : lists) {
    // Lists are read from, for example, "Objectives.Items.Text", split on <br>; a list is cleared
    // and refilled only when its key exists.
    const QString key = QString(l.key) + ".Items.Text";
    if (!language.has(section, key)) continue;
    l.items->clear();
    for (const QString& item : language.items(section, key)) l.items->push_back(item.toStdString());
  }
}

LanguageLayout LayoutFor(int lang) {
  const bool ja = lang == LangJapanese;
  // Japanese gets 160, false, 90, true, true in the member order of LanguageLayout; every other
  // language gets 0, true, 150, false, false.
  return {ja ? 160 : 0, !ja, ja ? 90 : 150, ja, ja};
}

QString CurveTitle(int lang, const QString& text, const QString& soil) {
  // When the layout puts the soil name first, it is joined to the title with no separator;
  // otherwise the title comes first, then CRLF, then the soil name.
  return LayoutFor(lang).soilNameBeforeCurveTitle ? soil + text : text + "\r\n" + soil;
}

MainMessages::MainMessages() {
  static const char* const english[] = {
      "",
      "The information file has been modified. Do you want to save current informations?",
      "If you want to abort the simulation, press [Esc] key.",
      "Do you want to hold files for animation?",
      "Files for animation occupy several MB.",
      "File already exists, overwrite?",
      "Demo file can not be overwritten. Please save with another name.",
      "Volumetric water content",
      "Solute concentration(mg/cm[^]3[-])",
      "Temperature(C)",
      "Pressure head(cm)",
      "z",
      "Water flux (mm/d, positive upward)",
      "Water vapor",
      "Liquid water",
      "Evaporation rate",
      "Liquid flux at the top    ",
      "Liquid flux at the bottom ",
      "Time(day)",
      "Time(hour)",
      "current average time increment = ",
      "\u03b8 at the top",
      "concentration at the top  ",
      "temperature at the top    ",
      "cumul. relative error for water  = ",
      "ponding depth = ",
      "cumul. relative error for solute = ",
      "cumul. relative error for heat   = ",
      "cumulatively relative error for water  = ",
      "cumul. evaporation in the duration = ",
      "cumul. transpiration in the duration = ",
      "cumul. infilt. in the duration = ",
      "capacity for irrigation = ",
      "cumulative (Tr / Trp) = ",
      "irrigation amount = ",
  };
  // Entry 0 is empty so that english[i] matches key Msg i; the 35 entries, Msg1 to Msg34, all need
  // room in msg_.
  constexpr int known = sizeof english / sizeof english[0];
  for (int i = 0; i < known; ++i) msg_[i] = QString::fromUtf8(english[i]);
}

void MainMessages::apply(const LanguageFile& language) {
  // Without a language file the English texts stay as they are.
  if (!language.exists()) return;
  for (int i = 1; i <= Count; ++i) msg_[i] = language.message("Main", "Msg" + QString::number(i));
}

}  // namespace tavro
