/*
 * Works on slash-separated path names as text, without touching the file system. Split separates a
 * root ("/", a drive letter with "/", or none) from its names and resolves "." and ".." through
 * Step. GetRelativeDirectory compares two split names to write a file relative to a base folder,
 * and GetAbsoluteDirectory walks a relative name over a split base. Backslashes are not separators
 * here, and names compare without case only when the file has a drive.
 */
#include "util/Paths.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace tavro {

namespace {

struct PathParts {
  std::string root;  // "/", "C:/" or "" for a relative name
  bool drive = false;
  std::vector<std::string> parts;
};

// Any text whose second character is ':' counts as having a drive.
bool HasDrive(std::string_view p) { return p.size() >= 2 && p[1] == ':'; }

// Empty tokens are kept: "a//b/" gives "a", "", "b", "", and Step drops the empty ones.
std::vector<std::string_view> Tokens(std::string_view s) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find('/', start);
    if (end == std::string_view::npos) end = s.size();
    out.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Appends one name step to `parts`, resolving "." and "..". A ".." that would climb above
// an absolute root is dropped; in a relative name it is kept.
void Step(std::vector<std::string>& parts, std::string_view tok, bool absolute) {
  if (tok.empty() || tok == ".") return;
  if (tok == "..") {
    // In a relative name one ".." after another is kept, as in "../../x"; "/a/../../b" becomes
    // "/b".
    if (!parts.empty() && parts.back() != "..") {
      parts.pop_back();
      return;
    }
    if (absolute) return;
  }
  parts.emplace_back(tok);
}

PathParts Split(std::string_view p) {
  PathParts out;
  std::string_view rest = p;
  if (HasDrive(p)) {
    out.drive = true;
    out.root = std::string(p.substr(0, 2)) + "/";
    rest = p.substr(2);
    // "C:x" and "C:/x" split alike.
    if (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
  } else if (!p.empty() && p[0] == '/') {
    out.root = "/";
    rest = p.substr(1);
  }
  for (auto tok : Tokens(rest)) Step(out.parts, tok, !out.root.empty());
  return out;
}

bool SameText(std::string_view a, std::string_view b, bool ignoreCase) {
  if (!ignoreCase) return a == b;
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Join(const std::string& root, const std::vector<std::string>& parts, size_t from) {
  std::string out = root;
  for (size_t i = from; i < parts.size(); ++i) {
    if (i > from) out += '/';
    out += parts[i];
  }
  return out;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  return name.find_first_of("/\\") == std::string_view::npos && name != "." && name != "..";
}

bool Contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

std::string GetRelativeDirectory(std::string_view base, std::string_view file) {
  if (file.empty()) return {};
  const PathParts f = Split(file);
  const PathParts b = Split(base);
  const bool ignoreCase = f.drive;  // drive names come from systems without case
  // A relative file, or one under another root, is returned as given.
  if (f.root.empty() || !SameText(f.root, b.root, ignoreCase)) return std::string(file);

  size_t common = 0;
  while (common < f.parts.size() && common < b.parts.size() &&
         SameText(f.parts[common], b.parts[common], ignoreCase))
    ++common;
  // The same name as the base is returned unchanged rather than as an empty or "." name.
  if (common == f.parts.size() && common == b.parts.size()) return std::string(file);

  std::string out;
  // The base counts as a folder: base "/h/u/case" and file "/h/u/data/x.csv" share two names,
  // giving "../data/x.csv".
  for (size_t i = common; i < b.parts.size(); ++i) out += "../";
  out += Join("", f.parts, common);
  return out;
}

std::string GetAbsoluteDirectory(std::string_view base, std::string_view rel) {
  if (rel.empty()) return {};
  // Example: base "/h/u/case" and rel "../w.txt" give "/h/u/w.txt"; an absolute rel or an empty
  // base is returned as given.
  if (rel[0] == '/' || HasDrive(rel) || base.empty()) return std::string(rel);
  PathParts b = Split(base);
  for (auto tok : Tokens(rel)) Step(b.parts, tok, !b.root.empty());
  return Join(b.root, b.parts, 0);
}

std::string ExtractFileDir(std::string_view name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return {};
  // "/file" gives "/" and a name without a slash gives "".
  if (slash == 0) return "/";
  return std::string(name.substr(0, slash));
}

std::string ExtractFileName(std::string_view name) {
  const size_t slash = name.rfind('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view name) {
  const std::string file = ExtractFileName(name);
  const size_t dot = file.rfind('.');
  // Only the file name is searched, so a dot in a folder name gives no extension; the result keeps
  // its dot.
  return dot == std::string::npos ? std::string{} : file.substr(dot);
}

}  // namespace tavro
