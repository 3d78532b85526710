/*
 * Implements the help window: one tree on the left serves three tabs (contents, keywords, search)
 * and a browser on the right shows the page an item names. Each tree item carries its page file in
 * PageRole, empty for a chapter; activating an item goes through openPage, and following a link
 * goes through linkClicked. The search text is kept in highlight_ and marked by markHits whenever
 * a page loads. pages_ is the folder pages and lists are read from, switched to the "ja" subfolder
 * by applyLanguage. F1 anywhere in the application reaches a callback through HelpKeyFilter with
 * the context HelpContextOf finds.
 */
#include "help/HelpWindow.h"

#include <QApplication>
#include <QBitmap>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "app/Language.h"
#include "help/HelpContext.h"

namespace tavro::help {

namespace {

// Data role of a tree item holding its page file, such as "Plant.htm"; an empty string marks a
// chapter.
constexpr int PageRole = Qt::UserRole;

// Built-in texts of the window and the language-file keys that replace them.
enum TextId {
  txCaption,
  txContents,
  txKeywords,
  txSearchTab,
  txSearchButton,
  txBack,
  txForward,
  txHome,
  txBrowser,
  txFind,
  txNoContents,
  txNoIndex,
  // The number of texts; it sizes Texts and texts_, so TextId and Texts must stay in the same
  // order.
  txCount
};
struct TextDef {
  const char* key;
  const char* english;
};
// Keys are looked up in the language file's "HelpSearch" section; the English text is used when a
// key gives nothing.
constexpr TextDef Texts[txCount] = {
    {"Caption", "Help"},
    {"TabContents", "Contents"},
    {"TabKeywords", "Keywords"},
    {"TabSearch", "Search"},
    {"btnSearch.Caption", "Search"},
    {"Back.Hint", "Back"},
    {"Forward.Hint", "Forward"},
    {"Home.Hint", "Introduction"},
    {"Browser.Hint", "Open this page in the web browser"},
    {"Find.Hint", "Find in page"},
    {"Msg1", "Sorry, failed to load contents file."},
    {"Msg2", "Sorry, failed to load index file."},
};

// Pages are read as UTF-8 whatever their markup declares.
class PageBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  // Local HTML files are decoded as UTF-8 here instead of by the charset their markup names;
  // anything else, or a page that cannot be read, goes to the default loader.
  QVariant loadResource(int type, const QUrl& name) override {
    if (type == QTextDocument::HtmlResource && name.isLocalFile())
      if (const auto text = ReadUtf8(name.toLocalFile())) return *text;
    return QTextBrowser::loadResource(type, name);
  }
};

// A bitmap icon whose transparent colour is its bottom-left pixel; null when missing.
QIcon BitmapIcon(const QString& file) {
  // createMaskFromColor masks every pixel of exactly that colour, so the bitmap's background must
  // match its bottom-left pixel.
  QPixmap pixmap(file);
  if (pixmap.isNull()) return {};
  const QImage image = pixmap.toImage();
  pixmap.setMask(pixmap.createMaskFromColor(image.pixelColor(0, image.height() - 1)));
  return QIcon(pixmap);
}

class HelpKeyFilter : public QObject {
 public:
  HelpKeyFilter(QObject* parent, std::function<void(int)> show)
      : QObject(parent), show_(std::move(show)) {}

 protected:
  // Installed on the application, so it sees key presses of every window; only a bare F1 counts,
  // with the keypad flag allowed. An auto-repeated F1 is still consumed, so holding the key opens
  // help once and the key never reaches the focused widget.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    QWidget* window = QApplication::activeWindow();
    if (!window) return false;  // nothing happens without an active window
    if (!key->isAutoRepeat()) show_(HelpContextOf(QApplication::focusWidget(), window));
    return true;
  }

 private:
  std::function<void(int)> show_;
};

}  // namespace

// Walks from the focus widget up to, but not including, the window and takes the first positive
// "helpContext"; then the window's own; else hcNone. A missing property reads as 0 and is passed
// over. Example: a field without the property inside a group box holding 6 gives 6.
int HelpContextOf(QWidget* focus, QWidget* window) {
  if (focus && window && window->isAncestorOf(focus)) {
    for (QWidget* w = focus; w && w != window; w = w->parentWidget())
      if (const int c = w->property(HelpContextProperty).toInt(); c > 0) return c;
  }
  if (window)
    if (const int c = window->property(HelpContextProperty).toInt(); c > 0) return c;
  return hcNone;
}

