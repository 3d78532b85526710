/*
 * Draws a TKurvex figure description as a picture and saves it as PNG, SVG or PDF. The constructor
 * calls Load once, which turns each series into points: columns read from a data file, or a
 * formula sampled along its free axis. Problems found there are collected in problems_ instead of
 * stopping the load. Paint then draws a page measured in millimetres, scaled by pixels per
 * millimetre, in this order: a white page, the series clipped to the frame, the frame with its
 * ticks and numerals, the titles and the legend blocks. ExportFigure sizes the output device from
 * PageMm and calls Paint once.
 */
#include "figures/FigurePainter.h"

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "components/HyperText.h"
#include "figures/Formula.h"
#include "util/FileIO.h"
#include "util/NumberFormat.h"
#include "util/TextData.h"

namespace tavro {

namespace {

// Marks a gap: put stores (NaN, NaN) for a point that is not finite, and the line loop in Paint
// breaks its polyline at such a point.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr size_t MaxPoints = 200000;  // per series; a longer file is cut with a note
// A formula series is evaluated at FormulaPoints + 1 evenly spaced values, from both range ends
// inclusive, so 401 points.
constexpr int FormulaPoints = 400;
// Room below the frame added to the page height, for the bottom numerals and the bottom axis
// title.
constexpr double BottomMm = 18;

// Shifts beyond a metre are a damaged file; they would only throw texts off any page.
double Shift(double mm) { return std::isfinite(mm) ? std::clamp(mm, -1000.0, 1000.0) : 0; }

// The int holds red in its lowest byte, green in the next and blue in the third; a higher byte is
// ignored. For example, 0x0000FF gives (255, 0, 0).
QColor Colour(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Maps an axis value to its fraction of the frame, linearly or by decades; ok is false when the
// figure's range cannot be drawn and a substitute range is in use.
struct AxisMap {
  double lo = 0, hi = 1;
  bool log = false;
  bool ok = true;
  // 0 at Min, 1 at Max; NaN outside the axis' domain.
  double operator()(double v) const {
    if (log) {
      if (!(v > 0)) return NaN;
      // Example: lo 1, hi 1000, v 10 gives (1 - 0) / (3 - 0) = 1/3.
      return (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
    }
    return (v - lo) / (hi - lo);
  }
  // Inverse of operator(): from a fraction back to a value. With lo 1, hi 1000 and f 0.5 it gives
  // 10^1.5, about 31.6.
  double at(double f) const {
    return log ? std::pow(10.0, std::log10(lo) + f * (std::log10(hi) - std::log10(lo)))
               : lo + f * (hi - lo);
  }
};

// Axes are numbered as Paint draws them: 1 bottom, 2 top, 3 left, 4 right.
AxisMap Map(const TKurvex& k, int a) {
  AxisMap m;
  m.lo = k.Min[a];
  m.hi = k.Max[a];
  m.log = k.Logarithm[a] != 0;
  const bool finite = std::isfinite(m.hi - m.lo) && m.lo != m.hi;
  // A range that is empty or not finite, or that is not positive on a log axis, is replaced so
  // drawing can go on. A log axis keeps a positive lo (else 1) and gets hi = 10 * lo. A linear
  // axis becomes 0 to 1; for example, Min = Max = 5 gives 0..1.
  if (!finite || (m.log && !(m.lo > 0 && m.hi > 0))) {
    m.ok = false;
    m.lo = m.log && m.lo > 0 && std::isfinite(m.lo) ? m.lo : (m.log ? 1 : 0);
    m.hi = m.log ? m.lo * 10 : m.lo + 1;
  }
  return m;
}

// Greek letters of the symbol font, by the ASCII letter that selects them.
const char16_t kGreekLower[] = u"αβχδεφγηιϕκλμνοπθρστυϖωξψζ";
// Both tables are indexed by the letter's offset from 'a' or 'A', so each holds 26 letters in that
// order.
const char16_t kGreekUpper[] = u"ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ";

// Splits a legend text at the plotter's line break "\n" (backslash n); a last empty
// line is dropped.
QStringList Lines(const QString& text) {
  // Example: "Depth\\n(cm)\\n" gives "Depth" and "(cm)"; only trailing blank lines are removed,
  // and inner empty lines stay.
  QStringList l = text.split("\\n");
  while (!l.isEmpty() && l.back().trimmed().isEmpty()) l.removeLast();
  return l;
}

// Values closer to zero than a billionth of the span become exactly 0, so a step sum such as
// -1.1e-17 prints as 0. The %.12g round trip turns 0.30000000000000004 into 0.3 before FloatToStr
// formats it.
QString Numeral(double v, double span) {
  if (std::abs(v) < span * 1e-9) v = 0;
  // 12 significant digits hide the float steps of Min + i * (Max - Min) / n.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.12g", v);
  const auto back = ParseDouble(buf);
  return QString::fromStdString(FloatToStr(back ? *back : v));
}

}  // namespace

// Three-character tags such as [s] are copied unchanged; [s] turns on symbol mode, in which ASCII
// letters become Greek, and [a], [r], [v], [g] or [m] turn it off. Four-character tags "[/x]" are
// copied without changing the mode. Example: "[s]q[a]" gives "[s]θ[a]", since 'q' - 'a' = 16 picks
// θ.
QString SymbolToGreek(const QString& text) {
  QString out;
  bool symbol = false;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == '[' && i + 2 < n && text[i + 2] == ']') {
      const QChar code = text[i + 1];
      if (code == 's') symbol = true;
      else if (code == 'a' || code == 'r' || code == 'v' || code == 'g' || code == 'm') symbol = false;
      out += text.mid(i, 3);
      i += 2;
      continue;
    }
    if (c == '[' && i + 3 < n && text[i + 1] == '/' && text[i + 3] == ']') {
      out += text.mid(i, 4);
      i += 3;
      continue;
    }
    if (symbol && c.unicode() >= 'a' && c.unicode() <= 'z')
      out += QChar(kGreekLower[c.unicode() - 'a']);
    else if (symbol && c.unicode() >= 'A' && c.unicode() <= 'Z')
      out += QChar(kGreekUpper[c.unicode() - 'A']);
    else
      out += c;
  }
  return out;
}

// Loading here means points_ and problems_ are filled before PageMm, Paint or an export is used.
FigurePainter::FigurePainter(TKurvex k, int lang) : k_(std::move(k)), lang_(lang) { Load(); }

// Example: LMargin 25, Width 120 and no right-axis title or series give 25 + 120 + 12 = 157 mm. A
// right axis in use adds 30 mm instead of 12. Negative margins count as 0.
QSizeF FigurePainter::PageMm() const {
  // Room on the right for the right axis' numerals and title, when it has them.
  bool right = k_.NumLegend >= 5 && !k_.Legend[5].empty();
  for (int i = 1; i <= std::clamp<int>(k_.NumDataSeries, 0, KvxMaxSeries); ++i)
    right = right || (k_.YL[i] <= 0 && k_.YR[i] > 0);
  return {std::max(0, k_.LMargin) + k_.Width + (right ? 30.0 : 12.0),
          std::max(0, k_.TMargin) + k_.Height + BottomMm};
}

void FigurePainter::Load() {
  // points_[i - 1] holds series i and is kept even when that series fails, so Paint's indexing by
  // series number stays aligned.
  const int n = std::clamp<int>(k_.NumDataSeries, 0, KvxMaxSeries);
  points_.assign(size_t(n), {});
  for (int a = 1; a <= 4; ++a)
    if (!Map(k_, a).ok)
      problems_ << QString("axis %1: range %2 to %3 cannot be drawn")
                       .arg(a)
                       .arg(QString::fromStdString(FloatToStr(k_.Min[a])),
                            QString::fromStdString(FloatToStr(k_.Max[a])));
  for (int i = 1; i <= n; ++i) {
    auto& pts = points_[size_t(i - 1)];
    // The bottom column wins over the top one, and the left over the right; Paint's pos picks the
    // axes by the same rule.
    const int xcol = k_.XB[i] > 0 ? k_.XB[i] : k_.XT[i];
    const int ycol = k_.YL[i] > 0 ? k_.YL[i] : k_.YR[i];
    // Applies multiplier and offset. For example, XMult 100 and XOffset 0 turn 0.25 into 25. A
    // result that is not finite is stored as a gap.
    auto put = [&](double x, double y) {
      x = x * k_.XMult[i] + k_.XOffset[i];
      y = y * k_.YMult[i] + k_.YOffset[i];
      if (std::isfinite(x) && std::isfinite(y)) pts.emplace_back(x, y);
      else pts.emplace_back(NaN, NaN);
    };
    const QString name = QString::fromStdString(k_.DataSeries[i]);
    if (!k_.IsFormula(i)) {
      if (xcol <= 0 || ycol <= 0) {
        problems_ << QString("series %1: no column for x or y").arg(i);
        continue;
      }
      try {
        const auto lines = ReadLines(k_.DataSeries[i]);
        const size_t first = size_t(std::max(k_.ReadStart[i], 1));
        const size_t last = k_.ReadEnd[i] > 0 ? std::min(size_t(k_.ReadEnd[i]), lines.size()) : lines.size();
        // A line needs at least as many fields as the larger column number, or it is skipped.
        const size_t need = size_t(std::max(xcol, ycol));
        for (size_t l = first; l <= last; ++l) {
          const auto fields = SplitDataLine(lines[l - 1]);
          if (fields.size() < need) continue;
          const auto x = ParseDouble(fields[size_t(xcol - 1)]);
          const auto y = ParseDouble(fields[size_t(ycol - 1)]);
          if (!x || !y) continue;  // titles, headers, empty lines
          // The check runs before put, so exactly MaxPoints points are kept and the note is added
          // once.
          if (pts.size() >= MaxPoints) {
            problems_ << QString("%1: only the first %2 points are drawn").arg(name).arg(MaxPoints);
            break;
          }
          put(*x, *y);
        }
      } catch (const FileError& e) {
        // A data file that cannot be read leaves its series empty and adds a note.
        problems_ << QString::fromStdString(e.what());
      }
      continue;
    }
    // Reached only for formula series, where DataSeries holds the formula text.
    if (k_.DataSeries[i].empty()) {
      problems_ << QString("series %1: no data file and no formula").arg(i);
      continue;
    }
    try {
      const Formula f = Formula::Parse(k_.DataSeries[i]);
      std::vector<double> p(KvxParams);
      // Parameters P[i][1..KvxParams] go to p[0..KvxParams-1].
      for (int j = 1; j <= KvxParams; ++j) p[size_t(j - 1)] = k_.P[i][j];
      // The free variable runs along its own axis: x for y = f(x), y for x = f(y).
      const int freeAxis = f.InverseForm() ? (k_.YL[i] > 0 ? 3 : 4) : (k_.XB[i] > 0 ? 1 : 2);
      const AxisMap m = Map(k_, freeAxis);
      // An unset range end takes the axis end. Otherwise the text is a number or a parameter
      // resolved by RangeValue; if neither, it falls back to the axis end and adds a note.
      auto end = [&](const std::string& s, double def) {
        if (s == KvxUnset) return def;
        const auto v = f.RangeValue(s, p);
        if (!v) problems_ << QString("series %1: range \"%2\" is neither a number nor a parameter")
                                 .arg(i).arg(QString::fromStdString(s));
        return v.value_or(def);
      };
      const double a = end(k_.CXMin[i], m.lo), b = end(k_.CXMax[i], m.hi);
      // Steps are spaced by decades only on a log axis with both ends positive. For example, a =
      // 0.01 and b = 100 give values 10^(-2 + 4t), so step s = 200 evaluates at 1.
      const bool logSteps = m.log && a > 0 && b > 0;
      for (int s = 0; s <= FormulaPoints; ++s) {
        const double t = double(s) / FormulaPoints;
        const double v = logSteps ? std::pow(10.0, std::log10(a) + t * (std::log10(b) - std::log10(a)))
                                  : a + t * (b - a);
        const double w = f.Evaluate(v, p);
        // The inverse form stores (value, free variable), so the free variable lands on y.
        if (f.InverseForm()) put(w, v);
        else put(v, w);
      }
    } catch (const std::invalid_argument& e) {
      // Points put before the exception stay in the series.
      problems_ << QString("series %1: %2").arg(i).arg(QString::fromStdString(e.what()));
    }
  }
}

// Drawing units are millimetres times pxPerMm; the painter's state is saved here and restored at
// the end.
void FigurePainter::Paint(QPainter& p, double pxPerMm) const {
  const double s = pxPerMm;
  const QRectF frame(k_.LMargin * s, k_.TMargin * s, k_.Width * s, k_.Height * s);
  // Entry 0 is unused, so ax[a] matches the axis number.
  const AxisMap ax[5] = {{}, Map(k_, 1), Map(k_, 2), Map(k_, 3), Map(k_, 4)};
  const int n = int(points_.size());

  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(QPointF(0, 0), PageMm() * s), Qt::white);

