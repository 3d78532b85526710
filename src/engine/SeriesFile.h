// The (time, value) series files of a case, read the one way the run and the checks share.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace tavro {

// Reads (time, value) rows of `lines` (the lines of `file`) into t[first..] and v[first..]
// and returns the last index filled. Lines whose first two fields do not convert are
// skipped. With `stopOnDecrease`, reading ends at the first row whose time is smaller than
// the previous one. Throws FileError naming the file (and line) when the rows do not fit
// into t and v or there are none.
int ReadSeriesRows(const std::string& file, const std::vector<std::string>& lines,
                   std::span<double> t, std::span<double> v, int first, bool stopOnDecrease);

}  // namespace tavro