// The filter is a child of parent, so it goes away with it.
void InstallHelpKey(QObject* parent, std::function<void(int)> show) {
  qApp->installEventFilter(new HelpKeyFilter(parent, std::move(show)));
}

// Both paths start at the help folder until applyLanguage picks another page folder.
HelpWindow::HelpWindow(const QString& folder, QWidget* parent)
    : QDialog(parent, Qt::Window), folder_(folder), pages_(folder) {
  setObjectName("HelpSearch");
  setProperty(HelpContextProperty, hcHelpWindow);
  // Its only messages say that the help files are missing: errors.
  inform = [](QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QString(), text);
  };
  openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  for (int i = 0; i < txCount; ++i) texts_[i] = Texts[i].english;
  buildWindow();
  loadIcons();
  setTexts();
  // The window opens on the contents tab, whose rule disables the search row; selectTab has not
  // run yet, so the rule is applied here.
  edSearch_->setEnabled(false);  // the contents tab
  btnSearch_->setEnabled(false);
  resize(960, 640);
}

// Builds the widgets and wires them; tab texts and tooltips stay empty until setTexts.
void HelpWindow::buildWindow() {
  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabBar;
  tabs_->setObjectName("TabControl1");
  tabs_->setExpanding(false);
  // Three empty tabs, filled by setTexts; their positions are what TabContents, TabKeywords and
  // TabSearch index.
  for (int i = 0; i < 3; ++i) tabs_->addTab(QString());
  edSearch_ = new QLineEdit;
  edSearch_->setObjectName("edSearch");
  edSearch_->setClearButtonEnabled(true);
  btnSearch_ = new QPushButton;
  btnSearch_->setObjectName("btnSearch");
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(edSearch_, 1);
  searchRow->addWidget(btnSearch_);
  tree_ = new QTreeWidget;
  tree_->setObjectName("HelpTreeView");
  tree_->setHeaderHidden(true);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Extended selection lets SearchIndex select every matching keyword at once.
  tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  leftLayout->addWidget(tabs_);
  leftLayout->addLayout(searchRow);
  leftLayout->addWidget(tree_, 1);

  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto tool = [this](const char* name, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setIcon(style()->standardIcon(icon));
    b->setAutoRaise(true);
    return b;
  };
  back_ = tool("Back", QStyle::SP_ArrowBack);
  forward_ = tool("Forward", QStyle::SP_ArrowForward);
  home_ = tool("Home", QStyle::SP_DirHomeIcon);
  findPrevious_ = tool("FindPrevious", QStyle::SP_ArrowUp);
  findNext_ = tool("FindNext", QStyle::SP_ArrowDown);
  external_ = tool("Browser", QStyle::SP_ComputerIcon);
  find_ = new QLineEdit;
  find_->setObjectName("edFind");
  find_->setClearButtonEnabled(true);
  find_->setMaximumWidth(260);
  auto* toolRow = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(back_), static_cast<QWidget*>(forward_),
                     static_cast<QWidget*>(home_)})
    toolRow->addWidget(w);
  toolRow->addStretch(1);
  toolRow->addWidget(find_);
  toolRow->addWidget(findPrevious_);
  toolRow->addWidget(findNext_);
  toolRow->addWidget(external_);
  browser_ = new PageBrowser;
  browser_->setObjectName("Page");
  // Clicked links go to linkClicked instead of being followed by the browser itself.
  browser_->setOpenLinks(false);
  rightLayout->addLayout(toolRow);
  rightLayout->addWidget(browser_, 1);

  auto* splitter = new QSplitter;
  splitter->addWidget(left);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({300, 660});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter);

  // Back and forward stay off until the browser reports history through backwardAvailable and
  // forwardAvailable.
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
  connect(home_, &QToolButton::clicked, this, [this] { openPage(PageFile("introduction")); });
  connect(external_, &QToolButton::clicked, this, [this] { openInBrowser(); });
  connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::linkClicked);
  // Marks are laid on after each new page has loaded, since the document changes with the source.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] { markHits(); });
  connect(find_, &QLineEdit::returnPressed, this, [this] { findInPage(false); });
  connect(findNext_, &QToolButton::clicked, this, [this] { findInPage(false); });
  connect(findPrevious_, &QToolButton::clicked, this, [this] { findInPage(true); });
  auto* findKey = new QShortcut(QKeySequence::Find, this);
  connect(findKey, &QShortcut::activated, this, [this] {
    find_->setFocus();
    find_->selectAll();
  });
  connect(new QShortcut(QKeySequence::Back, this), &QShortcut::activated, browser_,
          &QTextBrowser::backward);
  connect(new QShortcut(QKeySequence::Forward, this), &QShortcut::activated, browser_,
          &QTextBrowser::forward);

  connect(tabs_, &QTabBar::currentChanged, this, &HelpWindow::selectTab);
  connect(edSearch_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Keywords are filtered while typing; the search tab waits for Return or the button because
    // each search reads every page.
    if (tabs_->currentIndex() == TabKeywords) SearchIndex(text);
  });
  connect(edSearch_, &QLineEdit::returnPressed, this, [this] {
    if (tabs_->currentIndex() == TabSearch) SearchText(edSearch_->text());
  });
  connect(btnSearch_, &QPushButton::clicked, this, [this] { SearchText(edSearch_->text()); });
  connect(tree_, &QTreeWidget::itemActivated, this, &HelpWindow::activate);
  // A single click opens pages only; a chapter opens or closes on activation, which activate
  // handles.
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    if (!item->data(0, PageRole).toString().isEmpty()) activate(item);
  });
  connect(tree_, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* item) { item->setIcon(0, chapterOpen_); });
  connect(tree_, &QTreeWidget::itemCollapsed, this,
          [this](QTreeWidgetItem* item) { item->setIcon(0, chapterShut_); });
}

