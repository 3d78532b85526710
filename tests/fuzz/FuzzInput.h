// Writes a fuzz input to a file of this process, as the readers read files by name.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace tavro::fuzz {

inline bool WriteInput(const std::string& file, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

inline std::string TempName(const std::string& stem) {
  return "/tmp/tavro_fuzz_" + std::to_string(::getpid()) + "_" + stem;
}

}  // namespace tavro::fuzz
