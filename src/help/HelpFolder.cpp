/*
 * Reads the help folder's text files and pages into the lists the help window shows. Every reader
 * goes through ReadUtf8 and Lines, so a byte-order mark or CRLF line ends make no difference, and
 * every page name becomes a file name through PageFile. ReadContents rebuilds the contents tree
 * from indentation, ReadIndex and ContextPages parse "name=page" lines, and SearchPages reads each
 * page afresh on every search, matching only what PageText leaves of it, so markup and the head
 * never match.
 */
#include "help/HelpFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <algorithm>

namespace tavro::help {

namespace {

// Splits on LF only and then drops a trailing CR, so files saved with Windows line ends give the
// same lines.
QStringList Lines(const QString& text) {
  QStringList lines = text.split('\n');
  for (QString& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  return lines;
}

// Indentation depth of a contents line: tabs count one level each, blanks are compared
// with the lines above.
int Indent(const QString& line) {
  // Only relative depth matters: a tab adds 8 and a blank adds 1, so "\t  Soil" gives 10 and nests
  // under the nearest preceding line whose depth is below 10.
  int n = 0;
  for (QChar c : line) {
    if (c == '\t')
      n += 8;
    else if (c == ' ')
      ++n;
    else
      break;
  }
  return n;
}

QString DecodeEntities(const QString& text) {
  return QTextDocumentFragment::fromHtml(text).toPlainText();
}

}  // namespace

// Example: "Water flow" gives "Waterflow.htm"; only blanks are removed, every other character
// stays.
QString PageFile(const QString& name) {
  QString page = name;
  page.remove(' ');
  return page + ".htm";
}

std::optional<QString> ReadUtf8(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QString text = QString::fromUtf8(f.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

std::optional<QList<ContentsNode>> ReadContents(const QString& folder) {
  const auto text = ReadUtf8(folder + "/Contents.txt");
  if (!text) return std::nullopt;
  QList<ContentsNode> roots;
  // The open path of nodes: their indentation and where they sit.
  struct Open {
    int indent;
    QList<ContentsNode>* list;
    qsizetype index;
  };
  // Each entry keeps the list and index of an open node rather than a pointer to the node; only
  // ancestors stay in the path and appending happens only below them, so the lists they point to
  // are not changed while they are held.
  QList<Open> path;
  for (const QString& line : Lines(*text)) {
    if (line.trimmed().isEmpty()) continue;
    const int indent = Indent(line);
    while (!path.isEmpty() && path.last().indent >= indent) path.removeLast();
    QList<ContentsNode>* list =
        path.isEmpty() ? &roots : &(*path.last().list)[path.last().index].children;
    ContentsNode node;
    const QString t = line.trimmed();
    const qsizetype eq = t.indexOf('=');
    if (eq < 0) {
      node.title = t;
    } else {
      node.title = t.left(eq).trimmed();
      node.page = PageFile(t.mid(eq + 1).trimmed());
    }
    list->append(node);
    // The new node stays open, so the next deeper line becomes its child.
    path.append({indent, list, list->size() - 1});
  }
  return roots;
}

std::optional<QList<Keyword>> ReadIndex(const QString& folder) {
  const auto text = ReadUtf8(folder + "/Index.txt");
  if (!text) return std::nullopt;
  QList<Keyword> words;
  for (const QString& line : Lines(*text)) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    const QString keyword = line.left(eq).trimmed();
    const QString page = line.mid(eq + 1).trimmed();
    if (keyword.isEmpty() || page.isEmpty()) continue;
    words.append({keyword, PageFile(page)});
  }
  // Case-insensitive order with a case-sensitive tie-break, so "PH" and "pH" always come out in
  // the same order; the stable sort keeps exact duplicates in file order.
  std::stable_sort(words.begin(), words.end(), [](const Keyword& a, const Keyword& b) {
    const int c = QString::compare(a.keyword, b.keyword, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.keyword < b.keyword;
  });
  return words;
}

QList<QPair<int, QString>> ContextPages(const QString& folder) {
  QList<QPair<int, QString>> pages;
  const auto text = ReadUtf8(folder + "/HelpContextID.txt");
  if (!text) return pages;
  QString section;
  for (const QString& line : Lines(*text)) {
    const QString t = line.trimmed();
    // A "[name]" line switches the section; lines before any header have an empty section and are
    // skipped like those of other sections.
    if (t.startsWith('[') && t.endsWith(']')) {
      section = t.mid(1, t.size() - 2).trimmed();
      continue;
    }
    const qsizetype eq = t.indexOf('=');
    if (section.compare("ID", Qt::CaseInsensitive) != 0 || eq < 0) continue;
    bool ok = false;
    // A number that does not parse sets ok to false and the line is dropped.
    const int number = t.left(eq).trimmed().toInt(&ok);
    const QString page = t.mid(eq + 1).trimmed();
    if (ok && !page.isEmpty()) pages.append({number, PageFile(page)});
  }
  return pages;
}

QString ContextPage(const QString& folder, int context) {
  // The first line with the number wins when a number is listed twice.
  for (const auto& [number, page] : ContextPages(folder))
    if (number == context) return page;
  return PageFile("introduction");
}

QString PageTitle(const QString& html) {
  // Non-greedy, so only the first title is taken; simplified() turns a title spread over several
  // lines into one line.
  static const QRegularExpression title("<title[^>]*>(.*?)</title>",
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = title.match(html);
  return m.hasMatch() ? DecodeEntities(m.captured(1)).simplified() : QString();
}

QString PageText(const QString& html) {
  // The head (title, style) is not part of what a reader sees in the page.
  static const QRegularExpression head("<head[^>]*>.*?</head>",
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
  QString body = html;
  body.remove(head);
  return DecodeEntities(body);
}

QList<SearchHit> SearchPages(const QString& folder, const QString& text) {
  QList<SearchHit> hits;
  const QString wanted = text.trimmed();
  if (wanted.isEmpty()) return hits;
  // Sorted by name, which gives the hits their file-name order; only files are listed, so
  // subfolders such as a language folder are not searched.
  const QStringList files = QDir(folder).entryList({"*.htm"}, QDir::Files, QDir::Name);
  for (const QString& file : files) {
    const auto html = ReadUtf8(folder + "/" + file);
    // An unreadable page is skipped instead of ending the search.
    if (!html || !PageText(*html).contains(wanted, Qt::CaseInsensitive)) continue;
    const QString title = PageTitle(*html);
    hits.append({file, title.isEmpty() ? file : title});
  }
  return hits;
}

}  // namespace tavro::help