// Reads icons from folder_, not pages_, so the language folder needs no bitmaps of its own.
void HelpWindow::loadIcons() {
  // The bitmaps of the help folder when they are there, else the style's icons.
  chapterShut_ = BitmapIcon(folder_ + "/bookshut.bmp");
  chapterOpen_ = BitmapIcon(folder_ + "/bookopen.bmp");
  pageIcon_ = BitmapIcon(folder_ + "/helpindex.bmp");
  if (chapterShut_.isNull()) chapterShut_ = style()->standardIcon(QStyle::SP_DirClosedIcon);
  if (chapterOpen_.isNull()) chapterOpen_ = style()->standardIcon(QStyle::SP_DirOpenIcon);
  if (pageIcon_.isNull()) pageIcon_ = style()->standardIcon(QStyle::SP_FileIcon);
}

// Japanese pages are used only when the "ja" subfolder has a Contents.txt; otherwise the main
// folder serves every language. A key with no text keeps the English one.
void HelpWindow::applyLanguage(const LanguageFile& language, int lang) {
  const QString ja = folder_ + "/ja";
  const QString before = pages_;
  pages_ = lang == LangJapanese && QFileInfo(ja + "/Contents.txt").exists() ? ja : folder_;
  for (int i = 0; i < txCount; ++i) {
    const QString text = language.message("HelpSearch", Texts[i].key);
    texts_[i] = text.isEmpty() ? QString(Texts[i].english) : text;
  }
  setTexts();
  // The shown page and history name files of the old folder, so both are dropped; a hidden window
  // reloads its tab when it is next shown.
  if (pages_ != before) {
    browser_->clear();
    browser_->clearHistory();
    highlight_.clear();
    if (isVisible()) selectTab(tabs_->currentIndex());
  }
}

void HelpWindow::setTexts() {
  setWindowTitle(texts_[txCaption]);
  tabs_->setTabText(TabContents, texts_[txContents]);
  tabs_->setTabText(TabKeywords, texts_[txKeywords]);
  tabs_->setTabText(TabSearch, texts_[txSearchTab]);
  btnSearch_->setText(texts_[txSearchButton]);
  back_->setToolTip(texts_[txBack]);
  forward_->setToolTip(texts_[txForward]);
  home_->setToolTip(texts_[txHome]);
  external_->setToolTip(texts_[txBrowser]);
  find_->setPlaceholderText(texts_[txFind]);
  find_->setToolTip(texts_[txFind]);
}

