// Feeds arbitrary bytes to the case reader: it may refuse a file, never crash or read
// past an array.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "case/CaseFile.h"
#include "case/MaterialFiles.h"
#include "core/Host.h"
#include "util/FileIO.h"

namespace {

std::string CaseFileName() {
  return "/tmp/tavro_fuzz_" + std::to_string(::getpid()) + ".in";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = CaseFileName();
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  auto c = std::make_unique<tavro::Case>();
  c->ExeDir = "/opt/tavro";
  c->BaseDir = "/tmp";
  c->SetDefaultValues();
  tavro::SilentHost host;
  tavro::NoMaterialFiles materials;
  try {
    tavro::LoadInformations(*c, file, host, materials);
    // Whatever was read must write back out.
    (void)tavro::CaseFileText(*c);
  } catch (const tavro::FileError&) {
  }
  return 0;
}
