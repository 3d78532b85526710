// Results read back after a run: record files within their bounds, rates that never
// divide by a zero interval, and ring averages that refuse borders out of order.
#include <gtest/gtest.h>

#include <algorithm>

#include "../materials/TempFolder.h"
#include "engine/Replay.h"
#include "util/FileIO.h"

namespace fs = std::filesystem;
using tavro::test::TempFolder;
using tavro::test::WriteAll;

namespace {

const char* const Record =
    "00000012.0000, 0.500, 24, 0.000100, 0.000000, 0.000000, 0.000, 0.120, 0.050, 1.500, 0.80\n"
    "z(cm), VWC, psi(cm), T(C), c(mg/cm3), VWC*c(mg/cm3), ql(mm/d), qv(mm/d), -Swp, -Swr\n"
    " 0.50, 0.3100,   -120.0, 20.0,  0.00,   0.00,   1.20,  0.1, 0.864, 0\n"
    " 1.50, 0.3000,   -130.0, 19.5,  0.00,   0.00,   1.10,  0.0, 0, 0\n"
    "12.50, 0.2500,   -200.0, 19.0,  0.00,   0.00,  -0.50,  0.0\n";

}  // namespace

TEST(Replay, RecordFileReadsHeaderAndNodes) {
  TempFolder dir;
  WriteAll(dir.path() / "r.csv", Record);
  const tavro::RecordFrame f = tavro::ReadRecordFile(dir.path() / "r.csv", 3600, 801);
  EXPECT_DOUBLE_EQ(f.Time_, 12);
  EXPECT_EQ(f.NAvDT, 24);
  EXPECT_DOUBLE_EQ(f.CumInfilt, 1.5);
  EXPECT_DOUBLE_EQ(f.TrRatio, 0.8);
  ASSERT_EQ(f.N(), 3);
  EXPECT_DOUBLE_EQ(f.Zc[3], 12.5);
  EXPECT_DOUBLE_EQ(f.P[2], -130);
  EXPECT_DOUBLE_EQ(f.QL[3], -0.5);
  EXPECT_DOUBLE_EQ(f.SWP[1], -0.864 * 3600 / 864000);  // back to cm per hour
  EXPECT_DOUBLE_EQ(f.SWP[3], 0);                       // an older file without sinks
}

TEST(Replay, RecordFilesBeyondTheirBoundsAreRefused) {
  TempFolder dir;
  WriteAll(dir.path() / "r.csv", Record);
  EXPECT_THROW(tavro::ReadRecordFile(dir.path() / "r.csv", 3600, 2), tavro::FileError);
  WriteAll(dir.path() / "head.csv", std::string(Record).substr(0, std::string(Record).find('\n') + 1));
  EXPECT_THROW(tavro::ReadRecordFile(dir.path() / "head.csv", 3600, 801), tavro::FileError);
  WriteAll(dir.path() / "text.csv", "no record\n1, 2, 3, 4, 5, 6, 7, 8\n");
  EXPECT_THROW(tavro::ReadRecordFile(dir.path() / "text.csv", 3600, 801), tavro::FileError);
}

TEST(Replay, RatesOfEveryIntervalWithoutDividingByZero) {
  TempFolder dir;
  std::string flux = ">>>, Cumulative Evaporation and Outflow ,<<<\nheader\n";
  // 600 records of 1 h: 0.01 cm of evaporation and drainage per hour (2.4 mm/d), and one
  // record repeated, which has no interval.
  for (int k = 1; k <= 600; ++k) {
    const int t = k <= 300 ? k : k - 1;
    flux += std::to_string(t) + ", " + std::to_string(0.01 * t) + ", 0, " +
            std::to_string(-0.01 * t) + ", 0, 0, 0\n";
  }
  WriteAll(dir.path() / "c_flux.csv", flux);
  const tavro::RateSeries r = tavro::ConvertToRate(dir.path() / "c_flux.csv", 3600, 6000);
  ASSERT_EQ(r.count(), 600);
  EXPECT_NEAR(r.Evap[1], 2.4, 1e-9);
  EXPECT_NEAR(r.QL_bot[600], 2.4, 1e-9);
  EXPECT_FALSE(r.defined[301]);
  EXPECT_EQ(r.Evap[301], 0);
  const std::string text = tavro::RatesFileText(r);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 599);
  EXPECT_EQ(text.find("nan"), std::string::npos);
  EXPECT_EQ(text.find("inf"), std::string::npos);
  EXPECT_NE(text.find("\n      0.500,   2.40,     2.40, "), std::string::npos) << text;
  EXPECT_EQ(tavro::ConvertToRate(dir.path() / "missing_flux.csv", 3600, 6000).count(), 0);
}

TEST(Replay, BorderDepthsMustDeepen) {
  struct Row {
    const char* text;
    bool ok;
    const char* where;
  };
  const Row rows[] = {
      {"10\n25\n40\n", true, ""},
      {"10\n25\n\n", true, ""},  // the line after the last border
      {"10\n10\n", false, ":2:"},
      {"0\n", false, ":1:"},
      {"20\nx\n15\n", false, ":3:"},
      {"\n", false, "no border"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    TempFolder dir;
    WriteAll(dir.path() / "BorderDepths.txt", row.text);
    if (row.ok) {
      EXPECT_NO_THROW(tavro::ReadBorderDepths(dir.path() / "BorderDepths.txt"));
      continue;
    }
    try {
      tavro::ReadBorderDepths(dir.path() / "BorderDepths.txt");
      ADD_FAILURE() << "accepted";
    } catch (const tavro::FileError& e) {
      EXPECT_NE(std::string(e.what()).find(row.where), std::string::npos) << e.what();
    }
  }
}

// A water content linear in depth averages to its value at the middle of each ring.
TEST(Replay, SlicedProfileOfALinearProfile) {
  double Z[11], W[11];
  for (int i = 0; i <= 10; ++i) {
    Z[i] = 10.0 * i;
    W[i] = 0.1 + 0.002 * Z[i];
  }
  EXPECT_EQ(tavro::SlicedProfileText({10, 50, 120}, Z, W, 10),
            "10.00  0.110\n50.00  0.160\n120.00  0.270\n");
}
