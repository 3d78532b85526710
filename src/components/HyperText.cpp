/*
 * Renders one line of bracket-tagged text with a QPainter, or only measures it. Split cuts the
 * text into plain runs and tags. Run walks those pieces once and keeps the current family, size,
 * sub- or superscript level, manual shift, shadow and ink as it goes. It draws each run through
 * DrawRun, turned when angle is nonzero, and moves a pen position along the text direction. Write
 * calls Run with the painter's own font, pen colour and device and stores the end point, while
 * Measure calls it with no painter, so nothing is drawn.
 */
#include "components/HyperText.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tavro {

namespace {

// Font sizes (pt) of the size tags 0..9, before the screen factor.
constexpr int kTagSize[10] = {7, 8, 9, 10, 11, 12, 14, 16, 20, 24};

// One piece of the split text: either a run (tag false, text set) or a tag (code set; closing is
// true for the "[/c]" form).
struct Piece {
  bool tag = false;
  bool closing = false;
  QChar code;
  QString text;
};

// Splits a text into runs and tags. Only "[c]" and "[/c]" are tags; any other "[" is text.
std::vector<Piece> Split(const QString& t) {
  std::vector<Piece> out;
  QString run;
  // Ends the current run. Empty runs are never emitted, so two adjacent tags give no piece between
  // them.
  auto flush = [&] {
    if (!run.isEmpty()) out.push_back({false, false, QChar(), run});
    run.clear();
  };
  const qsizetype n = t.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = t[i];
    // "@[" adds a literal bracket to the run; e.g. "a@[1]" gives the single run "a[1]" and no size
    // tag.
    if (c == '@' && i + 1 < n && t[i + 1] == '[') {
      run += '[';
      i += 2;
    } else if (c == '[' && i + 2 < n && t[i + 2] == ']') {
      flush();
      out.push_back({true, false, t[i + 1], {}});
      i += 3;
    } else if (c == '[' && i + 3 < n && t[i + 1] == '/' && t[i + 3] == ']') {
      flush();
      out.push_back({true, true, t[i + 2], {}});
      i += 4;
    } else {
      run += c;
      ++i;
    }
  }
  flush();
  return out;
}

bool HasNonAscii(const QString& t) {
  return std::any_of(t.begin(), t.end(), [](QChar c) { return c.unicode() > 0x7F; });
}

// An empty b never matches, so an unset family name cannot be mistaken for the current family.
bool SameFamily(const QString& a, const QString& b) {
  return !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The colour of a colour tag; invalid for other codes.
QColor TagColour(QChar code) {
  switch (code.unicode()) {
    case 'A': return QColor(0x00, 0xFF, 0xFF);  // aqua
    case 'B': return QColor(0x00, 0x00, 0xFF);  // blue
    case 'D': return QColor(0x80, 0x80, 0x80);  // grey
    case 'F': return QColor(0xFF, 0x00, 0xFF);  // fuchsia
    case 'G': return QColor(0x00, 0x80, 0x00);  // green
    case 'L': return QColor(0x00, 0xFF, 0x00);  // lime
    case 'M': return QColor(0x80, 0x00, 0x00);  // maroon
    case 'N': return QColor(0x00, 0x00, 0x80);  // navy
    case 'O': return QColor(0x80, 0x80, 0x00);  // olive
    case 'P': return QColor(0x80, 0x00, 0x80);  // purple
    case 'R': return QColor(0xFF, 0x00, 0x00);  // red
    case 'S': return QColor(0xC0, 0xC0, 0xC0);  // silver
    case 'T': return QColor(0x00, 0x80, 0x80);  // teal
    case 'Y': return QColor(0xFF, 0xFF, 0x00);  // yellow
    default: return QColor();
  }
}

// Draws a run with its top-left at `at`, turned `angle` degrees counter-clockwise.
void DrawRun(QPainter& p, QPointF at, int angle, int ascent, const QString& s) {
  // At angle 0 the run is drawn directly. Otherwise the painter is turned about `at`, so the run's
  // top-left stays at `at`.
  if (angle == 0) {
    p.drawText(QPointF(at.x(), at.y() + ascent), s);
    return;
  }
  p.save();
  p.translate(at);
  p.rotate(-angle);  // y points down: counter-clockwise on screen is a negative turn
  p.drawText(QPointF(0, ascent), s);
  p.restore();
}

}  // namespace

