/*
 * Keeps the list of recently used case files in an INI settings file and shows it as the opening
 * dialog. The list lives in the case's RecentFileName and RecentComment vectors, indexed from 1
 * with slot 0 empty. ReadRecentList fills them from the numbered RecentFile keys, UpdateRecentList
 * moves the chosen entry to the top and drops duplicates, and SaveRecentFile writes the names back
 * relative to ExeDir. TRecentFile reads the list when built, records the case and row the user
 * picks, and updates and saves the list once when it closes.
 */
#include "dialogs/Recent.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTextStream>
#include <QVBoxLayout>

#include "app/Language.h"
#include "help/HelpContext.h"
#include "util/Paths.h"

namespace tavro {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Line 2 of a case file is its description.
QString CaseComment(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QTextStream in(&f);
  QString line;
  // Reads at most three lines and returns the last one read, so a shorter file gives its last
  // line; a file that cannot be opened gives an empty text.
  for (int i = 0; i < 3 && !in.atEnd(); ++i) line = in.readLine();
  return line;
}

QString SettingText(const QSettings& ini, const QString& key) {
  const QVariant v = ini.value(key);
  // An unquoted value with commas comes back as a list; it was one name.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(',');
  return v.toString();
}

// The numbered keys of section "RecentFile", in their order (1, 2, ... 12, 13, ...).
QList<int> RecentKeys(QSettings& ini) {
  ini.beginGroup("RecentFile");
  QList<int> keys;
  for (const QString& k : ini.childKeys()) {
    bool number = false;
    const int n = k.toInt(&number);
    // Keys that are not whole numbers or are below 1 are skipped; the numeric sort puts 10 after 9
    // rather than after 1.
    if (number && n >= 1) keys << n;
  }
  ini.endGroup();
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Empty entries out of the list, which keeps at least its 12 slots.
void Compact(Case& c) {
  // The kept names move up without gaps, with their comments at the same indexes. "", A, "", B
  // becomes "", A, B, then is padded with empty slots to MaxRecentFiles + 1 entries.
  std::vector<std::string> names{""}, comments{""};
  for (size_t i = 1; i < c.RecentFileName.size(); ++i)
    if (!c.RecentFileName[i].empty()) {
      names.push_back(c.RecentFileName[i]);
      comments.push_back(c.RecentComment[i]);
    }
  names.resize(std::max<size_t>(names.size(), MaxRecentFiles + 1));
  comments.resize(names.size());
  c.RecentFileName = std::move(names);
  c.RecentComment = std::move(comments);
}

}  // namespace

void ReadRecentList(Case& c, const QString& settingsFile) {
  QSettings ini(settingsFile, QSettings::IniFormat);
  const QString exeDir = Q(c.ExeDir);
  // BaseDir is set only while empty: from Options/CurrentFolder resolved against ExeDir, or ExeDir
  // itself.
  if (c.BaseDir.empty()) {
    const QString folder = SettingText(ini, "Options/CurrentFolder");
    c.BaseDir = folder.isEmpty() ? c.ExeDir : GetAbsoluteDirectory(c.ExeDir, folder.toStdString());
  }
  const QList<int> keys = RecentKeys(ini);
  // Every key gets a slot after the unused slot 0, and there are never fewer than MaxRecentFiles.
  const size_t size = std::max<size_t>(MaxRecentFiles, keys.size()) + 1;
  c.RecentFileName.assign(size, {});
  c.RecentComment.assign(size, {});
  int n = 0;
  for (int k : keys) {
    QString s = SettingText(ini, "RecentFile/" + QString::number(k));
    // A path without a drive (":\") that holds more than "../" steps is resolved against ExeDir;
    // if the result does not exist, ExeDir's text is put in front of it.
    if (!s.contains(":\\") && !QString(s).remove("../").isEmpty())
      s = Q(GetAbsoluteDirectory(c.ExeDir, s.toStdString()));
    if (!QFileInfo::exists(s)) s = exeDir + s;
    const QFileInfo info(s);
    // Only existing .in files are kept, and one equal to the entry just kept is skipped; n counts
    // kept entries, so skipped keys leave no gap.
    if (!info.isFile() || s.right(3) != ".in" || s == Q(c.RecentFileName[n])) continue;
    ++n;
    c.RecentFileName[n] = s.toStdString();
    c.RecentComment[n] = CaseComment(s).toStdString();
  }
}

void UpdateRecentList(Case& c, int dumInt) {
  const int size = int(c.RecentFileName.size());
  // dumInt is the dialog's 0-based row, so the entry sits at dumInt + 1; it goes to slot 1 and the
  // ones above move down. dumInt 2 turns A, B, C, D into C, A, B, D; 0 keeps the order.
  if (dumInt > 0 && dumInt + 1 < size) {
    const std::string top = c.RecentFileName[dumInt + 1];
    const std::string topComment = c.RecentComment[dumInt + 1];
    for (int i = dumInt + 1; i >= 2; --i) {
      c.RecentFileName[i] = c.RecentFileName[i - 1];
      c.RecentComment[i] = c.RecentComment[i - 1];
    }
    c.RecentFileName[1] = top;
    c.RecentComment[1] = topComment;
  }
  // Of equal names the one nearest the top stays; later copies are emptied and Compact closes the
  // gaps.
  for (int j = 2; j < size; ++j)
    for (int i = 1; i < j; ++i)
      if (!c.RecentFileName[j].empty() && c.RecentFileName[i] == c.RecentFileName[j]) {
        c.RecentFileName[j].clear();
        c.RecentComment[j].clear();
        break;
      }
  Compact(c);
}

void SaveRecentFile(const Case& c, const QString& settingsFile) {
  QSettings ini(settingsFile, QSettings::IniFormat);
  // Numbered 1.. without gaps; no key of an earlier, longer list is left to come back.
  for (int k : RecentKeys(ini)) ini.remove("RecentFile/" + QString::number(k));
  int k = 0;
  for (size_t i = 1; i < c.RecentFileName.size(); ++i)
    if (!c.RecentFileName[i].empty())
      ini.setValue("RecentFile/" + QString::number(++k),
                   Q(GetRelativeDirectory(c.ExeDir, c.RecentFileName[i])));
  ini.sync();
}

bool CaseHasResults(const QString& caseFile) {
  const QFileInfo info(caseFile);
  const QString folder = info.absolutePath();
  // Results are looked for beside the case, under its name without the trailing .in.
  const QString name =
      info.fileName().endsWith(".in") ? info.fileName().chopped(3) : info.fileName();
  return QFileInfo::exists(folder + "/" + name + "_history.zip") ||
         QFileInfo::exists(folder + "/History/" + name + "_001.csv");
}

void PutOnTopOfRecentList(Case& c, const QString& settingsFile, const QString& caseFile) {
  // Starting from the file's current list, the case goes into slot 1; updating with row 0 keeps it
  // on top and drops any older entry of the same file further down.
  ReadRecentList(c, settingsFile);
  // The list has no last entry to give up: the case goes in at the top.
  c.RecentFileName.insert(c.RecentFileName.begin() + 1, caseFile.toStdString());
  c.RecentComment.insert(c.RecentComment.begin() + 1, CaseComment(caseFile).toStdString());
  UpdateRecentList(c, 0);
  SaveRecentFile(c, settingsFile);
}

// ---------------------------------------------------------------- dialog

TRecentFile::TRecentFile(Case& c, const QString& settingsFile, const LanguageFile& language,
                         QWidget* parent)
    : QDialog(parent), c_(c), settingsFile_(settingsFile) {
  setWindowTitle("TAVRO_1D");
  setObjectName("RecentFile");
  setProperty(help::HelpContextProperty, help::hcRecentFiles);

  title_ = new QLabel(" TAVRO_1D for Simulating Water , Solute, and Heat Movement in Soil", this);
  title_->setAlignment(Qt::AlignCenter);
  QFont big = title_->font();
  big.setPointSizeF(big.pointSizeF() * 1.3);
  big.setBold(true);
  title_->setFont(big);
  header_ = new QLabel("Name of case                                          Description", this);
  names_ = new QListWidget(this);
  comments_ = new QListWidget(this);
  names_->setObjectName("ListBox1");
  comments_->setObjectName("ListBox2");
  comments_->setFocusPolicy(Qt::NoFocus);
  comments_->setSelectionMode(QAbstractItemView::NoSelection);
  // The two lists show one case per row: keep their rows together.
  connect(names_->verticalScrollBar(), &QScrollBar::valueChanged, comments_->verticalScrollBar(),
          &QScrollBar::setValue);
  // Setting a scroll bar to the value it already has emits nothing, so the two connections do not
  // call each other endlessly.
  connect(comments_->verticalScrollBar(), &QScrollBar::valueChanged, names_->verticalScrollBar(),
          &QScrollBar::setValue);
  btnOpen_ = new QPushButton("&Open", this);
  btnOther_ = new QPushButton("Other &Case", this);
  btnNew_ = new QPushButton("&New Case", this);
  btnAnime_ = new QPushButton("Watch Anime", this);
  status_ = new QStatusBar(this);
  status_->setSizeGripEnabled(false);

  auto* lists = new QHBoxLayout;
  lists->addWidget(names_, 1);
  lists->addWidget(comments_, 3);
  auto* buttons = new QHBoxLayout;
  // No button takes Enter by having focus; Open alone is the default, so Enter opens the selected
  // case.
  for (QPushButton* b : {btnOpen_, btnOther_, btnNew_, btnAnime_}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  btnOpen_->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  layout->addWidget(header_);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);
  layout->addWidget(status_);
  resize(880, 360);

  // The dialog's texts from the language file, and the language code.
  if (language.exists()) {
    ReadLang(c_, language);
    // The translated texts replace the English ones set above.
    const QString s = "RecentFile";
    status_->showMessage(language.value(s, "StatusBar1.SimpleText"));
    title_->setText(language.value(s, "Label1.Caption"));
    header_->setText(language.value(s, "Label2.Caption"));
    btnOpen_->setText(language.value(s, "btnOpen.Caption"));
    btnOther_->setText(language.value(s, "btnOther.Caption"));
    btnNew_->setText(language.value(s, "btnNew.Caption"));
    btnAnime_->setText(language.value(s, "btnAnime.Caption"));
  }

  ReadRecentList(c_, settingsFile_);
  fillLists();

  // The description list follows the selected row, and the Anime button is rechecked.
  connect(names_, &QListWidget::currentRowChanged, this, [this](int row) {
    comments_->setCurrentRow(row);
    updateButtons();
  });
  connect(names_, &QListWidget::itemDoubleClicked, this, [this] { openSelected(); });
  names_->installEventFilter(this);
  connect(btnOpen_, &QPushButton::clicked, this, [this] { openSelected(); });
  connect(btnOther_, &QPushButton::clicked, this, [this] {
    c_.CaseName.clear();
    // Row 0 leaves the order as it is when the list is updated on close.
    dumInt_ = 0;
    accept();
  });
  connect(btnNew_, &QPushButton::clicked, this, [this] {
    c_.CaseName = c_.BaseDir + "/" + "Untitled";
    dumInt_ = 0;
    if (names_->count() > 0) names_->setCurrentRow(0);
    accept();
  });
  connect(btnAnime_, &QPushButton::clicked, this, [this] {
    animation_ = true;
    openSelected();
  });
  btnOpen_->setFocus();
}

void TRecentFile::fillLists() {
  names_->clear();
  comments_->clear();
  QList<QFileInfo> files;
  // The shown rows end at the first empty entry; after ReadRecentList or Compact the filled
  // entries come first.
  for (size_t i = 1; i < c_.RecentFileName.size() && !c_.RecentFileName[i].empty(); ++i)
    files << QFileInfo(Q(c_.RecentFileName[i]));
  for (int i = 0; i < files.size(); ++i) {
    QString name = files[i].completeBaseName();
    // Cases of the same name from different folders are told apart by their folder: its
    // name, or its whole path when the folders' names are the same too.
    const QString folder = files[i].absolutePath(), folderName = QFileInfo(folder).fileName();
    bool shared = false, sameFolderName = false;
    // Two cases named test in a/x and b/y show as test (x) and test (y); in a/x and b/x they show
    // with their whole folder paths.
    for (const QFileInfo& o : files) {
      if (o.completeBaseName() != name || o.absolutePath() == folder) continue;
      shared = true;
      sameFolderName = sameFolderName || QFileInfo(o.absolutePath()).fileName() == folderName;
    }
    if (name.size() < 12) name = name.leftJustified(12, ' ');
    if (shared) name += "  (" + (sameFolderName ? QDir::toNativeSeparators(folder) : folderName) + ")";
    // Row i shows entry i + 1, as slot 0 of the vectors is unused.
    const QString comment = Q(c_.RecentComment[i + 1]);
    auto* item = new QListWidgetItem(name, names_);
    item->setToolTip(files[i].absoluteFilePath() + (comment.isEmpty() ? "" : "\n" + comment));
    // A description longer than its column is shown whole on hover.
    auto* described = new QListWidgetItem(comment, comments_);
    described->setToolTip(comment);
  }
  if (names_->count() > 0) names_->setCurrentRow(0);
  updateButtons();
}

void TRecentFile::selectEntry(int row) { names_->setCurrentRow(row); }

void TRecentFile::updateButtons() {
  const int row = names_->currentRow();
  // Watch Anime is enabled only for a selected row whose case has results on disk.
  btnAnime_->setEnabled(row >= 0 && row + 1 < int(c_.RecentFileName.size()) &&
                        CaseHasResults(Q(c_.RecentFileName[row + 1])));
}

void TRecentFile::openSelected() {
  const int row = names_->currentRow();
  if (row < 0) {  // nothing to open: the reader asks for the file
    c_.CaseName.clear();
    dumInt_ = 0;
  } else {
    const std::string& file = c_.RecentFileName[row + 1];
    // The last three characters, the .in that ReadRecentList requires, are cut off; the row is
    // kept so UpdateRecentList moves this case to the top.
    c_.CaseName = file.substr(0, file.size() >= 3 ? file.size() - 3 : 0);
    dumInt_ = row;
  }
  accept();
}

bool TRecentFile::eventFilter(QObject* watched, QEvent* event) {
  // Key releases in the name list also recheck the Anime button; the event is passed on, not
  // consumed.
  if (watched == names_ && event->type() == QEvent::KeyRelease) updateButtons();
  return QDialog::eventFilter(watched, event);
}

void TRecentFile::done(int r) {
  // closed_ makes the update and save happen once, whether the dialog is accepted or rejected.
  if (!closed_) {
    closed_ = true;
    UpdateRecentList(c_, dumInt_);
    SaveRecentFile(c_, settingsFile_);
  }
  QDialog::done(r);
}

}  // namespace tavro
