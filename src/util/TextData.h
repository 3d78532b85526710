// Reading text data files: whole files as lines, and data lines split into fields.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavro {

// More lines than any data file holds (6,001 rows of a series, decades of hourly weather);
// each line costs a string, so the count bounds the memory of a file of empty lines.
inline constexpr size_t MaxTextFileLines = size_t{1} << 20;

// All lines of a text file; "\r\n", "\n" and a lone "\r" each end a line, a final line end
// adds no empty line. Throws FileError naming the file when it cannot be read (see
// ReadTextFile) or has more than MaxTextFileLines lines.
std::vector<std::string> ReadLines(const std::filesystem::path& file);

// `text` in double quotes for a message, cut after `max` characters: a bad token of a
// damaged file may be megabytes long.
std::string Quoted(std::string_view text, size_t max = 80);

// Splits like a comma-separated list: fields separated by commas and/or blanks (tabs
// count as blanks); a field may be enclosed in double quotes, which may hold separators
// and "" for a quote. Consecutive blanks separate once; ",," gives an empty field.
std::vector<std::string> SplitDataLine(std::string_view line);

// Converts the first out.size() fields to numbers. False when a field is missing or
// does not convert: such lines (titles, headers, empty lines) are skipped by readers.
bool FieldsToNumbers(const std::vector<std::string>& fields, std::span<double> out);

}  // namespace tavro