  THyperText ht;
  ht.ScreenHeight = 600;
  // The writer's default size follows the figure's numeral font size, clamped to 4..40.
  ht.DefaultFontSize = std::clamp<int>(k_.NumFontSize, 4, 40);
  ht.Lang = lang_;
  ht.FontNameA = "Nimbus Sans";
  ht.FontNameR = "DejaVu Serif";
  ht.FontNameS = "DejaVu Serif";
  ht.FontNameG = "Noto Sans CJK JP";  // Japanese texts and the Greek letters
  QFont base(QString::fromStdString(k_.NumFontName));
  base.setFamilies({QString::fromStdString(k_.NumFontName), "Nimbus Sans", "DejaVu Sans",
                    "Noto Sans CJK JP"});
  base.setStyleHint(QFont::SansSerif);
  p.setFont(base);
  p.setPen(Qt::black);
  const QPaintDevice* dev = p.device();
  // write converts symbol-mode letters to Greek and returns the end point of the text; the legend
  // loop continues from its x.
  auto measure = [&](const QString& t) { return ht.Measure(base, t, 0, 0, 0, dev); };
  auto write = [&](const QString& t, double x, double y, int angle = 0) {
    p.setFont(base);
    p.setPen(Qt::black);
    return ht.Write(p, SymbolToGreek(t), int(std::lround(x)), int(std::lround(y)), angle);
  };
  auto text = [&](int i) { return QString::fromStdString(k_.Legend[i]); };

