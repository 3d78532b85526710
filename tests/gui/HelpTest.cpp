// The help window and the help pages: the shipped lists name pages that exist, F1 contexts,
// the keyword index, full-text search, and a help folder that is only ever read.
#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include "GuiTestSupport.h"
#include "app/Language.h"
#include "help/HelpContext.h"
#include "help/HelpFolder.h"
#include "help/HelpWindow.h"

using namespace testing;
using namespace tavro::help;
using tavro::MainWindow;

namespace {

void CollectPages(const QList<ContentsNode>& nodes, QStringList& pages) {
  for (const ContentsNode& n : nodes) {
    if (!n.page.isEmpty()) pages << n.page;
    CollectPages(n.children, pages);
  }
}

QStringList TreeTexts(const QTreeWidget& tree) {
  QStringList texts;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) texts << tree.topLevelItem(i)->text(0);
  return texts;
}

// Every file under `folder`, with its size and time, to see that nothing was written.
QStringList Listing(const QString& folder) {
  QStringList files;
  for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
       it.hasNext();) {
    const QFileInfo info(it.next());
    files << info.filePath() + " " + QString::number(info.size()) + " " +
                 info.lastModified().toString(Qt::ISODateWithMs);
  }
  files.sort();
  return files;
}

QString Page(const QString& title, const QString& body) {
  return "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body +
         "</body></html>";
}

