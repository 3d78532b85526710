// Formulas of figure series: "a + b * x - (a - d) * exp(-c * x^e)  <> ?" with + - * / ^,
// ( ) and [ ] as brackets, exp, numbers, the free variable and named parameters, which
// take the values P[1..8] in the order of their first appearance. "x = f(y)" makes y free.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavro {

class Formula {
 public:
  // Throws std::invalid_argument with a message naming the position of the fault.
  static Formula Parse(std::string_view text);

  // True for the "x = f(y)" form: the free variable is y and the value is x.
  bool InverseForm() const { return inverse_; }
  // Names of the parameters in order of first appearance (at most 8).
  const std::vector<std::string>& Parameters() const { return params_; }
  // The value at `v` of the free variable with parameter values `p` (missing ones are 0).
  // NaN where the formula is undefined (0/0, negative base with fractional power).
  double Evaluate(double v, const std::vector<double>& p) const;
  // A range end: a number, or the name of a parameter (its value in `p`); nullopt otherwise.
  std::optional<double> RangeValue(std::string_view text, const std::vector<double>& p) const;

  struct Node {
    char op;       // 'n' number, 'v' free variable, 'p' parameter, 'e' exp, 'u' minus, or + - * / ^
    double value;  // number, or parameter index
    int a, b;      // operands (indices into the node list)
  };

 private:
  std::shared_ptr<const std::vector<Node>> nodes_;
  int root_ = -1;
  std::vector<std::string> params_;
  bool inverse_ = false;
};

}  // namespace tavro
