// The marked-up text renderer, drawn into images. Screen height 600 px gives the
// screen factor m = 1.1: text without size tags is drawn at 10 pt (base 9, at least 10),
// sub- and superscripts at 7 pt; runs of the base size sit 2 px up (the fixed raise).
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <vector>

#include "components/HyperText.h"

using tavro::THyperText;

namespace {

constexpr int X0 = 10, Y0 = 40;

THyperText Renderer() {
  THyperText h;
  h.ScreenHeight = 600;
  h.FontNameA = "DejaVu Sans";
  h.FontNameR = "DejaVu Serif";
  h.FontNameS = "DejaVu Sans";
  h.FontNameV = "DejaVu Sans Mono";
  return h;
}

QImage Blank(QColor bg = Qt::white, int w = 420, int h = 220) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(bg);
  return img;
}

// Unsmoothed, so that every ink pixel has the exact pen colour.
QFont StartFont(int pt = 10) {
  QFont f("DejaVu Sans", pt);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

QFont Font(int pt, bool italic = false, bool bold = false, const QString& family = "DejaVu Sans") {
  QFont f = StartFont(pt);
  f.setFamily(family);
  f.setItalic(italic);
  f.setBold(bold);
  return f;
}

struct Drawn {
  QImage img;
  QPoint end;
};

Drawn Draw(THyperText& h, const QString& text, int angle = 0, QColor bg = Qt::white, int x = X0,
           int y = Y0) {
  Drawn d{Blank(bg), {}};
  QPainter p(&d.img);
  p.setFont(StartFont());
  p.setPen(Qt::black);
  d.end = h.Write(p, text, x, y, angle);
  return d;
}

// Bounding box of the pixels that differ from `bg` within columns [x1, x2).
QRect Ink(const QImage& img, int x1 = 0, int x2 = 1 << 20, QColor bg = Qt::white) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = std::max(x1, 0); x < std::min(x2, img.width()); ++x)
      if (img.pixelColor(x, y) != bg) box |= QRect(x, y, 1, 1);
  return box;
}

// Bounding box of the pixels of colour `c`.
QRect Where(const QImage& img, QColor c) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) == c) box |= QRect(x, y, 1, 1);
  return box;
}

int Advance(const QFont& f, const QString& s, const QImage& on) {
  return int(std::lround(QFontMetricsF(f, &on).horizontalAdvance(s)));
}

}  // namespace

class HyperTextTest : public QObject {
  Q_OBJECT

 private slots:
  // Escapes, stray brackets and plain text are drawn as written, in one run.
  void literalText_data() {
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << "Soil water" << "Soil water";
    QTest::newRow("escape") << "exp@[-x]" << "exp[-x] ";  // ends in "]": a blank follows
    QTest::newRow("escaped size") << "@[4]cm" << "[4]cm";
    QTest::newRow("lone closing") << "a]b" << "a]b";
    QTest::newRow("long bracket") << "a[bc]d" << "a[bc]d";
    QTest::newRow("open at end") << "q[" << "q[";
    QTest::newRow("at sign") << "x@y" << "x@y";
  }
  void literalText() {
    QFETCH(QString, markup);
    QFETCH(QString, literal);
    THyperText h = Renderer();
    const Drawn d = Draw(h, markup);

    QImage ref = Blank();
    const QFont f = StartFont();
    {
      QPainter p(&ref);
      p.setFont(f);
      p.drawText(X0, Y0 - 3 + QFontMetrics(f, &ref).ascent(), literal);
    }
    QCOMPARE(d.img, ref);
    QCOMPARE(d.end, QPoint(X0 + Advance(f, literal, ref), Y0 + QFontMetrics(f, &ref).height()));
    QCOMPARE(QPoint(h.X_End, h.Y_End), d.end);
  }

