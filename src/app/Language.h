// Interface texts. An optional language file beside the program ("TAVRO_1D.lng", INI form,
// UTF-8) replaces the built-in English texts form by form; "LANG" in its section
// "RecentFile" selects the language code (1 English, 128 Japanese), which also changes a
// few layouts.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "case/Case.h"
#include "case/CaseSummary.h"
#include "components/TextTable.h"

namespace tavro {

constexpr int LangEnglish = 1;
constexpr int LangJapanese = 128;

// A language file read whole. Values are taken as written after the first "=" (leading
// blanks and commas belong to the text), so that captions such as " TAVRO_1D for ...
// Water , Solute" survive; only a trailing CR is dropped.
class LanguageFile {
 public:
  LanguageFile() = default;
  explicit LanguageFile(const QString& path);

  bool exists() const { return exists_; }
  const QString& path() const { return path_; }

  // The raw value; empty when the key is missing.
  QString value(const QString& section, const QString& key) const;
  // A message or list text: every "<br>" (any letter case) becomes a line break.
  QString message(const QString& section, const QString& key) const;
  // A list's items, separated by "<br>" in the file.
  QStringList items(const QString& section, const QString& key) const;
  // An integer value, `def` when missing or not a number.
  int integer(const QString& section, const QString& key, int def) const;
  bool has(const QString& section, const QString& key) const;
  // A text added after the first catalogue: its value as a message when the file has the
  // key, else `english` (a language file made before the key existed keeps working).
  QString text(const QString& section, const QString& key, const QString& english) const;
  // Every key of `section` as messages, for windows that do not know the file.
  TextTable table(const QString& section) const;
  QStringList keys(const QString& section) const;

 private:
  QString path_;
  bool exists_ = false;
  QHash<QString, QString> values_;  // "section\nkey" -> value
};

// "<br>" in any letter case -> CR LF.
QString ReplaceBr(QString text);

// Reads "LANG" from section "RecentFile" into c.Lang (default 1) when the file exists.
void ReadLang(Case& c, const LanguageFile& language);

// The case summary's words from section "CaseSummary" (lists: key + ".Items.Text"); keys
// the file lacks keep their English.
void ApplySummaryTexts(CaseSummaryTexts& texts, const LanguageFile& language);

// Layout choices that follow the language code.
struct LanguageLayout {
  int generalTimeFieldsX;         // general dialog: x of the time fields (px), 0 = as designed
  bool ordinalLabelsVisible;      // position dialog: "1st border =" and the like
  int reportValueX;               // case report: value column (px)
  bool soilNameBeforeCurveTitle;  // property-curve figures: "<soil> <text>" on one line
  bool cjkFont;                   // main window and dialogs need a font with CJK glyphs
};
LanguageLayout LayoutFor(int lang);

// Title of a property-curve figure for `soil`: "<text>\n<soil>" in English,
// "<soil><text>" in Japanese.
QString CurveTitle(int lang, const QString& text, const QString& soil);

// The main window's message catalogue MSG[1..40] with the built-in English texts.
class MainMessages {
 public:
  static constexpr int Count = 40;
  MainMessages();
  const QString& operator[](int i) const { return msg_[i]; }
  // Replaces entries 1..40 from section "Main" (missing keys give empty texts).
  void apply(const LanguageFile& language);

 private:
  QString msg_[Count + 1];
};

}  // namespace tavro
