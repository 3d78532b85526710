// Start-up, the settings file and the recent-case list, the language file.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include "GuiTestSupport.h"
#include "dialogs/Recent.h"

using namespace testing;
using tavro::MainWindow;
using tavro::MainWindowOptions;

// Most slots start from a fresh Folders. Its exe folder stands for the program folder, and
// writeSettings fills its settings file with RecentFile entries relative to exe. The slots read
// that file through MainWindow, TRecentFile, ReadRecentList or PutOnTopOfRecentList, then check
// the list, the case and the file left behind.
class StartupTest : public QObject {
  Q_OBJECT

  static MainWindowOptions Options(const Folders& f, std::shared_ptr<ScriptedPrompts> p = {},
                                   std::shared_ptr<ScriptedPages> pages = {}) {
    return TestOptions(f, p, pages);
  }

  // This returns the row texts of the names list, top to bottom, as the user sees them.
  static QStringList Listed(const tavro::TRecentFile& d) {
    QStringList out;
    for (int i = 0; i < d.names()->count(); ++i) out << d.names()->item(i)->text();
    return out;
  }

 private slots:
  // With no settings file yet, the window copies the program folder's TAVRO_1D.ini to f.settings
  // and marks the case FirstExec. A second window finds that copy and does not set the mark.
  void firstStartCopiesTheShippedSettings() {
    Folders f;
    WriteCase(f.exe + "/Examples/Infiltration.in", "rain on loam");
    WriteText(f.exe + "/TAVRO_1D.ini",
              "[Options]\nCurrentFolder=Examples\n\n[RecentFile]\n1=Examples/Infiltration.in\n");
    {
      // The inner block destroys the first window before the second one is built.
      MainWindow w(Options(f));
      QVERIFY(w.currentCase().FirstExec);
      QCOMPARE(ReadText(f.settings), ReadText(f.exe + "/TAVRO_1D.ini"));
      // The copied list is what the user sees first.
      QCOMPARE(QString::fromStdString(w.currentCase().RecentFileName[1]),
               f.exe + "/Examples/Infiltration.in");
      // The relative entry and CurrentFolder=Examples are both resolved against the program
      // folder.
      QCOMPARE(QString::fromStdString(w.currentCase().BaseDir), f.exe + "/Examples");
      QVERIFY(w.startupProblem().isEmpty());
    }
    MainWindow again(Options(f));
    QVERIFY(!again.currentCase().FirstExec);
  }

  // A new user's list shows the bundled examples: every entry of the shipped settings
  // names one that exists.
  void theShippedSettingsListTheBundledExamples() {
    tavro::Case c;
    c.ExeDir = TAVRO_DATA;
    tavro::ReadRecentList(c, TAVRO_DATA "/TAVRO_1D.ini");
    QSettings shipped(TAVRO_DATA "/TAVRO_1D.ini", QSettings::IniFormat);
    shipped.beginGroup("RecentFile");
    int listed = 0;
    // The list is 1-based and ends at the first empty name or at the end of the vector. Its length
    // must equal the number of shipped RecentFile keys.
    while (listed + 1 < int(c.RecentFileName.size()) && !c.RecentFileName[listed + 1].empty())
      ++listed;
    QCOMPARE(listed, shipped.childKeys().size());
    QVERIFY(listed >= 1);
    QStringList names;
    for (int i = 1; i <= listed; ++i) {
      const QFileInfo file(QString::fromStdString(c.RecentFileName[i]));
      QCOMPARE(file.absolutePath(), QString(TAVRO_DATA "/Examples"));
      names << file.fileName();
    }
    // BaseDir, resolved against ExeDir, must be the Examples folder.
    QCOMPARE(QString::fromStdString(c.BaseDir), QString(TAVRO_DATA "/Examples"));
    // Every bundled example is on it.
    for (const QString& example : QDir(TAVRO_DATA "/Examples").entryList({"*.in"}, QDir::Files))
      QVERIFY2(names.contains(example), qPrintable(example));
  }