  // The advance of each tag family: the end position is the sum of the runs' widths in
  // the fonts the tags select, and the height that of the tallest run.
  void advance() {
    struct Seg {
      const char* text;
      int pt;
      bool italic = false, bold = false;
      const char* family = "DejaVu Sans";
    };
    struct Row {
      const char* markup;
      std::vector<Seg> segs;
      int lang = 0;
      const char* fontG = "";
    };
    const char* serif = "DejaVu Serif";
    const std::vector<Row> rows = {
        {"[i]n[/i]m", {{"n", 10, true}, {"m", 10}}},
        {"[b]B[/b]b", {{"B", 10, false, true}, {"b", 10}}},
        {"[i][b]ib[ ]p", {{"ib", 10, true, true}, {"p", 10}}},
        {"ab[i]", {{"ab", 10}, {" ", 10, true}}},
        {"[r]x[a]y", {{"x", 10, false, false, serif}, {"y", 10}}},
        {"[v]mono", {{"mono", 10, false, false, "DejaVu Sans Mono"}}},
        {"[g]ja", {{"ja", 10}}, 1, serif},
        {"[g]ja", {{"ja", 10, false, false, serif}}, 128, serif},
        {"\u03b8", {{"\u03b8", 10, false, false, serif}}, 1, serif},
        {"\u03b8", {{"\u03b8", 10}}, 1, ""},  // no Japanese font: the family is kept
        {"[_]1[-]2", {{"1", 7}, {"2", 10}}},
        {"[^]2[^]3", {{"2", 7}, {"3", 7}}},
        {"[0]s", {{"s", 7}}},
        {"[3]a[9]b", {{"a", 11}, {"b", 26}}},
        {"ab[4]cd", {{"ab", 12}, {"cd", 12}}},
        {"ab[x]cd[9]", {{"ab", 26}}},  // a size tag after the stop still sets the base
        {"[R]r[#]s[/#][K]k[~]u[.]v", {{"r", 10}, {"s", 10}, {"k", 10}, {"u", 10}, {"v", 10}}},
    };
    for (const Row& r : rows) {
      THyperText h = Renderer();
      h.Lang = r.lang;
      h.FontNameG = r.fontG;
      const QString markup = QString::fromUtf8(r.markup);
      const Drawn d = Draw(h, markup);
      int x = X0, tallest = 0;
      for (const Seg& s : r.segs) {
        const QFont f = Font(s.pt, s.italic, s.bold, s.family);
        x += Advance(f, QString::fromUtf8(s.text), d.img);
        tallest = std::max(tallest, QFontMetrics(f, &d.img).height());
      }
      QVERIFY2(d.end == QPoint(x, Y0 + tallest), r.markup);
      QVERIFY2(h.Measure(StartFont(), markup, X0, Y0, 0, &d.img) == d.end, r.markup);
    }
  }

  void subscriptLowersTheOne() {
    THyperText h = Renderer();
    const Drawn sub = Draw(h, "[i]n[/i][_]1[-] =");
    const Drawn plain = Draw(h, "[i]n[/i]1[-] =");
    const int n1 = X0 + Advance(Font(10, true), "n", sub.img);
    const QRect n = Ink(sub.img, 0, n1);
    const QRect one = Ink(sub.img, n1, n1 + Advance(Font(7), "1", sub.img));
    const QRect bigOne = Ink(plain.img, n1, n1 + Advance(Font(10), "1", plain.img));
    QVERIFY(one.top() >= bigOne.top() + 3);
    QVERIFY(one.height() < bigOne.height());
    QVERIFY(one.bottom() > n.bottom());  // below the line of the n
    // " =" is back on the normal line.
    const QRect eq = Ink(sub.img, one.right() + 1);
    const QRect bigEq = Ink(plain.img, bigOne.right() + 1);
    QCOMPARE(eq.top(), bigEq.top());
    QCOMPARE(eq.height(), bigEq.height());
    QCOMPARE(sub.end.x(), n1 + Advance(Font(7), "1", sub.img) + Advance(Font(10), " =", sub.img));
  }

  void sizeTagAnywhereSetsTheBase() {
    THyperText h = Renderer();
    // Runs before the tag are already at 11·m = 12 pt.
    const Drawn late = Draw(h, "ab[4]cd");
    const Drawn early = Draw(h, "[4]ab");
    const int ab = X0 + Advance(Font(12), "ab", late.img);
    const int rows = late.img.height();
    QCOMPARE(late.img.copy(0, 0, ab, rows), early.img.copy(0, 0, ab, rows));
    // The largest tag is the base: an 8 pt run sits (12 - 8) px lower under it.
    const QRect alone = Ink(Draw(h, "[1]a").img);
    const Drawn both = Draw(h, "[1]a[4]b");
    const QRect a = Ink(both.img, 0, X0 + Advance(Font(8), "a", both.img));
    QCOMPARE(a.top(), alone.top() + 4);
    QCOMPARE(a.height(), alone.height());
  }