// A window on `folder` whose messages and browser calls are recorded.
struct Recorded {
  HelpWindow window;
  QStringList told;
  QList<QUrl> opened;
  explicit Recorded(const QString& folder) : window(folder) {
    window.inform = [this](QWidget*, const QString& text) { told << text; };
    window.openUrl = [this](const QUrl& url) {
      opened << url;
      return true;
    };
  }
};

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  void shippedListsNamePagesThatExist_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("English") << QString(TAVRO_HELP);
    QTest::newRow("Japanese") << QString(TAVRO_HELP "/ja");
  }
  // Every page named by the contents, the index and the context file exists and has a
  // title, and each language has the same pages.
  void shippedListsNamePagesThatExist() {
    QFETCH(QString, folder);
    const auto contents = ReadContents(folder);
    QVERIFY(contents);
    const auto index = ReadIndex(folder);
    QVERIFY(index);
    QStringList named;
    CollectPages(*contents, named);
    for (const Keyword& k : *index) named << k.page;
    const auto contexts = ContextPages(folder);
    QVERIFY(!contexts.isEmpty());
    for (const auto& c : contexts) named << c.second;
    named << PageFile("introduction");
    for (const QString& page : named) {
      const auto html = ReadUtf8(folder + "/" + page);
      QVERIFY2(html, qPrintable(folder + "/" + page + " is missing"));
      QVERIFY2(!PageTitle(*html).isEmpty(), qPrintable(page + " has no title"));
    }
    // Every page can be reached from the contents.
    const QStringList all = QDir(folder).entryList({"*.htm"}, QDir::Files, QDir::Name);
    QStringList inContents;
    CollectPages(*contents, inContents);
    for (const QString& page : all) QVERIFY2(inContents.contains(page), qPrintable(page));
    QCOMPARE(all, QDir(TAVRO_HELP).entryList({"*.htm"}, QDir::Files, QDir::Name));
  }

  void contextsOpenTheirPages_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("page");
    const char* const pages[] = {"valueentry", "recentfiles", "general",    "position",
                                 "retention",  "conductivity", "waterflow", "atmospheric",
                                 "plant",      "mainwindow",   "inverse"};
    for (int c = 1; c <= 11; ++c)
      QTest::addRow("%d", c) << c << QString(pages[c - 1]) + ".htm";
    QTest::newRow("none") << int(hcNone) << "introduction.htm";
    QTest::newRow("unknown") << 999 << "introduction.htm";
  }
  void contextsOpenTheirPages() {
    QFETCH(int, context);
    QFETCH(QString, page);
    for (const QString folder : {QString(TAVRO_HELP), QString(TAVRO_HELP "/ja")}) {
      Recorded r(folder);
      r.window.ShowContext(context);
      QCOMPARE(QFileInfo(r.window.currentFile()).fileName(), page);
      QVERIFY(!r.window.browser()->toPlainText().isEmpty());
      QVERIFY(r.told.isEmpty());
    }
  }

  // Index lines come sorted whatever their order in the file; lines without "=" are not
  // keywords; page names lose their blanks.
  void keywordsAreSorted() {
    QTemporaryDir dir;
    WriteText(dir.path() + "/Index.txt",
              "water flow=water flow\nboundary=bc\nnot a keyword\nAtmosphere=atm\n"
              "\xC3\xA9vaporation=evap\nbudget=results\n");
    Recorded r(dir.path());
    r.window.show();
    r.window.tabs()->setCurrentIndex(HelpWindow::TabKeywords);
    QCOMPARE(TreeTexts(*r.window.tree()),
             QStringList({"Atmosphere", "boundary", "budget", "water flow", "évaporation"}));
    QCOMPARE(r.window.tree()->topLevelItem(3)->data(0, Qt::UserRole).toString(), "waterflow.htm");
    QVERIFY(r.window.searchField()->isEnabled());
    // Typing selects the keywords that hold the text.
    r.window.searchField()->setFocus();
    QTest::keyClicks(r.window.searchField(), "BU");
    QCOMPARE(r.window.tree()->selectedItems().size(), 1);
    QCOMPARE(r.window.tree()->currentItem()->text(0), "budget");

    for (const QString folder : {QString(TAVRO_HELP), QString(TAVRO_HELP "/ja")}) {
      const auto shipped = ReadIndex(folder);
      QVERIFY(shipped && shipped->size() > 40);
      for (qsizetype i = 1; i < shipped->size(); ++i)
        QVERIFY2(QString::compare((*shipped)[i - 1].keyword, (*shipped)[i].keyword,
                                  Qt::CaseInsensitive) <= 0,
                 qPrintable((*shipped)[i].keyword));
    }
  }

  // 400 pages, more than a list could once hold: the search looks at the text a reader
  // sees, ignores letter case, and lists every hit.
  void searchFindsTextInManyPages() {
    QTemporaryDir dir;
    for (int i = 0; i < 400; ++i) {
      QString body = QString("<p>Page %1 about soil water.</p>").arg(i);
      if (i == 123) body += "<p>The <b>sorp</b>tivity of a dry loam.</p>";  // split by markup
      if (i == 250) body += "<p>SORPTIVITY &amp; infiltration</p>";
      if (i == 7) body += "<a href=\"sorptivity.htm\">another page</a>";   // markup only
      WriteText(dir.path() + QString("/page%1.htm").arg(i, 3, 10, QChar('0')),
                Page(QString("Title %1").arg(i), body));
    }
    const QList<SearchHit> hits = SearchPages(dir.path(), "Sorptivity");
    QCOMPARE(hits.size(), 2);
    QCOMPARE(hits[0].page, "page123.htm");
    QCOMPARE(hits[0].title, "Title 123");
    QCOMPARE(hits[1].page, "page250.htm");
    QCOMPARE(SearchPages(dir.path(), "soil water").size(), 400);
    QCOMPARE(SearchPages(dir.path(), "sorptivity & infiltration").size(), 1);
    QVERIFY(SearchPages(dir.path(), "  ").isEmpty());

    // In the window: the hits, and the hit marked in the page it opens.
    Recorded r(dir.path());
    r.window.show();
    r.window.tabs()->setCurrentIndex(HelpWindow::TabSearch);
    QVERIFY(r.window.searchButton()->isEnabled());
    r.window.searchField()->setText("sorptivity");
    QTest::mouseClick(r.window.searchButton(), Qt::LeftButton);
    QCOMPARE(TreeTexts(*r.window.tree()), QStringList({"Title 123", "Title 250"}));
    emit r.window.tree()->itemActivated(r.window.tree()->topLevelItem(1), 0);
    QCOMPARE(QFileInfo(r.window.currentFile()).fileName(), "page250.htm");
    const auto marks = r.window.browser()->extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].cursor.selectedText(), "SORPTIVITY");
  }

  // Without its contents file the window says so and writes nothing into the folder.
  void missingContentsFileWritesNothing() {
    QTemporaryDir dir;
    WriteText(dir.path() + "/introduction.htm", Page("Intro", "<p>Hello</p>"));
    WriteText(dir.path() + "/Index.txt", "hello=introduction\n");
    const QStringList before = Listing(dir.path());
    Recorded r(dir.path());
    r.window.ShowHelpContents();
    QCOMPARE(r.told, QStringList{"Sorry, failed to load contents file."});
    QCOMPARE(r.window.tree()->topLevelItemCount(), 0);
    QCOMPARE(QFileInfo(r.window.currentFile()).fileName(), "introduction.htm");
    r.window.tabs()->setCurrentIndex(HelpWindow::TabKeywords);
    r.window.SearchText("hello");
    r.window.tabs()->setCurrentIndex(HelpWindow::TabContents);
    QCOMPARE(Listing(dir.path()), before);
  }

  // Nesting by indentation, chapters without pages, page names without their blanks.
  void contentsTree() {
    QTemporaryDir dir;
    WriteText(dir.path() + "/Contents.txt",
              "Start=intro duction\nDialogs\n  General=general\n  Soil\n\tRetention=retention\n"
              "  Position=position\nEnd=end\n");
    const auto contents = ReadContents(dir.path());
    QVERIFY(contents);
    QCOMPARE(contents->size(), 3);
    QCOMPARE((*contents)[0].page, "introduction.htm");
    const ContentsNode& dialogs = (*contents)[1];
    QVERIFY(dialogs.page.isEmpty());
    QCOMPARE(dialogs.children.size(), 3);
    QCOMPARE(dialogs.children[1].title, "Soil");
    QCOMPARE(dialogs.children[1].children.size(), 1);
    QCOMPARE(dialogs.children[1].children[0].page, "retention.htm");
    QCOMPARE(dialogs.children[2].title, "Position");
    QCOMPARE((*contents)[2].title, "End");
  }

  // Links between pages stay in the window; web links and "open in browser" go to the
  // desktop's browser as a URL, never through a command line.
  void linksAndTheBrowser() {
    QTemporaryDir dir;
    // A web address longer than a command line once held (255 characters), with characters
    // a shell would read.
    const QString web = "https://example.org/" + QString(300, 'x') + "?a=1&b=$(rm -rf x);c";
    WriteText(dir.path() + "/Contents.txt", "A=a\n");
    WriteText(dir.path() + "/a.htm",
              Page("A", "<a href=\"b.htm\">b</a> <a href=\"" + web.toHtmlEscaped() + "\">web</a>"));
    // No declared character set: the page is still read as UTF-8.
    WriteText(dir.path() + "/b.htm", "<html><title>B</title><p>teneur en eau θ, 含水率</p></html>");
    Recorded r(dir.path());
    QVERIFY(r.window.openPage("a.htm"));
    QVERIFY(!r.window.openPage("missing.htm"));
    emit r.window.browser()->anchorClicked(QUrl("b.htm"));
    QCOMPARE(QFileInfo(r.window.currentFile()).fileName(), "b.htm");
    QVERIFY(r.window.browser()->toPlainText().contains("teneur en eau θ, 含水率"));
    QVERIFY(r.window.browser()->isBackwardAvailable());
    r.window.browser()->backward();
    QCOMPARE(QFileInfo(r.window.currentFile()).fileName(), "a.htm");
    emit r.window.browser()->anchorClicked(QUrl(web));
    QVERIFY(r.window.openInBrowser());
    QCOMPARE(r.opened, QList<QUrl>({QUrl(web), QUrl::fromLocalFile(dir.path() + "/a.htm")}));
    QCOMPARE(r.opened[0].toString().size(), web.size());
    QCOMPARE(QFileInfo(r.window.currentFile()).fileName(), "a.htm");
  }

  // F1 asks the focused control first, then its window; 0 when neither has a context.
  void helpContextOfTheFocus() {
    QWidget window;
    window.setProperty(HelpContextProperty, int(hcInverse));
    auto* plain = new QLineEdit(&window);
    auto* row = new QWidget(&window);
    row->setProperty(HelpContextProperty, int(hcInverseOutflowInflow));
    auto* inRow = new QLineEdit(row);
    QCOMPARE(HelpContextOf(plain, &window), int(hcInverse));
    QCOMPARE(HelpContextOf(inRow, &window), int(hcInverseOutflowInflow));
    QCOMPARE(HelpContextOf(nullptr, &window), int(hcInverse));
    QWidget other;
    QCOMPARE(HelpContextOf(nullptr, &other), int(hcNone));
    QCOMPARE(HelpContextOf(inRow, &other), int(hcNone));  // a focus outside the window

    QList<int> shown;
    QObject owner;
    InstallHelpKey(&owner, [&](int c) { shown << c; });
    window.show();
    QApplication::setActiveWindow(&window);
    inRow->setFocus();
    QTest::keyClick(inRow, Qt::Key_F1);
    QTest::keyClick(inRow, Qt::Key_F1, Qt::ShiftModifier);  // not help
    QCOMPARE(shown, QList<int>{int(hcInverseOutflowInflow)});
  }

  // F1 in a modal dialog of the wizard: the help comes modal over it, or the dialog would
  // block every click in the help; without a modal dialog it is an ordinary window again.
  void helpOverAModalDialog() {
    Recorded r(TAVRO_HELP);
    QDialog wizard;
    wizard.setProperty(HelpContextProperty, int(hcGeneral));
    Qt::WindowModality over = Qt::NonModal;
    bool shown = false;
    QTimer::singleShot(0, &wizard, [&] {
      r.window.ShowContext(HelpContextOf(nullptr, &wizard));
      over = r.window.windowModality();
      shown = r.window.isVisible();
      r.window.close();
      wizard.reject();
    });
    wizard.exec();
    QCOMPARE(over, Qt::ApplicationModal);
    QVERIFY(shown);
    QCOMPARE(QFileInfo(r.window.currentFile()).fileName(), "general.htm");
    r.window.ShowHelpContents();
    QCOMPARE(r.window.windowModality(), Qt::NonModal);
    QVERIFY(r.window.isVisible());
  }

  // Help, Contents in the main window shows the contents; the Japanese interface reads the
  // Japanese pages.
  void mainWindowOpensTheHelp() {
    Folders f;
    for (QDirIterator it(TAVRO_HELP, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      const QString file = it.next();
      const QString target = f.exe + "/Help" + file.mid(QString(TAVRO_HELP).size());
      QDir().mkpath(QFileInfo(target).path());
      QVERIFY(QFile::copy(file, target));
    }
    MainWindow w(TestOptions(f));
    QAction* contents = w.action("Contents1");
    QVERIFY(contents->isEnabled());
    QCOMPARE(w.property(HelpContextProperty).toInt(), int(hcMainWindow));
    contents->trigger();
    HelpWindow* help = w.helpWindow();
    QVERIFY(help->isVisible());
    QCOMPARE(help->tabs()->currentIndex(), int(HelpWindow::TabContents));
    QVERIFY(help->tree()->topLevelItemCount() > 5);
    QCOMPARE(QFileInfo(help->currentFile()).fileName(), "introduction.htm");
    QCOMPARE(help->pageFolder(), f.exe + "/Help");

    WriteText(f.exe + "/TAVRO_1D.lng", ReadText(TAVRO_DATA "/lang/ja/TAVRO_1D.lng"));
    MainWindow ja(TestOptions(f));
    ja.currentCase().Lang = tavro::LangJapanese;
    ja.Language();
    QCOMPARE(ja.helpWindow()->pageFolder(), f.exe + "/Help/ja");
    ja.helpWindow()->ShowContext(hcGeneral);
    QVERIFY(ja.helpWindow()->browser()->toPlainText().contains("一般情報"));
    QCOMPARE(ja.helpWindow()->windowTitle(), "ヘルプ");
  }
};

QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
