/*
 * Parses a formula by recursive descent into a flat node list, then evaluates it. The Parser
 * appends each node after its operands, so Evaluate computes every node in one forward pass and
 * reads the root last. Parse first strips the end mark and an optional "x =" or "y =" prefix,
 * which also chooses the free variable. Any other name becomes a parameter, numbered by its first
 * appearance. The node list sits behind a shared_ptr, so copies of a Formula share it.
 */
#include "figures/Formula.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "util/NumberFormat.h"

namespace tavro {

namespace {

// Depth grows by one per grammar level, and each bracket costs four levels (Expr, Term, Unary,
// Primary). So at most 24 brackets can nest: with 25, Unary reaches depth 102.
constexpr int MaxDepth = 100;   // brackets and signs nested deeper are refused
constexpr int MaxParams = 8;

class Parser {
 public:
  Parser(std::string_view text, std::vector<Formula::Node>& nodes, std::vector<std::string>& params,
         char freeVar)
      : s_(text), nodes_(nodes), params_(params), free_(freeVar) {}

  // Leftover text fails. For "2 3", parsing stops after 2, and the error names character 3.
  int Whole() {
    const int n = Expr(0);
    Skip();
    if (i_ < s_.size()) Fail("unexpected \"" + std::string(1, s_[i_]) + "\"");
    return n;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::invalid_argument("formula, character " + std::to_string(i_ + 1) + ": " + what);
  }
  void Skip() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  bool Take(char c) {
    Skip();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  // Returns the new node's index. Operands are built first, so every operand index is below its
  // node's index.
  int Add(char op, double v, int a = -1, int b = -1) {
    nodes_.push_back({op, v, a, b});
    return int(nodes_.size()) - 1;
  }
  void Deeper(int depth) const {
    if (depth > MaxDepth) Fail("nested too deeply");
  }
  // Left-associative: "8-2-1" builds (8-2)-1 = 5, because each new Term joins the node built so
  // far.
  int Expr(int depth) {
    Deeper(depth);
    int n = Term(depth + 1);
    for (;;) {
      if (Take('+')) n = Add('+', 0, n, Term(depth + 1));
      else if (Take('-')) n = Add('-', 0, n, Term(depth + 1));
      else return n;
    }
  }
  int Term(int depth) {
    int n = Unary(depth + 1);
    for (;;) {
      if (Take('*')) n = Add('*', 0, n, Unary(depth + 1));
      else if (Take('/')) n = Add('/', 0, n, Unary(depth + 1));
      else return n;
    }
  }
  int Unary(int depth) {
    Deeper(depth);
    // Unary minus binds more loosely than ^. "-2^2" is -(2^2) = -4, and "2^-1" is 0.5 because the
    // exponent is itself a Unary.
    if (Take('-')) return Add('u', 0, Unary(depth + 1));
    if (Take('+')) return Unary(depth + 1);
    const int base = Primary(depth + 1);
    // "2^3^2" is 2^(3^2) = 512.
    if (Take('^')) return Add('^', 0, base, Unary(depth + 1));  // right-associative
    return base;
  }
  int Bracketed(int depth) {
    Skip();
    if (Take('(')) {
      const int n = Expr(depth + 1);
      if (!Take(')')) Fail("\")\" expected");
      return n;
    }
    if (Take('[')) {
      const int n = Expr(depth + 1);
      if (!Take(']')) Fail("\"]\" expected");
      return n;
    }
    Fail("a bracket expected");
  }
  int Primary(int depth) {
    Deeper(depth);
    Skip();
    if (i_ >= s_.size()) Fail("the formula ends too early");
    const char c = s_[i_];
    if (c == '(' || c == '[') return Bracketed(depth);
    // Digits and dots are taken greedily and ParseDouble judges them, so "1.2.3" fails as not a
    // number. An e counts as an exponent only when digits follow: "2e" reads 2 and then fails on
    // the e.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      size_t j = i_;
      while (j < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[j])) || s_[j] == '.')) ++j;
      if (j < s_.size() && (s_[j] == 'e' || s_[j] == 'E')) {
        size_t k = j + 1;
        if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
        if (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) {
          j = k;
          while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j;
        }
      }
      const auto v = ParseDouble(s_.substr(i_, j - i_));
      if (!v) Fail("not a number");
      i_ = j;
      return Add('n', *v);
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t j = i_;
      while (j < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[j])) || s_[j] == '_')) ++j;
      const std::string name(s_.substr(i_, j - i_));
      i_ = j;
      // exp is reserved and needs a bracket, so it can never be a parameter name.
      if (name == "exp") {
        Skip();
        if (i_ < s_.size() && (s_[i_] == '(' || s_[i_] == '[')) return Add('e', 0, Bracketed(depth));
        Fail("\"exp\" without a bracket");
      }
      // Only the one-letter free variable is special. In the "x =" form, x is an ordinary
      // parameter.
      if (name.size() == 1 && name[0] == free_) return Add('v', 0);
      for (size_t k = 0; k < params_.size(); ++k)
        if (params_[k] == name) return Add('p', double(k));
      // A repeated name reuses its first index; only a ninth different name fails.
      if (int(params_.size()) >= MaxParams) Fail("more than 8 parameters");
      params_.push_back(name);
      return Add('p', double(params_.size() - 1));
    }
    Fail("unexpected \"" + std::string(1, c) + "\"");
  }

  std::string_view s_;
  size_t i_ = 0;
  std::vector<Formula::Node>& nodes_;
  std::vector<std::string>& params_;
  char free_;
};

}  // namespace