// Every tab rebuilds the tree from the files, so a changed help folder shows on the next switch.
// The search tab starts empty until SearchText fills it.
void HelpWindow::selectTab(int tab) {
  if (tabs_->currentIndex() != tab) {
    tabs_->setCurrentIndex(tab);  // comes back here through currentChanged
    return;
  }
  switch (tab) {
    case TabContents:
      ShowContents();
      edSearch_->setEnabled(false);
      btnSearch_->setEnabled(false);
      break;
    case TabKeywords:
      ShowIndex();
      edSearch_->setEnabled(true);
      btnSearch_->setEnabled(false);
      break;
    default:
      tree_->clear();
      edSearch_->setEnabled(true);
      btnSearch_->setEnabled(true);
      break;
  }
}

// Builds the item and all its descendants recursively; a node with children gets the shut-book
// icon and any other node the page icon, whether it names a page or not.
QTreeWidgetItem* HelpWindow::addNode(QTreeWidgetItem* parent, const ContentsNode& node) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
  item->setText(0, node.title);
  item->setData(0, PageRole, node.page);
  for (const ContentsNode& child : node.children) addNode(item, child);
  item->setIcon(0, node.children.isEmpty() ? pageIcon_ : chapterShut_);
  return item;
}

// When Contents.txt cannot be read the tree stays empty and the message comes again each time the
// tab is chosen.
void HelpWindow::ShowContents() {
  tree_->clear();
  const auto contents = ReadContents(pages_);
  if (!contents) {
    inform(this, texts_[txNoContents]);
    return;
  }
  for (const ContentsNode& node : *contents) addNode(nullptr, node);
  // Show the chapters of the first level open: the contents are short.
  for (int i = 0; i < tree_->topLevelItemCount(); ++i)
    if (tree_->topLevelItem(i)->childCount() > 0) tree_->topLevelItem(i)->setExpanded(true);
}

void HelpWindow::ShowIndex() {
  tree_->clear();
  const auto index = ReadIndex(pages_);
  if (!index) {
    inform(this, texts_[txNoIndex]);
    return;
  }
  for (const Keyword& k : *index) addNode(nullptr, {k.keyword, k.page, {}});
}