  // Without TAVRO_1D.ini in the program folder there is nothing to copy. Start-up reports a
  // problem, and the window opens untitled with an empty list.
  void missingShippedSettingsStartsWithAnEmptyList() {
    Folders f;
    MainWindow w(Options(f));
    QVERIFY(!w.startupProblem().isEmpty());
    QVERIFY(w.currentCase().RecentFileName[1].empty());
    QCOMPARE(w.windowTitle(), QString("TAVRO_1D - Untitled"));
  }

  // What the list shows for the entries of the settings file.
  void readingTheList_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("shown");
    // Names are padded to 12 characters, so "a" gains 11 spaces, and a repeated path is listed
    // once.
    QTest::newRow("same case under keys 3 and 4 shows once")
        << QStringList{"Cases/a.in", "Cases/b.in", "Cases/c.in", "Cases/c.in"}
        << QStringList{"a           ", "b           ", "c           "};
    // A missing file, another extension and an empty key are each skipped. Reading goes on past
    // the gap to b.in.
    QTest::newRow("missing files and other extensions are skipped")
        << QStringList{"Cases/gone.in", "Cases/a.in", "Cases/notes.txt", "", "Cases/b.in"}
        << QStringList{"a           ", "b           "};
    // An 18-character name is shown whole, with no padding.
    QTest::newRow("names longer than 12 characters are not cut")
        << QStringList{"Cases/a_rather_long_name.in"} << QStringList{"a_rather_long_name"};
    QTest::newRow("a parent step climbs from the program folder")
        << QStringList{"../elsewhere/far.in"} << QStringList{"far         "};
  }
  void readingTheList() {
    QFETCH(QStringList, entries);
    QFETCH(QStringList, shown);
    Folders f;
    // Every row's files are written, so only the settings entries differ between rows.
    for (const char* n : {"a", "b", "c", "a_rather_long_name"})
      WriteCase(f.exe + "/Cases/" + n + ".in", QString("about ") + n);
    WriteText(f.exe + "/Cases/notes.txt", "x");
    WriteCase(f.root.path() + "/elsewhere/far.in", "far away");
    f.writeSettings(entries);
    tavro::Case c;
    c.ExeDir = f.exe.toStdString();
    tavro::TRecentFile d(c, f.settings, tavro::LanguageFile());
    QCOMPARE(Listed(d), shown);
    // The comments list shows each case's description, which is the text given to WriteCase for
    // its file.
    QCOMPARE(d.comments()->item(0)->text(),
             shown[0] == "far         " ? QString("far away") : "about " + shown[0].trimmed());
  }

  // Cases of one name in two folders show their folders; every row shows its whole
  // description and file on hover.
  void sameNamesShowTheirFolders() {
    Folders f;
    WriteCase(f.exe + "/Cases/crop.in", "wheat on loam");
    WriteCase(f.exe + "/Trials/crop.in", "maize on sand, a description far longer than its column");
    WriteCase(f.exe + "/Cases/bare.in", "bare");
    WriteCase(f.exe + "/Old/Cases/bare.in", "bare, as it was");
    f.writeSettings({"Cases/crop.in", "Trials/crop.in", "Cases/bare.in", "Old/Cases/bare.in"});
    tavro::Case c;
    c.ExeDir = f.exe.toStdString();
    tavro::TRecentFile d(c, f.settings, tavro::LanguageFile());
    // Each padded name is followed by its folder. The folder is relative to the program folder
    // when the last folder names differ, and the whole path is shown when both end in Cases.
    QCOMPARE(Listed(d), (QStringList{"crop          (Cases)", "crop          (Trials)",
                                     "bare          (" + f.exe + "/Cases)",
                                     "bare          (" + f.exe + "/Old/Cases)"}));
    // The comment row's tooltip keeps the whole description. The name row's tooltip gives the full
    // path, a line break and the description.
    QCOMPARE(d.comments()->item(1)->toolTip(),
             QString("maize on sand, a description far longer than its column"));
    QCOMPARE(d.names()->item(1)->toolTip(),
             f.exe + "/Trials/crop.in\nmaize on sand, a description far longer than its column");
  }

  // A list longer than twelve entries is read, reordered and saved whole.
  void aLongListKeepsEveryEntry() {
    Folders f;
    QStringList entries;
    // Twenty entries are written, c1 to c20, more than twelve.
    for (int i = 1; i <= 20; ++i) {
      WriteCase(f.exe + QString("/Cases/c%1.in").arg(i), QString::number(i));
      entries << QString("Cases/c%1.in").arg(i);
    }
    f.writeSettings(entries);
    tavro::Case c;
    c.ExeDir = f.exe.toStdString();
    {
      // The dialog lives only in this block, while c carries on to the next step.
      tavro::TRecentFile d(c, f.settings, tavro::LanguageFile());
      QCOMPARE(d.names()->count(), 20);
      // Index 14 is c15. Opening it moves c15 to key 1, ahead of c1 to c14 and then c16 to c20.
      d.selectEntry(14);
      d.btnOpen()->click();
    }
    WriteCase(f.exe + "/Cases/new.in", "new");
    tavro::PutOnTopOfRecentList(c, f.settings, f.exe + "/Cases/new.in");
    QSettings ini(f.settings, QSettings::IniFormat);
    QStringList saved;
    for (int k = 1; k <= 22; ++k) saved << ini.value("RecentFile/" + QString::number(k)).toString();
    // new.in goes on top of the 20 saved entries, so 21 keys are filled: new, c15, c1 and so on.
    // Key 21 holds c20 and key 22 is empty.
    QCOMPARE(saved.mid(0, 3), (QStringList{"Cases/new.in", "Cases/c15.in", "Cases/c1.in"}));
    QCOMPARE(saved[20], QString("Cases/c20.in"));
    QCOMPARE(saved[21], QString());
  }

  void openingTheThirdEntryMovesItToTheTop() {
    Folders f;
    for (const char* n : {"a", "b", "c", "d"}) WriteCase(f.exe + "/Cases/" + n + ".in", n);
    f.writeSettings({"Cases/a.in", "Cases/b.in", "Cases/c.in", "Cases/d.in"});
    tavro::Case c;
    c.ExeDir = f.exe.toStdString();
    {
      tavro::TRecentFile d(c, f.settings, tavro::LanguageFile());
      // Index 2 is the third entry. Opening it names the case without the .in ending and moves c
      // to key 1, with a, b and d kept in order behind it.
      d.selectEntry(2);
      d.btnOpen()->click();
      QCOMPARE(d.DumInt(), 2);
    }
    QCOMPARE(QString::fromStdString(c.CaseName), f.exe + "/Cases/c");
    QSettings ini(f.settings, QSettings::IniFormat);
    QStringList saved;
    for (int k = 1; k <= 4; ++k) saved << ini.value("RecentFile/" + QString::number(k)).toString();
    QCOMPARE(saved, (QStringList{"Cases/c.in", "Cases/a.in", "Cases/b.in", "Cases/d.in"}));
  }

  // Saving a case whose soil differs from the library's copy of that soil, which other
  // cases use, replaces the library copy only when the user agrees.
  void savingAsksBeforeReplacingALibrarySoil_data() {
    QTest::addColumn<bool>("agree");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }
  void savingAsksBeforeReplacingALibrarySoil() {
    QFETCH(bool, agree);
    Folders f;
    // The library and the case folder each get a Loam.dat. The case copy's Ksat is changed so that
    // the two files differ.
    const QString library = ReadText(TAVRO_DATA "/Soils/Loam.dat");
    WriteText(f.exe + "/Soils/Loam.dat", library);
    QString edited = library;
    edited.replace("0.000289", "0.000123");  // Ksat, cm/s
    WriteText(f.exe + "/Cases/Loam.dat", edited);
    WriteCase(f.exe + "/Cases/a.in", "a");
    auto prompts = std::make_shared<ScriptedPrompts>();
    MainWindowOptions o = TestOptions(f, prompts);
    o.materials = nullptr;  // the real soil files
    MainWindow w(o);
    QVERIFY(w.OpenCaseFile(f.exe + "/Cases/a.in"));
    // Questions asked while opening are dropped, so only the save's question is counted. answers
    // holds the one reply given to it, and saveFile is the path the save chooser returns.
    prompts->asked.clear();
    prompts->answers = {agree ? tavro::Prompts::Answer::Yes : tavro::Prompts::Answer::No};
    prompts->saveFile = f.exe + "/Cases/b.in";
    QVERIFY(w.SaveInformations());
    QCOMPARE(prompts->asked.size(), 1);
    QVERIFY2(prompts->asked[0].contains("Loam.dat holds other values"), qPrintable(prompts->asked[0]));
    // The library copy takes the new Ksat only on Yes, while the case folder's copy keeps it
    // either way.
    QCOMPARE(ReadText(f.exe + "/Soils/Loam.dat").contains("0.000123"), agree);
    QCOMPARE(ReadText(f.exe + "/Cases/Loam.dat").contains("0.000123"), true);
  }

  // A question asked without a caption of its own, such as whether to replace a library
  // file, still carries the program's name.
  void aQuestionWithoutCaptionCarriesTheProgramName() {
    tavro::DialogPrompts prompts;
    QString title;
    // A zero-delay timer fires once the message box's own event loop runs. It reads the box's
    // title and answers No so that ask returns.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        title = box->windowTitle();
        box->button(QMessageBox::No)->click();
      }
    });
    // No parent and an empty caption are passed, yet the box still comes titled with the program
    // name.
    QCOMPARE(prompts.ask(nullptr, QString(), "Replace it?", false), tavro::Prompts::Answer::No);
    QCOMPARE(title, QString("TAVRO_1D"));
  }

  void aSavedOrOpenedCaseGoesOnTopOnce() {
    Folders f;
    for (const char* n : {"a", "b", "c", "new"}) WriteCase(f.exe + "/Cases/" + n + ".in", n);
    f.writeSettings({"Cases/a.in", "Cases/b.in", "Cases/c.in"});
    tavro::Case c;
    c.ExeDir = f.exe.toStdString();
    // new.in goes above a, b and c. Then b, already listed, moves up rather than appearing twice,
    // which gives b, new, a, c.
    tavro::PutOnTopOfRecentList(c, f.settings, f.exe + "/Cases/new.in");
    tavro::PutOnTopOfRecentList(c, f.settings, f.exe + "/Cases/b.in");
    tavro::ReadRecentList(c, f.settings);
    QStringList names;
    // Reading stops at the 12th name or at the first empty one.
    for (int i = 1; i <= 12 && !c.RecentFileName[i].empty(); ++i)
      names << QFileInfo(QString::fromStdString(c.RecentFileName[i])).fileName();
    QCOMPARE(names, (QStringList{"b.in", "new.in", "a.in", "c.in"}));
  }

  void watchAnimeNeedsRecordedResults_data() {
    QTest::addColumn<QString>("resultFile");
    QTest::addColumn<bool>("enabled");
    // Results count when a zip named after the case lies beside it, or when its first record sits
    // in History. Another case's records, or no results at all, leave Anime disabled.
    QTest::newRow("archive beside the case") << "Cases/a_history.zip" << true;
    QTest::newRow("first record in History") << "Cases/History/a_001.csv" << true;
    QTest::newRow("records of another case") << "Cases/History/b_001.csv" << false;
    QTest::newRow("no results") << "" << false;
  }
  void watchAnimeNeedsRecordedResults() {
    QFETCH(QString, resultFile);
    QFETCH(bool, enabled);
    Folders f;
    WriteCase(f.exe + "/Cases/a.in", "a");
    if (!resultFile.isEmpty()) WriteText(f.exe + "/" + resultFile, "x");
    f.writeSettings({"Cases/a.in"});
    tavro::Case c;
    c.ExeDir = f.exe.toStdString();
    tavro::TRecentFile d(c, f.settings, tavro::LanguageFile());
    QCOMPARE(d.btnAnime()->isEnabled(), enabled);
  }

  void newCaseOpensTheGeneralDialogWithoutReadingAFile() {
    Folders f;
    WriteCase(f.exe + "/Cases/a.in", "a case that must not be read");
    f.writeSettings({"Cases/a.in"});
    auto prompts = std::make_shared<ScriptedPrompts>();
    // modal stands in for running the recent-case dialog: it clicks New and hands back the
    // dialog's result.
    prompts->modal = [](QDialog& d) {
      static_cast<tavro::TRecentFile&>(d).btnNew()->click();
      return d.result();
    };
    auto pages = std::make_shared<ScriptedPages>();
    pages->buttons = "C";
    MainWindow w(Options(f, prompts, pages));
    // Timer1Timer runs the start-up step that shows the recent-case list.
    w.Timer1Timer();
    // Only page 1, the general dialog, is visited. The case is Untitled in the Cases folder with
    // an empty comment, and prompts->opened stays 0.
    QCOMPARE(pages->visits, QList<int>{1});
    QCOMPARE(QString::fromStdString(w.currentCase().CaseName), f.exe + "/Cases/Untitled");
    QVERIFY(w.currentCase().Comment.empty());
    QCOMPARE(prompts->opened, 0);
    QCOMPARE(w.windowTitle(), QString("TAVRO_1D - Untitled"));
  }

  void openingAnEntryReadsTheCaseAndStartsTheWizard() {
    Folders f;
    WriteCase(f.exe + "/Cases/a.in", "first");
    WriteCase(f.exe + "/Cases/b.in", "second");
    f.writeSettings({"Cases/a.in", "Cases/b.in"});
    auto prompts = std::make_shared<ScriptedPrompts>();
    prompts->modal = [](QDialog& d) {
      auto& r = static_cast<tavro::TRecentFile&>(d);
      // Index 1 is b.in, so its comment "second" becomes the case's, its name goes into the title,
      // and it moves to key 1.
      r.selectEntry(1);
      r.btnOpen()->click();
      return d.result();
    };
    auto pages = std::make_shared<ScriptedPages>();
    pages->buttons = "C";
    MainWindow w(Options(f, prompts, pages));
    w.Timer1Timer();
    QCOMPARE(w.currentCase().Comment, std::string("second"));
    QCOMPARE(w.windowTitle(), QString("TAVRO_1D - b"));
    QCOMPARE(pages->visits, QList<int>{1});
    QSettings ini(f.settings, QSettings::IniFormat);
    QCOMPARE(ini.value("RecentFile/1").toString(), QString("Cases/b.in"));
  }

  // Choices on the recent-case list that come to nothing leave the window as it was.
  void escOnTheRecentListAtStartUpStartsNothing() {
    Folders f;
    WriteCase(f.exe + "/Cases/a.in", "a");
    f.writeSettings({"Cases/a.in"});
    auto prompts = std::make_shared<ScriptedPrompts>();  // the list is closed with Esc
    auto pages = std::make_shared<ScriptedPages>();
    MainWindow w(Options(f, prompts, pages));
    // Closing the list without a choice shows no page, asks nothing and leaves the window
    // untitled.
    w.Timer1Timer();
    QVERIFY(pages->visits.isEmpty());
    QVERIFY(prompts->asked.isEmpty());
    QCOMPARE(w.windowTitle(), QString("TAVRO_1D - Untitled"));
  }

  void anOpenThatComesToNothingKeepsTheOpenCase_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc on the list") << "esc";
    QTest::newRow("file choice cancelled") << "cancel";
    QTest::newRow("a file that is no case") << "junk";
  }
  void anOpenThatComesToNothingKeepsTheOpenCase() {
    QFETCH(QString, how);
    Folders f;
    WriteCase(f.exe + "/Cases/a.in", "a");
    // This writes a file with the .in ending whose bytes are not a case.
    WriteText(f.exe + "/Cases/junk.in", QString::fromLatin1("\x01\x02PK\x03\x04\n\xff\xfe\n\x7f\x00\n"));
    f.writeSettings({"Cases/a.in"});
    auto prompts = std::make_shared<ScriptedPrompts>();
    auto pages = std::make_shared<ScriptedPages>();
    pages->buttons = "C";
    MainWindow w(Options(f, prompts, pages));
    // a.in is opened first, so there is a case, a title and a status to keep.
    QVERIFY(w.OpenCaseFile(f.exe + "/Cases/a.in"));
    const QString title = w.windowTitle(), status = w.statusPanel()->text();
    prompts->told.clear();  // the short case's missing entries
    // esc rejects the list. The other two click Other, whose file chooser returns either an empty
    // path (cancel) or junk.in.
    prompts->modal = [how](QDialog& d) {
      if (how == "esc") return int(QDialog::Rejected);
      static_cast<tavro::TRecentFile&>(d).btnOther()->click();
      return d.result();
    };
    prompts->openFile = how == "junk" ? f.exe + "/Cases/junk.in" : QString();
    w.OpenCase();
    // Only the junk file yields a message, and it is reported as an error. The case, title, status
    // and recent list stay as they were, and junk.in is never added.
    QCOMPARE(prompts->told.size(), how == "junk" ? 1 : 0);
    QCOMPARE(prompts->errors, prompts->told);  // a case that cannot be opened is an error
    QVERIFY(pages->visits.isEmpty());
    QCOMPARE(QString::fromStdString(w.currentCase().CaseName), f.exe + "/Cases/a");
    QCOMPARE(w.currentCase().Comment, std::string("a"));
    QCOMPARE(w.windowTitle(), title);
    QCOMPARE(w.statusPanel()->text(), status);
    QSettings ini(f.settings, QSettings::IniFormat);
    QCOMPARE(ini.value("RecentFile/1").toString(), QString("Cases/a.in"));
    QVERIFY(!ini.contains("RecentFile/2"));
  }

  void closingRemembersTheCaseFolder() {
    Folders f;
    WriteCase(f.exe + "/Cases/deeper/a.in", "a");
    f.writeSettings({});
    MainWindow w(Options(f));
    QVERIFY(w.OpenCaseFile(f.exe + "/Cases/deeper/a.in"));
    w.close();
    QSettings ini(f.settings, QSettings::IniFormat);
    // Closing writes the open case's folder, relative to the program folder, into CurrentFolder.
    QCOMPARE(ini.value("Options/CurrentFolder").toString(), QString("Cases/deeper"));
  }

  // Language files: texts, "<br>", missing keys, and the Japanese layout.
  void languageFile() {
    Folders f;
    f.writeSettings({});
    // The file mixes a byte-order mark, CRLF and LF line ends, and three spellings of the break
    // tag. LANG=128 under RecentFile selects Japanese.
    WriteText(f.exe + "/TAVRO_1D.lng",
              "\xEF\xBB\xBF[Main]\r\nFile1.Caption=ファイル(&F)\r\nMsg2=中止は<BR>[Esc]\r\n"
              "[GeneralInfo]\nCBobjective.Items.Text=予測<br>逆解析<Br>灌水量の最適化\n"
              "[RecentFile]\nLANG=128\nbtnNew.Caption=新しいケース\n");
    MainWindow w(Options(f));
    QCOMPARE(w.currentCase().Lang, tavro::LangJapanese);
    QCOMPARE(w.action("File1")->text(), QString("ファイル(&F)"));
    // In a message, a break tag of any letter case becomes CRLF. In an Items.Text value it splits
    // the items, as checked below.
    QCOMPARE(w.messages()[2], QString("中止は\r\n[Esc]"));
    // A key missing from the file gives empty text, not the built-in text, and Msg1 is missing
    // too.
    QVERIFY(w.action("Open1")->text().isEmpty());  // missing from the file
    QCOMPARE(
        tavro::LanguageFile(f.exe + "/TAVRO_1D.lng").items("GeneralInfo", "CBobjective.Items.Text"),
        (QStringList{"予測", "逆解析", "灌水量の最適化"}));
    QVERIFY(w.messages()[1].isEmpty());
    // Case defaults do not reset the language.
    w.currentCase().SetDefaultValues();
    QCOMPARE(w.currentCase().Lang, tavro::LangJapanese);
    const tavro::LanguageLayout ja = tavro::LayoutFor(w.currentCase().Lang);
    // The Japanese layout hides the ordinal labels and moves fields, putting report values at x 90
    // against 150 in English.
    QVERIFY(!ja.ordinalLabelsVisible);
    QCOMPARE(ja.generalTimeFieldsX, 160);
    QCOMPARE(ja.reportValueX, 90);
    QVERIFY(QApplication::font().families().contains("Noto Sans CJK JP"));
    // In Japanese the soil name comes first, with the suffix joined straight to it. In English the
    // title comes first, then CRLF, then the name.
    QCOMPARE(tavro::CurveTitle(w.currentCase().Lang, "の水分保持曲線", "Loam"),
             QString("Loamの水分保持曲線"));
  }

  void withoutALanguageFileTheBuiltInTextsStay() {
    Folders f;
    f.writeSettings({});
    MainWindow w(Options(f));
    QCOMPARE(w.currentCase().Lang, tavro::LangEnglish);
    QCOMPARE(w.action("Open1")->text(), QString("&Open..."));
    QCOMPARE(w.action("ToolButton3")->toolTip(), QString("Edit conditions and retry."));
    QCOMPARE(
        w.messages()[1],
        QString(
            "The information file has been modified. Do you want to save current informations?"));
    const tavro::LanguageLayout en = tavro::LayoutFor(w.currentCase().Lang);
    QVERIFY(en.ordinalLabelsVisible);
    QCOMPARE(en.reportValueX, 150);
    // Lang 1 is English, the same value the shipped English file declares.
    QCOMPARE(tavro::CurveTitle(1, "Retention curve", "Loam"), QString("Retention curve\r\nLoam"));
  }

  // The shipped language files name every key the main window and the recent-files
  // dialog read, so that no text comes out empty.
  void shippedLanguageFilesAreComplete_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lang");
    QTest::newRow("English") << TAVRO_DATA "/TAVRO_1D.lng" << 1;
    QTest::newRow("Japanese") << TAVRO_DATA "/lang/ja/TAVRO_1D.lng" << 128;
  }
  void shippedLanguageFilesAreComplete() {
    QFETCH(QString, file);
    QFETCH(int, lang);
    const tavro::LanguageFile l(file);
    QVERIFY(l.exists());
    // Each shipped file declares its language under RecentFile: 1 for English and 128 for
    // Japanese.
    QCOMPARE(l.integer("RecentFile", "LANG", 0), lang);
    for (const char* key : {"Label1.Caption", "Label2.Caption", "btnOpen.Caption",
                            "btnOther.Caption", "btnNew.Caption", "btnAnime.Caption"})
      QVERIFY2(!l.value("RecentFile", key).isEmpty(), key);
    Folders f;
    f.writeSettings({});
    tavro::AppPaths paths = f.paths();
    // Only the language file differs from the test's usual paths.
    paths.languageFile = file;
    MainWindowOptions o = Options(f);
    o.paths = paths;
    MainWindow w(o);
    for (const char* key : {"File1", "Open1", "SaveAs1", "Exit1", "IG", "ISP", "Execute1", "Output",
                            "Help1", "About1", "ToolButton1", "tbSaveProfile"})
      QVERIFY2(!w.action(key)->text().isEmpty(), key);
    // Messages are numbered from 1, and all 34 must come out non-empty.
    for (int i = 1; i <= 34; ++i)
      QVERIFY2(!w.messages()[i].isEmpty(), qPrintable(QString::number(i)));
  }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
