// The per-layer soil property files and the plant file travel with a case: reading a case
// loads them, saving writes them, and change detection compares their texts. The case
// file code reaches them only through this interface, which the materials code fills in.
#pragma once

#include <string>

namespace tavro {

struct Case;
class Host;

class MaterialFiles {
 public:
  virtual ~MaterialFiles() = default;

  // Loads layer `layer` (1..NumLayer) from the soil file named by c.SoilName[layer].
  // Throws FileError (naming the soil and where it was looked for) when it fails; a failed
  // load leaves the layer as it was.
  virtual void LoadSoil(int layer, const Case& c, Host& host) = 0;
  // Writes layer `layer`'s soil file (atomically). Throws FileError; LibraryCopyError when
  // only the library copy was not written after the copy beside the case was: it failed, or
  // it holds other content and `host` did not confirm replacing it.
  virtual void SaveSoil(int layer, const Case& c, Host& host) = 0;
  // The text SaveSoil would write, for change detection.
  virtual std::string SoilText(int layer, const Case& c) = 0;

  // The plant file named by c.PlantName: its values go into the case.
  virtual void LoadPlant(Case& c, Host& host) = 0;
  virtual void SavePlant(const Case& c, Host& host) = 0;  // as SaveSoil
  virtual std::string PlantText(const Case& c) = 0;
};

// Until the soil and plant files are wired in: loads nothing, writes nothing.
class NoMaterialFiles : public MaterialFiles {
 public:
  void LoadSoil(int, const Case&, Host&) override {}
  void SaveSoil(int, const Case&, Host&) override {}
  std::string SoilText(int, const Case&) override { return {}; }
  void LoadPlant(Case&, Host&) override {}
  void SavePlant(const Case&, Host&) override {}
  std::string PlantText(const Case&) override { return {}; }
};

}  // namespace tavro
