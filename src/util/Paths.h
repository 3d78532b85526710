// File names kept relative to a case folder, and the small path helpers of the program.
#pragma once

#include <string>
#include <string_view>

namespace tavro {

// Name of `file` relative to the folder `base`, with "../" steps where needed.
// Components are compared whole ("/x/case_data" is not inside "/x/case"). Names with a
// drive (holding ":") compare without regard to case; names on another drive, and the
// folder itself, stay as they are. An empty name gives "".
std::string GetRelativeDirectory(std::string_view base, std::string_view file);

// Full name of `rel` taken relative to `base`. Leading "../" steps climb from `base`
// (never above its root). An absolute name ("/..." or one with a drive) stays as it is.
std::string GetAbsoluteDirectory(std::string_view base, std::string_view rel);

// Folder of a file name without trailing "/" ("" when there is none).
std::string ExtractFileDir(std::string_view name);
// File part of a name (after the last "/").
std::string ExtractFileName(std::string_view name);
// Extension including the dot ("" when there is none).
std::string ExtractFileExt(std::string_view name);

// True for a name that stays in its folder: no separator, not "." or "..".
bool IsPlainFileName(std::string_view name);

// Case-sensitive "contains" helper used by key lookups and name rules.
bool Contains(std::string_view s, std::string_view part);

}  // namespace tavro
