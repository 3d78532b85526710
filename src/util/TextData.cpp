/*
 * Reads text data files and turns their lines into numbers. ReadLines splits a whole file into
 * lines, with a cap on the line count. SplitDataLine cuts one line into fields and honours quotes.
 * FieldsToNumbers converts the leading fields, and Quoted shortens a bad token before it goes into
 * a message.
 */
#include "util/TextData.h"

#include "util/FileIO.h"
#include "util/NumberFormat.h"

namespace tavro {

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  const std::string text = ReadTextFile(file);
  std::vector<std::string> lines;
  size_t start = 0;
  // A final line end leaves start equal to the size, so the loop stops and adds no empty line.
  while (start < text.size()) {
    // The check runs before each new line, so a file of exactly MaxTextFileLines lines still
    // passes.
    if (lines.size() == MaxTextFileLines)
      throw FileError(file.string() + ": has more than " + std::to_string(MaxTextFileLines) +
                      " lines, too many for a data file");
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(text, start, end - start);
    // Treats "\r\n" as one line end. For "a\r\nb", end is 1 and moves to 2, so start becomes 3 and
    // "b" follows with no empty line between.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

std::string Quoted(std::string_view text, size_t max) {
  if (text.size() <= max) return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, max)) + "...\" (" + std::to_string(text.size()) +
         " characters)";
}

namespace {
// Every byte up to space counts as blank, including tab and CR. The unsigned cast keeps bytes from
// 128 upwards out of this set.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::vector<std::string> SplitDataLine(std::string_view line) {
  std::vector<std::string> fields;
  size_t i = 0;
  const size_t n = line.size();
  auto skipBlanks = [&] {
    while (i < n && IsBlank(line[i])) ++i;
  };
  skipBlanks();
  while (i < n) {
    std::string field;
    if (line[i] == '"') {
      ++i;
      // A quote that is never closed takes the rest of the line into the field.
      while (i < n) {
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            field.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field.push_back(line[i++]);
      }
      // Text glued to a closing quote belongs to the same field.
      while (i < n && line[i] != ',' && !IsBlank(line[i])) field.push_back(line[i++]);
    } else {
      while (i < n && line[i] != ',' && !IsBlank(line[i])) field.push_back(line[i++]);
    }
    fields.push_back(std::move(field));
    skipBlanks();
    if (i < n && line[i] == ',') {
      ++i;
      skipBlanks();
      if (i >= n) fields.emplace_back();  // "a," ends with an empty field
    }
  }
  return fields;
}

bool FieldsToNumbers(const std::vector<std::string>& fields, std::span<double> out) {
  // Fields beyond out.size() are ignored.
  if (fields.size() < out.size()) return false;
  for (size_t k = 0; k < out.size(); ++k) {
    const auto v = ParseDouble(fields[k]);
    if (!v) return false;
    out[k] = *v;
  }
  return true;
}

}  // namespace tavro