// highlight_ keeps the trimmed text, so pages opened from the results have it marked; the first
// hit is made current but not opened.
void HelpWindow::SearchText(const QString& text) {
  tree_->clear();
  highlight_ = text.trimmed();
  for (const SearchHit& hit : SearchPages(pages_, text)) addNode(nullptr, {hit.title, hit.page, {}});
  if (tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
}

// Selects every keyword holding the text anywhere, ignoring case; the Current flag moves the
// current item without clearing that selection. An empty text only clears the selection.
void HelpWindow::SearchIndex(const QString& text) {
  tree_->clearSelection();
  QTreeWidgetItem* first = nullptr;
  if (!text.isEmpty())
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
      if ((*it)->text(0).contains(text, Qt::CaseInsensitive)) {
        (*it)->setSelected(true);
        if (!first) first = *it;
      }
  if (first) {
    tree_->setCurrentItem(first, 0, QItemSelectionModel::Current);
    tree_->scrollToItem(first);
  }
}

// Marks of the last search are kept only while the search tab is showing.
void HelpWindow::activate(QTreeWidgetItem* item) {
  if (!item) return;
  const QString page = item->data(0, PageRole).toString();
  if (page.isEmpty()) {
    item->setExpanded(!item->isExpanded());
    return;
  }
  if (tabs_->currentIndex() != TabSearch) highlight_.clear();
  openPage(page);
}

// A page may carry an anchor: "Plant.htm#roots" opens Plant.htm and scrolls to "roots". Returns
// false when the file is missing, so callers can fall back to another page.
bool HelpWindow::openPage(const QString& page) {
  const qsizetype hash = page.indexOf('#');
  const QString name = hash < 0 ? page : page.left(hash);
  const QString file = pages_ + "/" + name;
  if (!QFileInfo(file).isFile()) return false;
  QUrl url = QUrl::fromLocalFile(file);
  if (hash >= 0) url.setFragment(page.mid(hash + 1));
  if (browser_->source() == url)
    markHits();  // the same page: only the marks change
  else
    browser_->setSource(url, QTextDocument::HtmlResource);
  return true;
}

QString HelpWindow::currentFile() const {
  const QUrl url = browser_->source();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

// The file is opened without the anchor, at the top of the page.
bool HelpWindow::openInBrowser() {
  const QString file = currentFile();
  if (file.isEmpty()) return false;
  return openUrl(QUrl::fromLocalFile(file));
}

// Checks in order: web and mail links, anchors in this page, then paths resolved against the
// current page. Example: "Retention.htm" on ".../help/Plant.htm" resolves to
// ".../help/Retention.htm". Links to missing or non-local files do nothing.
void HelpWindow::linkClicked(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (scheme == "http" || scheme == "https" || scheme == "mailto") {
    openUrl(url);  // the web browser; never a command line
    return;
  }
  if (url.isRelative() && url.path().isEmpty() && url.hasFragment()) {
    browser_->scrollToAnchor(url.fragment());
    return;
  }
  const QUrl target = browser_->source().resolved(url);
  if (!target.isLocalFile() || !QFileInfo(target.toLocalFile()).isFile()) return;
  if (!target.toLocalFile().endsWith(".htm") && !target.toLocalFile().endsWith(".html")) {
    openUrl(target);  // a picture or a data file: the program the desktop chooses
    return;
  }
  // A followed link opens a page unrelated to the search, so its marks are dropped.
  highlight_.clear();
  browser_->setSource(target, QTextDocument::HtmlResource);
}

// Marks every occurrence of highlight_ with a yellow background, ignoring case as SearchPages
// does, and moves the cursor to the first one. An empty highlight_ sets an empty list, which
// clears the old marks.
void HelpWindow::markHits() {
  QList<QTextEdit::ExtraSelection> marks;
  if (!highlight_.isEmpty()) {
    QTextDocument* doc = browser_->document();
    QTextCharFormat mark;
    mark.setBackground(QColor(255, 230, 80));
    for (QTextCursor c = doc->find(highlight_); !c.isNull(); c = doc->find(highlight_, c))
      marks.append({c, mark});
    if (!marks.isEmpty()) {
      QTextCursor first = marks.first().cursor;
      browser_->setTextCursor(first);
      browser_->ensureCursorVisible();
    }
  }
  browser_->setExtraSelections(marks);
}

// Searches from the cursor; when nothing follows, the cursor jumps to the start (or the end, going
// back) and the search runs once more. If that fails too, the cursor is left there.
void HelpWindow::findInPage(bool backward) {
  const QString text = find_->text();
  if (text.isEmpty()) return;
  const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward
                                                  : QTextDocument::FindFlags();
  if (browser_->find(text, flags)) return;
  // Wrap around once.
  QTextCursor c = browser_->textCursor();
  c.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
  browser_->setTextCursor(c);
  browser_->find(text, flags);
}

// Returns whether the window was already showing, so callers know when the tree must be loaded. Qt
// applies a new modality only when a window is shown, hence the hide first.
bool HelpWindow::present() {
  const bool wasShown = isVisible();
  // Over a modal dialog (the wizard) the help must be modal too, or the dialog would block
  // it; it then stays in front until it is closed.
  // (F1 in the help itself keeps it as it is.)
  const QWidget* modal = QApplication::activeModalWidget();
  const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
  if (modal != this && windowModality() != wanted) {
    if (isVisible()) hide();
    setWindowModality(wanted);
  }
  show();
  raise();
  activateWindow();
  return wasShown;
}

// The introduction opens only when no page has been shown yet.
void HelpWindow::ShowHelpContents() {
  present();
  selectTab(TabContents);  // the tab rule: the contents read again
  if (browser_->source().isEmpty()) openPage(PageFile("introduction"));
}

// Context 0 opens the introduction; a number the folder lacks falls back to it too, through
// ContextPage or a missing file.
void HelpWindow::ShowContext(int context) {
  const QString page = context > 0 ? ContextPage(pages_, context) : PageFile("introduction");
  // A newly shown window loads its tab's tree; one already open keeps its tree.
  if (!present()) selectTab(tabs_->currentIndex());
  highlight_.clear();
  if (!openPage(page)) openPage(PageFile("introduction"));
  // Show where the page stands in the contents.
  if (tabs_->currentIndex() != TabContents) return;
  // Looks for the first item whose page equals the page string exactly.
  for (QTreeWidgetItemIterator it(tree_); *it; ++it)
    if ((*it)->data(0, PageRole).toString() == page) {
      tree_->setCurrentItem(*it);
      tree_->scrollToItem(*it);
      break;
    }
}

}  // namespace tavro::help