// The height comes from ScreenHeight, else from the primary screen, else 600; e.g. 1200 px gives
// sqrt(2) + 0.1 ≈ 1.51, and 600 px gives 1.1.
double THyperText::ScreenFactor() const {
  int h = ScreenHeight;
  if (h <= 0 && qGuiApp) {
    if (const QScreen* s = QGuiApplication::primaryScreen()) h = s->size().height();
  }
  if (h <= 0) h = 600;
  return std::sqrt(h / 600.0) + 0.1;
}

QPoint THyperText::Write(QPainter& canvas, const QString& text, int x, int y, int angle) {
  // The save/restore around Run undoes its font, pen and background-mode changes.
  canvas.save();
  const QPoint end =
      Run(&canvas, canvas.font(), canvas.pen().color(), canvas.device(), text, x, y, angle);
  canvas.restore();
  X_End = end.x();
  Y_End = end.y();
  return end;
}

QPoint THyperText::Measure(const QFont& font, const QString& text, int x, int y, int angle,
                           const QPaintDevice* device) const {
  // With no painter Run only moves the pen, so the result is Write's end point for the same font
  // and device.
  return Run(nullptr, font, Qt::black, device, text, x, y, angle);
}

QPoint THyperText::Run(QPainter* canvas, const QFont& font, const QColor& colour,
                       const QPaintDevice* device, const QString& text, int x, int y,
                       int angle) const {
  const double m = ScreenFactor();
  QString t = text;
  // The added space is measured like any run, so its width is part of the returned x.
  if (t.endsWith(']')) t += ' ';  // a last run after the last tag

  // The largest size tag anywhere sets the base, for the runs before it too.
  int base = int(DefaultFontSize * m);
  {
    QString plain = t;
    // Escaped brackets are removed first, so "@[8]" does not count as a size tag. [0] is not
    // checked, so it never sets the base. With [3] and [8] both present, base is int(m × 20).
    plain.remove("@[");
    for (int k = 1; k <= 9; ++k)
      if (plain.contains(QString("[%1]").arg(k))) base = int(m * kTagSize[k]);
  }

  QFont f = font;
  QString family = f.family();
  // Text with non-ASCII characters switches to FontNameG, but only when FontNameG is set and the
  // family is not already FontNameG or FontNameM.
  if (HasNonAscii(t) && !SameFamily(family, FontNameG) && !SameFamily(family, FontNameM) &&
      !FontNameG.isEmpty()) {
    family = FontNameG;
    f.setFamily(family);
  }
  bool italic = f.italic();
  bool bold = f.bold();
  // Size number (pt before MagScreen); the drawn size is at least 10 pt.
  int size = MagScreen > 0 ? std::max(base, int(std::ceil(10.0 / MagScreen))) : base;
  enum { Normal, Sub, Super } level = Normal;
  int shift = 0;  // manual shift, px downward
  bool shadow = false;
  QColor ink = colour;

  const double rad = angle * std::numbers::pi / 180.0;
  const double sn = std::sin(rad), cs = std::cos(rad);
  const int twoPx = int(2 * MagScreen);
  int px = x, py = y, tallest = 0;

  if (canvas) canvas->setBackgroundMode(Qt::TransparentMode);

  for (const Piece& piece : Split(t)) {
    if (!piece.tag) {
      // Sub- and superscripts use 70 % of the size number; e.g. size 10 at MagScreen 1 gives 7 pt.
      const int number = level == Normal ? size : int(size * 0.7);
      const int pt = std::max(1, int(std::lround(MagScreen * number)));
      QFont rf = f;
      rf.setPointSize(pt);
      rf.setItalic(italic);
      rf.setBold(bold);
      const QFontMetrics fm(rf, device);
      // Only subscripts drop, by 72 % of their point size; superscripts keep the normal top.
      // Worked: size 10, MagScreen 1, subscript gives pt 7, sSub 5, so v = 5 − 2 = 3 px down.
      const int sSub = level == Sub ? int(std::lround(0.72 * pt)) : 0;
      // Runs smaller than the base sit lower, so that their baselines meet the base line.
      int v = sSub - twoPx + int((base - size) * MagScreen) + shift;
      if (SameFamily(family, FontNameS)) v += int(std::ceil(SymbolVShift * m));
      if (canvas && AllowWrite) {
        canvas->setFont(rf);
        // v moves the run along the text's own downward direction: at angle 0 the run sits at py +
        // v, and at 90° it sits at px + v.
        const QPointF at(px + sn * v, py + cs * v);
        if (shadow) {
          // The grey copy is drawn first, offset down and right by a sixth of the point size, so
          // the ink run lies over it.
          const int d = pt / 6;
          canvas->setPen(QColor(0x99, 0x99, 0x99));
          DrawRun(*canvas, at + QPointF(d, d), angle, fm.ascent(), piece.text);
        }
        canvas->setPen(ink);
        DrawRun(*canvas, at, angle, fm.ascent(), piece.text);
      }
      // The advance follows the text direction: at 90° the pen moves up by the run's width instead
      // of right.
      const double w = QFontMetricsF(rf, device).horizontalAdvance(piece.text);
      px += int(std::lround(w * cs));
      py -= int(std::lround(w * sn));
      // Only the tallest run's font height enters the end y, scaled by cos(angle); the end x gets
      // no share of it.
      tallest = std::max(tallest, fm.height());
      continue;
    }

    const char16_t c = piece.code.unicode();
    // Only [/i], [/b] and [/#] undo anything; other closing tags are skipped.
    if (piece.closing) {
      if (c == 'i') italic = false;
      if (c == 'b') bold = false;
      if (c == '#') shadow = false;
      continue;
    }
    auto setFamily = [&](const QString& name, QFont::StyleHint hint) {
      // An empty name leaves both the family and the style hint as they are.
      if (name.isEmpty()) return;
      family = name;
      f.setFamily(name);
      f.setStyleHint(hint);
    };
    if (c >= '0' && c <= '9') {
      size = int(kTagSize[c - '0'] * m);
    } else if (const QColor tc = TagColour(piece.code); tc.isValid()) {
      if (!Monochrome) ink = tc;
    } else {
      switch (c) {
        case 'i': italic = true; break;
        case 'b': bold = true; break;
        case ' ': italic = bold = false; break;
        case 'a': setFamily(FontNameA, QFont::SansSerif); break;
        case 'r': setFamily(FontNameR, QFont::Serif); break;
        case 's': setFamily(FontNameS, QFont::AnyStyle); break;
        case 'v': setFamily(FontNameV, QFont::AnyStyle); break;
        case 'g': if (Lang == 128) setFamily(FontNameG, QFont::AnyStyle); break;
        case 'm': if (Lang == 128) setFamily(FontNameM, QFont::AnyStyle); break;
        case '_':
          // A second _ or ^ no longer changes the level. Instead it moves the run 1 px down or up,
          // and this step is not scaled by MagScreen.
          if (level == Normal) level = Sub; else ++shift;
          break;
        case '^':
          if (level == Normal) level = Super; else --shift;
          break;
        case '-': level = Normal; shift = 0; break;
        case '~': shift -= twoPx; break;
        case '.': shift += twoPx; break;
        case '#': shadow = true; break;
        case 'K':
          // Only an exactly white background gives black; any other background, even one near
          // white, gives white.
          ink = (BGcolor.rgb() & 0xFFFFFF) == 0xFFFFFF ? QColor(Qt::black) : QColor(Qt::white);
          break;
        // [x] ends the walk: later pieces are neither drawn nor measured.
        case 'x': return {px, py + int(std::lround(cs * tallest))};
        default: break;  // unknown codes change nothing
      }
    }
  }
  return {px, py + int(std::lround(cs * tallest))};
}

}  // namespace tavro
