// The help folder: the pages ("*.htm", UTF-8), the contents tree ("Contents.txt"), the
// keyword index ("Index.txt") and the page of each help context ("HelpContextID.txt").
// Everything here only reads; nothing is ever written into the folder.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tavro::help {

// One node of the contents: a chapter (no page) or a page ("name.htm").
struct ContentsNode {
  QString title;
  QString page;  // empty for a chapter without a page
  QList<ContentsNode> children;
};

struct Keyword {
  QString keyword;
  QString page;  // "name.htm"
};

struct SearchHit {
  QString page;   // "name.htm"
  QString title;  // the page's <title>, or its file name when it has none
};

// The page file for a page name as the help files write it: blanks removed, ".htm" added.
QString PageFile(const QString& name);

// A text file read as UTF-8 (a leading byte-order mark dropped); nullopt when unreadable.
std::optional<QString> ReadUtf8(const QString& file);

// "Contents.txt": one node per line, nesting by indentation (a tab counts as the next
// level, as do deeper blanks); "title=page" opens the page, a line without "=" is a chapter.
std::optional<QList<ContentsNode>> ReadContents(const QString& folder);

// "Index.txt": "keyword=page" per line, lines without "=" ignored; sorted by keyword,
// ignoring letter case.
std::optional<QList<Keyword>> ReadIndex(const QString& folder);

// The page of help context `context` from "HelpContextID.txt" (section "ID"),
// "introduction.htm" when the file or the number is missing.
QString ContextPage(const QString& folder, int context);
// Every context number with its page, as the file lists them.
QList<QPair<int, QString>> ContextPages(const QString& folder);

// The text between <title> and </title>, entities decoded; empty when there is none.
QString PageTitle(const QString& html);
// What a reader sees of a page: the body text without markup, entities decoded.
QString PageText(const QString& html);

// Pages whose text (not their markup) holds `text`, ignoring letter case; in file-name
// order. An empty or blank text finds nothing.
QList<SearchHit> SearchPages(const QString& folder, const QString& text);

}  // namespace tavro::help