  // Which axes carry a series: their numerals are written.
  bool used[5] = {false, true, false, true, false};
  for (int i = 1; i <= n; ++i) {
    if (k_.XB[i] <= 0 && k_.XT[i] > 0) used[2] = true;
    if (k_.YL[i] <= 0 && k_.YR[i] > 0) used[4] = true;
  }

  // Series, clipped to the frame.
  auto pos = [&](int i, const QPointF& v) {
    // A value outside a log axis' domain maps to NaN, which the line loop treats as a gap. Screen
    // y grows downwards, so fraction 1 is the frame's top.
    const int xa = k_.XB[i] > 0 || k_.XT[i] <= 0 ? 1 : 2;
    const int ya = k_.YL[i] > 0 || k_.YR[i] <= 0 ? 3 : 4;
    const double fx = ax[xa](v.x()), fy = ax[ya](v.y());
    return QPointF(frame.left() + fx * frame.width(), frame.bottom() - fy * frame.height());
  };
  auto linePen = [&](int i) {
    // Line width in mm is clamped to 0..5, with at least 1 pixel.
    QPen pen(Colour(k_.LineColor[i]), std::max(1.0, std::clamp(k_.LineWidth[i], 0.0, 5.0) * s));
    // Style 0 means no line (checked before drawing), so styles 0 and 1 both map to solid.
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine};
    pen.setStyle(styles[std::clamp(k_.LineStyle[i], 0, 5)]);
    return pen;
  };
  auto mark = [&](int i, const QPointF& c) {
    const double r = std::clamp(k_.MarkSize[i], 0.3, 10.0) * s / 2;
    const int m = k_.MarkStyle[i];
    // Shapes cycle circle, square, triangle, diamond; styles 5–8 are filled and 9–12 open again.
    // For example, 6 gives a filled square and 2 an open one.
    const int shape = (m - 1) % 4;
    const bool filled = ((m - 1) / 4) % 2 == 1;
    const QColor col = Colour(k_.MarkColor[i]);
    // White marks get a black outline so they stay visible on the white page.
    p.setPen(QPen(col == Qt::white ? QColor(Qt::black) : col, std::max(1.0, 0.2 * s)));
    p.setBrush(filled ? QBrush(col) : QBrush(Qt::white));
    QPainterPath path;
    if (shape == 0) path.addEllipse(c, r, r);
    else if (shape == 1) path.addRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
    else if (shape == 2) path.addPolygon(QPolygonF({c + QPointF(0, -r), c + QPointF(r, r * 0.8),
                                                    c + QPointF(-r, r * 0.8), c + QPointF(0, -r)}));
    else path.addPolygon(QPolygonF({c + QPointF(0, -r), c + QPointF(r, 0), c + QPointF(0, r),
                                    c + QPointF(-r, 0), c + QPointF(0, -r)}));
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
  };
  p.save();
  // The clip reaches 1 pixel beyond the frame so lines along an edge are not cut in half.
  p.setClipRect(frame.adjusted(-1, -1, 1, 1));
  for (int i = 1; i <= n; ++i) {
    const auto& pts = points_[size_t(i - 1)];
    if (k_.LineStyle[i] > 0) {
      p.setPen(linePen(i));
      QPolygonF run;
      auto flush = [&] {
        if (run.size() > 1) p.drawPolyline(run);
        run.clear();
      };
      for (const QPointF& v : pts) {
        const QPointF q = pos(i, v);
        // Positions beyond 1e6 pixels break the run too, keeping far-off values out of the
        // polyline.
        if (!std::isfinite(q.x()) || !std::isfinite(q.y()) || std::abs(q.x()) > 1e6 ||
            std::abs(q.y()) > 1e6) {
          flush();
          continue;
        }
        run << q;
      }
      flush();
    }
    if (k_.MarkStyle[i] > 0)
      for (const QPointF& v : pts) {
        const QPointF q = pos(i, v);
        if (frame.contains(q)) mark(i, q);
      }
  }
  p.restore();

  // Frame, ticks, numerals.
  p.setPen(QPen(Qt::black, std::max(1.0, std::clamp(k_.FLineWidth, 0.0, 5.0) * s)));
  p.drawRect(frame);
  const double major = 1.8 * s, minor = 1.0 * s;
  p.setPen(QPen(Qt::black, std::max(1.0, 0.2 * s)));
  for (int a = 1; a <= 4; ++a) {
    const AxisMap& m = ax[a];
    // Divisions are clamped to 1..100 and minor steps to 0..20, bounding the tick loops.
    const int div = std::clamp<int>(k_.Division[a], 1, 100);
    const int sub = std::clamp<int>(k_.MinorDivision[a], 0, 20);
    const bool horizontal = a <= 2;
    auto tick = [&](double f, double len) {
      // The tolerance keeps ticks at 0 and 1 that rounding pushed just outside.
      if (!(f >= -1e-9 && f <= 1 + 1e-9)) return;
      if (horizontal) {
        const double x = frame.left() + f * frame.width();
        const double y = a == 1 ? frame.bottom() : frame.top();
        p.drawLine(QPointF(x, y), QPointF(x, a == 1 ? y - len : y + len));
      } else {
        const double y = frame.bottom() - f * frame.height();
        const double x = a == 3 ? frame.left() : frame.right();
        p.drawLine(QPointF(x, y), QPointF(a == 3 ? x + len : x - len, y));
      }
    };
    for (int d = 0; d <= div; ++d) {
      const double f = double(d) / div;
      tick(f, major);
      if (d == div || sub == 0) continue;
      // When one division of a log axis spans exactly one decade, minor ticks fall at 2..9 times
      // the division's start (from 1 to 10: at 2, 3, ..., 9). Otherwise sub - 1 evenly spaced
      // ticks are drawn.
      if (m.log && std::abs(std::log10(m.at(double(d + 1) / div) / m.at(f)) - 1) < 1e-9) {
        for (int q = 2; q <= 9; ++q) tick(m(m.at(f) * q), minor);  // one decade per division
      } else {
        for (int q = 1; q < sub; ++q) tick((d + double(q) / sub) / div, minor);
      }
    }
    // The dotted zero line is drawn only on linear axes where 0 lies strictly inside the range.
    if (k_.ZeroLine[a] && !m.log) {
      const double f = m(0);
      if (f > 0 && f < 1) {
        p.save();
        p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        if (horizontal) p.drawLine(QPointF(frame.left() + f * frame.width(), frame.top()),
                                   QPointF(frame.left() + f * frame.width(), frame.bottom()));
        else p.drawLine(QPointF(frame.left(), frame.bottom() - f * frame.height()),
                        QPointF(frame.right(), frame.bottom() - f * frame.height()));
        p.restore();
      }
    }
    if (!used[a]) continue;
    // Shifts are in mm with y positive upwards, hence the minus sign for screen y.
    const double dx = Shift(k_.NumeralsXShift[a]) * s, dy = -Shift(k_.NumeralsYShift[a]) * s;
    for (int d = 0; d <= div; ++d) {
      const double f = double(d) / div;
      const double v = m.at(f);
      QString t;
      if (m.log) {
        const double e = std::round(std::log10(v));
        // On log axes an exact power is written as a superscript tag, e.g. 1000 as "10[^]3[-]";
        // other values go through Numeral.
        t = std::abs(std::log10(v) - e) < 1e-9 ? QString("10[^]%1[-]").arg(int(e))
                                               : Numeral(v, std::abs(m.hi - m.lo));
      } else {
        t = Numeral(v, std::abs(m.hi - m.lo));
      }
      const QPoint size = measure(t);
      double x, y;
      if (horizontal) {
        x = frame.left() + f * frame.width() - size.x() / 2.0;
        y = a == 1 ? frame.bottom() + 1.2 * s : frame.top() - 1.2 * s - size.y();
      } else {
        y = frame.bottom() - f * frame.height() - size.y() / 2.0;
        x = a == 3 ? frame.left() - 1.5 * s - size.x() : frame.right() + 1.5 * s;
      }
      write(t, x + dx, y + dy);
    }
  }

  // Title above the frame, axis titles outside the numerals.
  auto block = [&](int i, double x, double y, int angle, bool centre) {
    const QStringList lines = Lines(text(i));
    // Line spacing in mm comes from LegendLSpacing when it is in (0, 100), else 4 mm; rotated
    // blocks step their lines along x.
    const double spacing = (k_.LegendLSpacing[i] > 0 && k_.LegendLSpacing[i] < 100 ? k_.LegendLSpacing[i] : 4.0) * s;
    for (int l = 0; l < lines.size(); ++l) {
      const QPoint size = measure(lines[l]);
      if (angle == 0)
        write(lines[l], x - (centre ? size.x() / 2.0 : 0), y + l * spacing);
      else
        write(lines[l], x + l * spacing, y + (centre ? size.x() / 2.0 : 0), angle);
    }
  };
  auto shift = [&](int i) { return QPointF(Shift(k_.LegendXShift[i]) * s, -Shift(k_.LegendYShift[i]) * s); };
  const int nl = std::clamp(k_.NumLegend, 0, KvxMaxLegend);
  if (nl >= 1) {
    // A title wider than the page is broken at blanks (never inside a tag) and moved left.
    const double room = PageMm().width() * s - frame.left() - 2 * s;
    QStringList lines;
    for (QString line : Lines(text(1))) {
      while (measure(line).x() > room) {
        qsizetype cut = -1;
        // Keeps the last blank that still fits. A blank between '[' and ']' is the tag "[ ]" and
        // is never a break.
        for (qsizetype i = 1; i + 1 < line.size(); ++i)
          if (line[i] == ' ' && !(line[i - 1] == '[' && line[i + 1] == ']') &&
              measure(line.left(i)).x() <= room)
            cut = i;
        // With no blank that fits, the line stays over-wide and is written whole.
        if (cut < 0) break;
        lines << line.left(cut);
        line = line.mid(cut + 1);
      }
      lines << line;
    }
    const double spacing = (k_.LegendLSpacing[1] > 0 && k_.LegendLSpacing[1] < 100 ? k_.LegendLSpacing[1] : 4.0) * s;
    // The title ends 3 mm above the frame, 7 mm when top numerals are present, and rises by its
    // line count times the spacing.
    const double top = frame.top() - (used[2] ? 7 : 3) * s - std::max<int>(1, int(lines.size())) * spacing;
    const QPointF o = shift(1);
    for (int l = 0; l < lines.size(); ++l) {
      const double w = measure(lines[l]).x();
      // The line starts at the frame's left edge and moves left so it ends 2 mm inside the page,
      // but never nearer than 2 mm to the page's left edge.
      const double x = std::max(2 * s, std::min(frame.left(), PageMm().width() * s - w - 2 * s));
      write(lines[l], x + o.x(), top + o.y() + l * spacing);
    }
  }
  if (nl >= 2) {
    const QPointF o = shift(2);
    // Entry 2, the bottom axis title, is centred 7 mm below the frame; entry 3, the top axis
    // title, 11 mm above it.
    block(2, frame.center().x() + o.x(), frame.bottom() + 7 * s + o.y(), 0, true);
  }
  if (nl >= 3 && !text(3).isEmpty()) {
    const QPointF o = shift(3);
    block(3, frame.center().x() + o.x(), frame.top() - 11 * s + o.y(), 0, true);
  }
  // The widest numerals of the side axes push their titles outwards.
  auto numeralWidth = [&](int a) {
    int w = 0;
    const int div = std::clamp<int>(k_.Division[a], 1, 100);
    for (int d = 0; d <= div; ++d) {
      const double v = ax[a].at(double(d) / div);
      const QString t = ax[a].log ? QString("10[^]%1[-]").arg(int(std::round(std::log10(v))))
                                  : Numeral(v, std::abs(ax[a].hi - ax[a].lo));
      w = std::max(w, measure(t).x());
    }
    return w;
  };
  if (nl >= 4) {
    const QPointF o = shift(4);
    const double lineH = measure("Ag").y();
    // The left title, turned 90 degrees, stands 3 mm plus one line height left of the widest left
    // numeral.
    block(4, frame.left() - 3 * s - numeralWidth(3) - lineH + o.x(), frame.center().y() + o.y(), 90, true);
  }
  if (nl >= 5 && !text(5).isEmpty()) {
    const QPointF o = shift(5);
    const double lineH = measure("Ag").y();
    // The right title is pushed out by the right numerals only when the right axis carries a
    // series and so has them.
    block(5, frame.right() + 3 * s + (used[4] ? numeralWidth(4) : 0) + o.x(),
          frame.center().y() + o.y() , 90, true);
    (void)lineH;
  }

  // Legend blocks inside the frame; "%k" draws the line or mark of series k.
  static const QRegularExpression sample("%(\\d+)");
  for (int i = 6; i <= nl; ++i) {
    const QStringList lines = Lines(text(i));
    const double spacing = (k_.LegendLSpacing[i] > 0 && k_.LegendLSpacing[i] < 100 ? k_.LegendLSpacing[i] : 4.0) * s;
    const QPointF o = shift(i);
    // Entry 6 begins at the frame's centre; later entries below the one before. The
    // shifts move a block from there (mm, upwards positive).
    const double x0 = frame.center().x() + o.x();
    double y = frame.center().y() + o.y();
    // Each earlier entry moves this one down by its line count times this entry's spacing.
    for (int j = 6; j < i; ++j) y += Lines(text(j)).size() * spacing;
    for (int l = 0; l < lines.size(); ++l) {
      double x = x0;
      const QString& line = lines[l];
      const double lineTop = y + l * spacing;
      const double mid = lineTop + measure("Ag").y() / 2.0;
      qsizetype at = 0;
      auto it = sample.globalMatch(line);
      while (it.hasNext()) {
        const auto match = it.next();
        const QString before = line.mid(at, match.capturedStart() - at);
        if (!before.isEmpty()) x = write(before, x, lineTop).x();
        const int k = match.captured(1).toInt();
        // A "%k" naming no loaded series is removed from the text and draws nothing.
        if (k >= 1 && k <= n) {
          if (k_.LineStyle[k] > 0) {
            p.setPen(linePen(k));
            // The sample is a 7 mm line with the mark at its centre; text resumes 8 mm further on.
            p.drawLine(QPointF(x, mid), QPointF(x + 7 * s, mid));
          }
          if (k_.MarkStyle[k] > 0) mark(k, QPointF(x + 3.5 * s, mid));
          x += 8 * s;
        }
        at = match.capturedEnd();
      }
      const QString rest = line.mid(at);
      if (!rest.isEmpty()) write(rest, x, lineTop);
    }
  }
  p.restore();
}

