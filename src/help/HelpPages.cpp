// Builds the help pages of the program from their Markdown source (the same files the
// project publishes): each "name.md" becomes "name.htm" with the first heading as its
// <title>, and links to other ".md" pages point to their ".htm".
//
//   tavro_helppages OUTPUT_FOLDER PAGE.md...
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <cstdio>

namespace {

QString Title(const QString& markdown) {
  for (const QString& line : markdown.split('\n'))
    if (line.startsWith("# ")) {
      QString t = line.mid(2).trimmed();
      t.remove('`');
      t.remove("**");
      return t;
    }
  return {};
}

QString Escape(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 2) {
    fprintf(stderr, "usage: tavro_helppages OUTPUT_FOLDER PAGE.md...\n");
    return 2;
  }
  const QString out = args[0];
  if (!QDir().mkpath(out)) {
    fprintf(stderr, "tavro_helppages: cannot create %s\n", qPrintable(out));
    return 1;
  }
  QSet<QString> pages;
  for (const QString& md : args.mid(1)) pages.insert(QFileInfo(md).completeBaseName());

  // Links to a page of this set: "x.md" or "x.md#a" -> "x.htm"; others stay as written.
  static const QRegularExpression link(R"(href="([^":#]+)\.md(#[^"]*)?")");
  for (const QString& md : args.mid(1)) {
    QFile in(md);
    if (!in.open(QIODevice::ReadOnly)) {
      fprintf(stderr, "tavro_helppages: cannot read %s\n", qPrintable(md));
      return 1;
    }
    const QString markdown = QString::fromUtf8(in.readAll());
    QTextDocument doc;
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    const QString title = Title(markdown);
    doc.setMetaInformation(QTextDocument::DocumentTitle, title);
    QString html = doc.toHtml();
    QString rewritten;
    qsizetype from = 0;
    for (auto it = link.globalMatch(html); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const QString target = m.captured(1);
      rewritten += html.mid(from, m.capturedStart() - from);
      if (pages.contains(QFileInfo(target).fileName()))
        rewritten += "href=\"" + QFileInfo(target).fileName() + ".htm" + m.captured(2) + "\"";
      else
        rewritten += m.captured(0);
      from = m.capturedEnd();
    }
    rewritten += html.mid(from);
    html = rewritten;
    // A readable page in any browser: the fonts of the reader, not of this machine.
    static const QRegularExpression bodyStyle(R"(<body style="[^"]*">)");
    html.replace(bodyStyle, "<body>");
    // Headings keep the usual space above them instead of the exporter's zero margins.
    static const QRegularExpression heading(R"(<h([1-6]) style="[^"]*">)");
    html.replace(heading, "<h\\1>");
    html.replace("</style>",
                 "body { font-family: sans-serif; max-width: 60em; }\n"
                 "table { border-collapse: collapse; }\n"
                 "td, th { border: 1px solid #999; padding: 2px 6px; }\n"
                 "pre { background: #f4f4f4; }\n</style>");
    if (!html.contains("<title>")) html.replace("<head>", "<head><title>" + Escape(title) + "</title>");

    const QString target = out + "/" + QFileInfo(md).completeBaseName() + ".htm";
    QFile f(target + ".tmp");
    if (!f.open(QIODevice::WriteOnly) || f.write(html.toUtf8()) < 0 || !f.flush()) {
      fprintf(stderr, "tavro_helppages: cannot write %s\n", qPrintable(target));
      return 1;
    }
    f.close();
    QFile::remove(target);
    if (!QFile::rename(target + ".tmp", target)) {
      fprintf(stderr, "tavro_helppages: cannot write %s\n", qPrintable(target));
      return 1;
    }
  }
  // A page whose source is gone must not stay in the help (nor be found by its search).
  for (const QString& old : QDir(out).entryList({"*.htm"}, QDir::Files))
    if (!pages.contains(QFileInfo(old).completeBaseName())) QFile::remove(out + "/" + old);
  return 0;
}
