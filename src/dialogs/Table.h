// The table editor of (time, value) series files, and the reading and writing of such a
// file. A series file holds two title lines and then one "time, value" row per line.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class QPushButton;
class QTableWidget;

class QPushButton;

namespace tavro {

class LanguageFile;
class Prompts;

using SeriesRows = std::vector<std::pair<double, double>>;

// The rows of a series file whose first two fields are numbers (title lines and other
// lines are passed over), at most `maxRows`.
SeriesRows ReadSeriesTable(const std::filesystem::path& file, int maxRows);

// The file text: title, column line, then each row as time (11 characters) ", " value
// (10 characters), right-aligned, each number in the shortest text that reads back the same.
std::string SeriesFileText(const std::string& title, const std::string& columns,
                           const SeriesRows& rows);

// The Save / Add Row / Del Row / Cancel row of a table dialog, laid out under the table.
struct TableButtons {
  QPushButton *save, *add, *del, *cancel;
};
TableButtons LayOutTable(QDialog* dialog, QWidget* table);
// The button captions of a table dialog from section "Table" of the language file.
void ApplyTableTexts(QDialog* dialog, const LanguageFile& language);

class TTable : public QDialog {
  Q_OBJECT
 public:
  // `maxRows` data rows at most (the series arrays the run reads them into).
  TTable(Prompts& prompts, int maxRows, QWidget* parent = nullptr);
  // A cell that is no number: %1 its row, %2 its text.
  QString notANumber = "Row %1: \"%2\" is not a valid number.";

  // Column headers (two lines each) and the rows; `rows` empty rows follow the data.
  void setHeaders(const QString& time, const QString& value);
  void setRows(const SeriesRows& rows, int emptyRows);
  // The rows entered, in order, up to the first row with an empty time; a time of 0 after
  // the second row ends the series too. Valid after the editor closed with Save.
  const SeriesRows& rows() const { return rows_; }

  QTableWidget* grid() const { return StringGrid1; }
  QPushButton* saveButton() const { return btnSave; }
  QPushButton* addRowButton() const { return btnAdd; }
  QPushButton* delRowButton() const { return btnDel; }
  QPushButton* cancelButton() const { return btnCancel; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool collect();  // every cell checked before anything is taken

  Prompts& prompts_;
  int maxRows_;
  SeriesRows rows_;
  QTableWidget* StringGrid1 = nullptr;
  QPushButton *btnSave = nullptr, *btnAdd = nullptr, *btnDel = nullptr, *btnCancel = nullptr;
};

}  // namespace tavro