  // Sub- and superscript steps and manual shifts, as the vertical move of the glyph
  // against the same glyph drawn without them.
  void verticalShifts_data() {
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<double>("mag");
    QTest::addColumn<int>("symbolShift");
    QTest::addColumn<int>("dy");
    QTest::newRow("second subscript") << "[_][_]1" << "[_]1" << 1.0 << 0 << 1;
    QTest::newRow("third subscript") << "[_][_][_]1" << "[_]1" << 1.0 << 0 << 2;
    QTest::newRow("second superscript") << "[^][^]2" << "[^]2" << 1.0 << 0 << -1;
    QTest::newRow("superscript in subscript") << "[_][^]1" << "[_]1" << 1.0 << 0 << -1;
    QTest::newRow("raise") << "[~]a" << "a" << 1.0 << 0 << -2;
    QTest::newRow("lower twice") << "[.][.]a" << "a" << 1.0 << 0 << 4;
    QTest::newRow("raise magnified") << "[~]a" << "a" << 1.5 << 0 << -3;
    QTest::newRow("back to the line") << "[_][.][-]a" << "a" << 1.0 << 0 << 0;
    QTest::newRow("symbol font") << "[s]a" << "[s]a" << 1.0 << 3 << 4;  // ceil(3·1.1)
    QTest::newRow("no shift in other fonts") << "[r]a[a]b" << "[r]a[a]b" << 1.0 << 3 << 0;
  }
  void verticalShifts() {
    QFETCH(QString, markup);
    QFETCH(QString, reference);
    QFETCH(double, mag);
    QFETCH(int, symbolShift);
    QFETCH(int, dy);
    THyperText h = Renderer();
    h.FontNameS = "DejaVu Sans Mono";
    h.MagScreen = mag;
    const QRect ref = Ink(Draw(h, reference).img);
    h.SymbolVShift = symbolShift;
    const QRect moved = Ink(Draw(h, markup).img);
    QCOMPARE(moved.size(), ref.size());
    QCOMPARE(moved.topLeft(), ref.topLeft() + QPoint(0, dy));
  }

