// Reading text data files: whole files as lines, and data lines split into fields.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavro {

// All lines of a text file; "\r\n" and "\n" both end a line, a final line end adds no
// empty line. Throws FileError naming the file when it cannot be read.
std::vector<std::string> ReadLines(const std::filesystem::path& file);

// Splits like a comma-separated list: fields separated by commas and/or blanks (tabs
// count as blanks); a field may be enclosed in double quotes, which may hold separators
// and "" for a quote. Consecutive blanks separate once; ",," gives an empty field.
std::vector<std::string> SplitDataLine(std::string_view line);

// Converts the first out.size() fields to numbers. False when a field is missing or
// does not convert: such lines (titles, headers, empty lines) are skipped by readers.
bool FieldsToNumbers(const std::vector<std::string>& fields, std::span<double> out);

}  // namespace tavro
