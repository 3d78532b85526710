/*
 * Builds the (time, value) series table editor and the helpers that read and write series files.
 * ReadSeriesTable turns a file into rows, setRows fills the grid with them plus blank rows, and on
 * Save collect checks every cell and keeps the rows in rows_ before the dialog is accepted.
 * SeriesFileText turns those rows back into file text. LayOutTable names the four buttons, and
 * ApplyTableTexts finds them again by those object names to set translated captions, so both must
 * use the same names.
 */
#include "dialogs/Table.h"
#include "help/HelpContext.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Prompts.h"
#include "dialogs/WizardDialog.h"
#include "util/NumberFormat.h"
#include "util/TextData.h"

namespace tavro {

// Creates the four buttons with fixed object names and puts them in one row under the table, which
// takes all extra height (stretch 1). Auto-default is off so that no button becomes the default
// one that Return would press.
TableButtons LayOutTable(QDialog* dialog, QWidget* table) {
  TableButtons b{new QPushButton("&Save", dialog), new QPushButton("&Add Row", dialog),
                 new QPushButton("&Del Row", dialog), new QPushButton("&Cancel", dialog)};
  b.save->setObjectName("btnSave");
  b.add->setObjectName("btnAdd");
  b.del->setObjectName("btnDel");
  b.cancel->setObjectName("btnCancel");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {b.save, b.add, b.del, b.cancel}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(table, 1);
  layout->addLayout(buttons);
  return b;
}

// Each button is looked up by the object name LayOutTable gave it, and a dialog that lacks one is
// passed over. Captions are read under keys such as btnSave.Caption, with the English text as the
// third argument.
void ApplyTableTexts(QDialog* dialog, const LanguageFile& language) {
  const struct {
    const char* name;
    const char* english;
  } buttons[] = {{"btnSave", "&Save"}, {"btnAdd", "&Add Row"}, {"btnDel", "&Del Row"},
                 {"btnCancel", "&Cancel"}};
  for (const auto& b : buttons)
    if (auto* button = dialog->findChild<QPushButton*>(b.name))
      button->setText(language.text("Table", QString(b.name) + ".Caption", b.english));
}

// Parsing stops once maxRows rows are taken, so later lines are never parsed. A line with fewer
// than two fields, or whose first two fields do not both parse, is skipped, and this is how the
// title lines drop out. Fields after the second are ignored.
SeriesRows ReadSeriesTable(const std::filesystem::path& file, int maxRows) {
  SeriesRows rows;
  for (const std::string& line : ReadLines(file)) {
    if (int(rows.size()) >= maxRows) break;
    const std::vector<std::string> f = SplitDataLine(line);
    if (f.size() < 2) continue;
    const auto t = ParseDouble(f[0]), v = ParseDouble(f[1]);
    if (t && v) rows.emplace_back(*t, *v);
  }
  return rows;
}

// For example, two rows give four lines: the title, the column line, and then each time
// right-aligned in 11 characters and each value in 10, joined by ", ".
std::string SeriesFileText(const std::string& title, const std::string& columns,
                           const SeriesRows& rows) {
  std::string text = title + "\n" + columns + "\n";
  for (const auto& [t, v] : rows)
    text += SetLengthRJ(NumberText(t).toStdString(), 11) + ", " +
            SetLengthRJ(NumberText(v).toStdString(), 10) + "\n";
  return text;
}

// maxRows_ caps both Add Row and setRows. The event filter on the grid turns Down, Return and
// Enter into cursor moves.
TTable::TTable(Prompts& prompts, int maxRows, QWidget* parent)
    : QDialog(parent), prompts_(prompts), maxRows_(maxRows) {
  setObjectName("Table");
  setProperty(help::HelpContextProperty, help::hcTable);  // F1 opens its page
  setWindowTitle("Table");
  StringGrid1 = new QTableWidget(0, 2, this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  StringGrid1->installEventFilter(this);
  const TableButtons b = LayOutTable(this, StringGrid1);
  btnSave = b.save;
  btnAdd = b.add;
  btnDel = b.del;
  btnCancel = b.cancel;
  resize(360, 480);

  // Save closes the dialog only if every cell parsed. Otherwise collect has already shown the
  // error and focused the bad cell, and the dialog stays open.
  connect(btnSave, &QPushButton::clicked, this, [this] {
    if (collect()) accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Rows are only added or removed at the end. Add Row does nothing at maxRows_, and Del Row does
  // nothing on an empty grid.
  connect(btnAdd, &QPushButton::clicked, this, [this] {
    if (StringGrid1->rowCount() < maxRows_) StringGrid1->insertRow(StringGrid1->rowCount());
  });
  connect(btnDel, &QPushButton::clicked, this, [this] {
    if (StringGrid1->rowCount() > 0) StringGrid1->removeRow(StringGrid1->rowCount() - 1);
  });
}

void TTable::setHeaders(const QString& time, const QString& value) {
  StringGrid1->setHorizontalHeaderLabels({time, value});
}

// The grid gets the data rows and then emptyRows blank ones, cut at maxRows_. For example, 5 rows
// with 22 empty rows and a cap of 2001 give 27 grid rows. Every cell gets an item, and the blank
// ones hold empty text.
void TTable::setRows(const SeriesRows& rows, int emptyRows) {
  const int n = std::min<int>(int(rows.size()) + emptyRows, maxRows_);
  StringGrid1->setRowCount(n);
  for (int r = 0; r < n; ++r)
    for (int col = 0; col < 2; ++col) {
      QString text;
      if (r < int(rows.size())) text = NumberText(col == 0 ? rows[r].first : rows[r].second);
      StringGrid1->setItem(r, col, new QTableWidgetItem(text));
    }
}

// Rows are built in a local list, and rows_ is replaced only when every row passed, so a failed
// Save leaves rows_ unchanged.
bool TTable::collect() {
  SeriesRows rows;
  bool ended = false;
  for (int r = 0; r < StringGrid1->rowCount(); ++r) {
    auto cell = [&](int col) {
      const QTableWidgetItem* item = StringGrid1->item(r, col);
      return item ? item->text().trimmed() : QString();
    };
    // A row with an empty time is skipped even if its value cell holds text, and the rows after it
    // are still read.
    if (cell(0).isEmpty()) continue;
    std::optional<double> v[2];
    for (int col = 0; col < 2; ++col) {
      v[col] = ParseNumber(cell(col));
      // The first cell that does not parse is selected and focused, and the message shows its row
      // counted from 1.
      if (!v[col]) {
        StringGrid1->setCurrentCell(r, col);
        StringGrid1->setFocus();
        prompts_.error(this, notANumber.arg(r + 1).arg(cell(col)));
        return false;
      }
    }
    // Rows after a zero time (other than the first two) are the unused rest of the table.
    if (rows.size() >= 2 && *v[0] == 0) ended = true;
    // Once the series has ended, later rows are still checked for numbers but not kept. With times
    // 0, 1, 0, 2 the third row ends it, and only the first two rows are kept.
    if (!ended) rows.emplace_back(*v[0], *v[1]);
  }
  rows_ = std::move(rows);
  return true;
}

// Down, Return and Enter move one row down. From the last row they jump to the top of the other
// column, so entry runs down the time column and then down the value column. The key is consumed
// so the grid does not also handle it.
bool TTable::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
      const int r = StringGrid1->currentRow(), col = StringGrid1->currentColumn();
      if (r + 1 < StringGrid1->rowCount()) StringGrid1->setCurrentCell(r + 1, col);
      else StringGrid1->setCurrentCell(0, (col + 1) % 2);  // top of the next column
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tavro
