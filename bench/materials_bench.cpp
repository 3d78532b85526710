// Cost of the soil functions the solver calls for every node in every iteration.
// Run: materials_bench (add --benchmark_time_unit=us for Pressure_Head).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "materials/Soil.h"

namespace {

using tavro::TSoil;

// Layer 1: loam as retention model 2 (s = 1) with van Genuchten-Mualem conductivity;
// layer 2: a model-1 loam with modified Campbell conductivity.
TSoil MakeSoil() {
  TSoil s;
  s.RF[1] = 2;
  s.Tref[1] = 293.2;
  s.Wsat[1] = 0.43;
  s.Wr[1] = 0.078;
  // Both the positive and the negated index of layer 1 get the same shape parameters; the negated
  // one gets twice the Alpha, 0.072 against 0.036.
  for (int b : {1, -1}) {
    s.Sp[b] = 1;
    s.Alpha1[b] = b > 0 ? 0.036 : 0.072;
    s.Np1[b] = 1.56;
    // Mp1 = 1 - 1/1.56 ≈ 0.359, the Mualem relation to Np1, and Bk[1] below repeats it.
    s.Mp1[b] = 1 - 1 / 1.56;
  }
  s.KF[1] = 3;
  s.Ksat[1] = 0.000289;
  s.Ak[1] = 0.5;
  s.Bk[1] = 1 - 1 / 1.56;

  s.RF[2] = 1;
  s.Tref[2] = 293.2;
  s.Wsat[2] = 0.43;
  s.Zeta[2] = 0.126;
  s.LLambda[2] = 1e7;
  // MakeSoil fills fields directly, so the logarithm must be kept equal to log(LLambda) by hand,
  // about 16.118.
  s.LogOfLLambda[2] = std::log(1e7);
  for (int b : {2, -2}) {
    s.Alpha[b] = b > 0 ? 0.02795 : 0.0559;
    s.Np[b] = 1.495;
    s.Mp[b] = 0.509;
  }
  s.KF[2] = 1;
  s.Ksat[2] = 0.0002889;
  s.Ak[2] = 288.9;
  s.Bk[2] = -113.3;
  s.Ck[2] = 21.61;
  return s;
}

// Heads spread over the solver's range, -2 cm to -10^6 cm, and temperatures near Tref.
struct Nodes {
  std::vector<double> h, T, w;
  explicit Nodes(TSoil& s, int j) {
    for (int i = 0; i < 1024; ++i) {
      // Geometric spacing: i = 0 gives -2 cm and i = 1023 gives -2·5e5 = -1e6 cm, so each decade
      // of suction gets about 180 nodes.
      h.push_back(-2 * std::pow(5e5, i / 1023.0));
      // Seven temperatures repeat from 288.2 K to 298.2 K in steps of 10/6; i % 7 = 3 gives 293.2
      // K, which equals Tref.
      T.push_back(288.2 + 10.0 * (i % 7) / 6);
      // The contents come from the heads themselves, so the conductivity and pressure head
      // benchmarks run on states that belong to this soil.
      w.push_back(s.Water_Content(h.back(), T.back(), s.Wsat[j], s.Zeta[j], s.Wr[j], j, true));
    }
  }
};

void BM_Water_Content(benchmark::State& state) {
  const int j = static_cast<int>(state.range(0));
  TSoil s = MakeSoil();
  // The second argument turns s.Segments on (1) or off (0) for the whole run.
  s.Segments = state.range(1) != 0;
  Nodes n(s, j);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        s.Water_Content(n.h[i], n.T[i], s.Wsat[j], s.Zeta[j], s.Wr[j], j, (i & 1) != 0));
    // The mask wraps i at 1024 only because 1024 is a power of two and equals the node count in
    // Nodes; change both together.
    i = (i + 1) & 1023;
  }
}
// ArgsProduct gives four runs: layers 1 and 2, each with tables on and off.
BENCHMARK(BM_Water_Content)->ArgNames({"layer", "tables"})->ArgsProduct({{1, 2}, {1, 0}});

void BM_Water_Capacity(benchmark::State& state) {
  const int j = static_cast<int>(state.range(0));
  TSoil s = MakeSoil();
  Nodes n(s, j);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        s.Water_Capacity(n.h[i], n.T[i], s.Wsat[j], s.Zeta[j], s.Wr[j], j, (i & 1) != 0));
    i = (i + 1) & 1023;
  }
}
BENCHMARK(BM_Water_Capacity)->ArgName("layer")->Arg(1)->Arg(2);

void BM_HydraulicConductivity(benchmark::State& state) {
  const int j = static_cast<int>(state.range(0));
  TSoil s = MakeSoil();
  Nodes n(s, j);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.HydraulicConductivity(n.w[i], n.T[i], j));
    i = (i + 1) & 1023;
  }
}
BENCHMARK(BM_HydraulicConductivity)->ArgName("layer")->Arg(1)->Arg(2);

void BM_Pressure_Head(benchmark::State& state) {
  const int j = static_cast<int>(state.range(0));
  TSoil s = MakeSoil();
  Nodes n(s, j);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        s.Pressure_Head(n.w[i], n.T[i], s.Wsat[j], s.Zeta[j], s.Wr[j], j, true));
    i = (i + 1) & 1023;
  }
}
// Pressure_Head is reported in microseconds, whereas the other benchmarks use the library's
// default unit.
BENCHMARK(BM_Pressure_Head)->ArgName("layer")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
