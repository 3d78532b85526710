// Wizard dialogs 5, 6 and 7: the small parameter groups of each soil layer, one layer at a
// time — solute transport (dispersivity and tortuosity), heat (thermal conductivity, and
// the albedo of the surface, which belongs to layer 1) and the vapour enhancement factor.
#pragma once

#include <vector>

#include "dialogs/SoilParams.h"

class QGroupBox;
class QPushButton;

namespace tavro {

class TSTparams : public TSoilParamsDialog {
  Q_OBJECT
 public:
  TSTparams(DialogContext& ctx, QWidget* parent = nullptr);
  // 1: Back and Next hidden and Execute captioned "&OK".
  void SetShowMode(int mode);
  int ShowMode = 0;

 protected:
  bool readBoxes() override;
  void showLayer() override;

 private:
  QLineEdit* Edit[6] = {};
  std::vector<Bind> binds_;
};

class TTHCparams : public TSoilParamsDialog {
  Q_OBJECT
 public:
  TTHCparams(DialogContext& ctx, QWidget* parent = nullptr);
  void ShowThermalFigure();
  void ShowAlbedoFigure();

 protected:
  bool readBoxes() override;
  void showLayer() override;

 private:
  QLineEdit* Edit[11] = {};
  QGroupBox* GroupBox2 = nullptr;  // albedo: layer 1 only
  TEquationView *thermal_ = nullptr, *albedo_ = nullptr;
  std::vector<Bind> binds_, albedoBinds_;
};

class TEnFactor : public TSoilParamsDialog {
  Q_OBJECT
 public:
  TEnFactor(DialogContext& ctx, QWidget* parent = nullptr);
  void ShowFigure();

 protected:
  bool readBoxes() override;
  void showLayer() override;

 private:
  QLineEdit* Edit[6] = {};
  std::vector<Bind> binds_;
};

}  // namespace tavro