// The format comes from the suffix, in any case. On failure it returns false and, when error is
// given, sets it to the path and the reason.
bool ExportFigure(const FigurePainter& f, const QString& out, QString* error) {
  const QString ext = QFileInfo(out).suffix().toLower();
  const QSizeF mm = f.PageMm();
  auto fail = [&](const QString& what) {
    if (error) *error = out + ": " + what;
    return false;
  };
  if (ext == "png") {
    constexpr double dpi = 150;
    // At 150 dpi s is about 5.906 pixels per mm, so a 157 mm page is ceil(927.2) = 928 pixels
    // wide.
    const double s = dpi / 25.4;
    QImage img(QSize(int(std::ceil(mm.width() * s)), int(std::ceil(mm.height() * s))),
               QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    {
      QPainter p(&img);
      f.Paint(p, s);
    }
    if (!img.save(out, "PNG")) return fail("cannot be written");
    return true;
  }
  if (ext == "svg") {
    constexpr int dpi = 96;
    const double s = dpi / 25.4;
    QSvgGenerator gen;
    gen.setFileName(out);
    gen.setResolution(dpi);
    gen.setSize(QSize(int(std::ceil(mm.width() * s)), int(std::ceil(mm.height() * s))));
    // The view box is in pixels at 96 dpi, matching the scale passed to Paint.
    gen.setViewBox(QRectF(0, 0, mm.width() * s, mm.height() * s));
    gen.setTitle("TAVRO_1D figure");
    QPainter p;
    if (!p.begin(&gen)) return fail("cannot be written");
    f.Paint(p, s);
    p.end();
    // Success after end() is judged only by the file being there.
    if (!QFileInfo(out).exists()) return fail("cannot be written");
    return true;
  }
  if (ext == "pdf") {
    constexpr int dpi = 300;
    QPdfWriter pdf(out);
    pdf.setResolution(dpi);
    // The PDF page is exactly the figure's size in mm, without margins, and at 300 dpi the
    // painter's units are dots.
    pdf.setPageSize(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&pdf)) return fail("cannot be written");
    f.Paint(p, dpi / 25.4);
    p.end();
    if (!QFileInfo(out).exists()) return fail("cannot be written");
    return true;
  }
  return fail("unknown picture type (use .png, .svg or .pdf)");
}

}  // namespace tavro