  // Colour tags, the black-or-white tag and Monochrome: every ink pixel of the last run
  // has the expected colour.
  void colours_data() {
    QTest::addColumn<QString>("markup");
    QTest::addColumn<bool>("mono");
    QTest::addColumn<QColor>("bg");
    QTest::addColumn<QColor>("ink");
    const QColor white(Qt::white), silver(0xC0, 0xC0, 0xC0);
    const struct {
      char code;
      QRgb rgb;
    } table[] = {{'A', 0x00FFFF}, {'B', 0x0000FF}, {'D', 0x808080}, {'F', 0xFF00FF},
                 {'G', 0x008000}, {'L', 0x00FF00}, {'M', 0x800000}, {'N', 0x000080},
                 {'O', 0x808000}, {'P', 0x800080}, {'R', 0xFF0000}, {'S', 0xC0C0C0},
                 {'T', 0x008080}, {'Y', 0xFFFF00}};
    for (const auto& t : table)
      QTest::newRow(qPrintable(QString(t.code))) << QString("[%1]W").arg(t.code) << false << white
                                                 << QColor(t.rgb);
    QTest::newRow("K on white") << "[R][K]W" << false << white << QColor(Qt::black);
    QTest::newRow("K on colour") << "[K]W" << false << silver << QColor(Qt::white);
    QTest::newRow("monochrome red") << "[R]W" << true << white << QColor(Qt::black);
    QTest::newRow("monochrome after K") << "[K][R]W" << true << silver << QColor(Qt::white);
  }
  void colours() {
    QFETCH(QString, markup);
    QFETCH(bool, mono);
    QFETCH(QColor, bg);
    QFETCH(QColor, ink);
    THyperText h = Renderer();
    h.Monochrome = mono;
    h.BGcolor = bg;
    const Drawn d = Draw(h, "[9][b]" + markup, 0, bg);
    const QRect box = Ink(d.img, 0, 1 << 20, bg);
    QVERIFY(!box.isEmpty());
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor c = d.img.pixelColor(x, y);
        if (c != bg) QCOMPARE(c, ink);
      }
  }

  void shadow() {
    THyperText h = Renderer();
    const Drawn d = Draw(h, "[9][#]H[/#]H");  // 26 pt: shadow offset 26 div 6 = 4 px
    const Drawn flat = Draw(h, "[9]H[/#]H");
    QCOMPARE(d.end, flat.end);
    const int h1 = X0 + Advance(Font(26), "H", d.img);
    const QRect first = Ink(flat.img, 0, h1);
    // The grey copy lies under the black one, 4 px to the right and down.
    QCOMPARE(Where(d.img, QColor(0x99, 0x99, 0x99)), first.translated(4, 4));
    QCOMPARE(Where(d.img.copy(0, 0, h1, d.img.height()), Qt::black), first);
    // The second H has none.
    QCOMPARE(Ink(d.img, h1), Ink(flat.img, h1));
  }

  void stopAndAllowWrite() {
    THyperText h = Renderer();
    const Drawn stopped = Draw(h, "ab[x]cd");
    QCOMPARE(stopped.end.x(), X0 + Advance(Font(10), "ab", stopped.img));
    QVERIFY(Ink(stopped.img).right() < stopped.end.x());

    h.AllowWrite = false;
    const Drawn hidden = Draw(h, "[R]ab[_]c");
    QVERIFY(Ink(hidden.img).isEmpty());
    h.AllowWrite = true;
    QCOMPARE(hidden.end, Draw(h, "[R]ab[_]c").end);
  }

  void rotation() {
    THyperText h = Renderer();
    const int y = 200;
    const Drawn d = Draw(h, "Height", 90, Qt::white, X0, y);
    const QFont f = StartFont();
    const int w = Advance(f, "Height", d.img);
    QCOMPARE(d.end, QPoint(X0, y - w));  // the pen ends above the start
    const QRect box = Ink(d.img);
    // Reading upwards, the raise of 3 px moves the run left, and the glyphs' tops face left.
    QVERIFY(box.left() >= X0 - 3);
    QVERIFY(box.right() < X0 - 3 + QFontMetrics(f, &d.img).height());
    QVERIFY(box.bottom() <= y);
    QVERIFY(box.top() >= y - w - 1);
  }

  // m = sqrt(height / 600) + 0.1 scales the base size; MagScreen scales the drawn size.
  void screenFactor_data() {
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<double>("mag");
    QTest::addColumn<int>("defaultSize");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<int>("pt");
    QTest::newRow("600 px") << 600 << 1.0 << 9 << "abc" << 10;
    QTest::newRow("1350 px") << 1350 << 1.0 << 9 << "abc" << 14;  // trunc(9·1.6)
    QTest::newRow("2400 px") << 2400 << 1.0 << 9 << "abc" << 18;  // trunc(9·2.1)
    QTest::newRow("2400 px, size 3") << 2400 << 1.0 << 9 << "[3]abc" << 21;
    QTest::newRow("default size 12") << 600 << 1.0 << 12 << "abc" << 13;  // trunc(12·1.1)
    QTest::newRow("magnified") << 600 << 2.0 << 9 << "[3]abc" << 22;  // 2·trunc(10·1.1)
  }
  void screenFactor() {
    QFETCH(int, screenHeight);
    QFETCH(double, mag);
    QFETCH(int, defaultSize);
    QFETCH(QString, markup);
    QFETCH(int, pt);
    THyperText h = Renderer();
    h.ScreenHeight = screenHeight;
    h.MagScreen = mag;
    h.DefaultFontSize = defaultSize;
    QCOMPARE(h.ScreenFactor(), std::sqrt(screenHeight / 600.0) + 0.1);
    const Drawn d = Draw(h, markup);
    QCOMPARE(d.end.x(), X0 + Advance(Font(pt), "abc", d.img));
  }

  void missingFamilyIsMatched() {
    THyperText h = Renderer();
    h.FontNameR = "No Such Family Tavro";
    QFont asked = StartFont();
    asked.setFamily(h.FontNameR);
    QVERIFY(!QFontInfo(asked).family().isEmpty());
    const Drawn d = Draw(h, "[r]abc");
    QVERIFY(!Ink(d.img).isEmpty());
    QVERIFY(d.end.x() > X0);
  }

  void painterIsLeftAsItWas() {
    THyperText h = Renderer();
    QImage img = Blank();
    QPainter p(&img);
    p.setFont(StartFont());
    p.setPen(QColor(Qt::darkGreen));
    h.Write(p, "[R][b][i][9][s]x[_]1", X0, Y0, 30);
    QCOMPARE(p.font(), StartFont());
    QCOMPARE(p.pen().color(), QColor(Qt::darkGreen));
    QVERIFY(p.transform().isIdentity());
  }
};

QTEST_MAIN(HyperTextTest)
#include "HyperTextTest.moc"