Formula Formula::Parse(std::string_view text) {
  // The plotter's end mark "<> ?" and anything after it are not part of the formula.
  if (const size_t end = text.find("<>"); end != std::string_view::npos) text = text.substr(0, end);
  Formula f;
  // "x = ..." gives x as a function of y; "y = ..." is the ordinary form written out.
  if (const size_t eq = text.find('='); eq != std::string_view::npos) {
    const std::string_view left = Trim(text.substr(0, eq));
    // Only the first "=" splits the text. A second "=" fails later as unexpected.
    if (left == "x") f.inverse_ = true;
    else if (left != "y") throw std::invalid_argument("formula: \"x =\" or \"y =\" expected before \"=\"");
    // Error positions from the parser count from here, not from the start of the text.
    text = text.substr(eq + 1);
  }
  if (Trim(text).empty()) throw std::invalid_argument("formula: empty");
  // The list is moved into the Formula only after Whole succeeds, so a throwing parse leaves no
  // half-built result.
  auto nodes = std::make_shared<std::vector<Node>>();
  Parser p(text, *nodes, f.params_, f.inverse_ ? 'y' : 'x');
  f.root_ = p.Whole();
  f.nodes_ = std::move(nodes);
  return f;
}

double Formula::Evaluate(double v, const std::vector<double>& p) const {
  // A default-constructed Formula has no nodes and gives NaN.
  if (!nodes_) return std::nan("");
  const std::vector<Node>& n = *nodes_;
  // Operands always come before their node, so one pass in order evaluates the tree.
  std::vector<double> val(n.size());
  for (size_t i = 0; i < n.size(); ++i) {
    const Node& d = n[i];
    // An operand index of -1 (none) reads as 0.
    const double a = d.a >= 0 ? val[size_t(d.a)] : 0, b = d.b >= 0 ? val[size_t(d.b)] : 0;
    switch (d.op) {
      case 'n': val[i] = d.value; break;
      case 'v': val[i] = v; break;
      case 'p': {
        const size_t k = size_t(d.value);
        // An index past the end of p reads 0, so a short p still evaluates.
        val[i] = k < p.size() ? p[k] : 0;
        break;
      }
      case 'e': val[i] = std::exp(a); break;
      case 'u': val[i] = -a; break;
      case '+': val[i] = a + b; break;
      case '-': val[i] = a - b; break;
      case '*': val[i] = a * b; break;
      // IEEE division: 1/0 gives infinity, and 0/0 gives NaN.
      case '/': val[i] = a / b; break;
      case '^': val[i] = std::pow(a, b); break;
      default: val[i] = std::nan("");
    }
  }
  return val[size_t(root_)];
}

// A number is tried first, then a parameter name. With parameters {a, b} and p = {3}, "b" gives 0
// and "c" gives nullopt.
std::optional<double> Formula::RangeValue(std::string_view text, const std::vector<double>& p) const {
  text = Trim(text);
  if (const auto v = ParseDouble(text)) return v;
  for (size_t k = 0; k < params_.size(); ++k)
    if (params_[k] == text) return k < p.size() ? p[k] : 0;
  return std::nullopt;
}

}  // namespace tavro
