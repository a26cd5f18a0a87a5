/*
 * Checks that qel::Comp unpacks gzip and zlib input up to a byte bound, and that a failure leaves
 * no output file behind. One parameterized test runs a table of good, damaged and oversized
 * inputs. A separate test covers an input file that does not exist.
 */
#include "qelhistdata/comp.h"

#include <gtest/gtest.h>

#include "hist_test_support.h"

namespace {
using namespace histtest;

// The input is a function, so its bytes are built when the test runs and not while the table is
// set up. For a failing case `expected` is not looked at.
struct CompCase {
  const char* name;
  std::function<std::string()> input;
  std::uint64_t bound;
  bool succeeds;
  std::string expected;
};

std::string Bars() { return "20240102,100,120,90,110,5000\n20240103,110,130,100,125,7000\n"; }

class CompTest : public ::testing::TestWithParam<CompCase> {};

TEST_P(CompTest, UnpacksOrLeavesNoOutput) {
  const CompCase& c = GetParam();
  fs::path folder = ScratchFolder(std::string("comp-") + c.name);
  WriteAll(folder / "in.gz", c.input());
  // An output from an earlier run is planted first: success must replace it, and failure must
  // remove it.
  WriteAll(folder / "out", "old");
  int result = qel::Comp((folder / "in.gz").string(), (folder / "out").string(), c.bound);
  EXPECT_EQ(result != 0, c.succeeds);
  if (c.succeeds) {
    EXPECT_EQ(ReadAll(folder / "out"), c.expected);
  } else {
    EXPECT_FALSE(fs::exists(folder / "out"));
  }
}

// compressBound gives the worst case size; compress then writes the real length into `size`, and
// the string is cut to it.
std::string Zlib(const std::string& plain) {
  uLongf size = compressBound(plain.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()), plain.size());
  out.resize(size);
  return out;
}

std::string Large() {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += std::to_string(20000101 + i) + ",1,2,1,2," + std::to_string(i * 7) + "\n";
  return text;
}

// Bars() is 59 bytes long, so a bound of 59 passes and 58 fails. "noTrailer" loses the last 4
// bytes of the gzip trailer while the deflate data stays complete, and must still fail. "bomb"
// unpacks to 4 MiB against a bound of 1 MiB. "members" expects two joined gzip members to unpack
// as one text.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CompTest,
    ::testing::Values(
        CompCase{"gzip", [] { return Gzip(Bars()); }, qel::kHistoryFileBound, true, Bars()},
        CompCase{"zlib", [] { return Zlib(Bars()); }, qel::kHistoryFileBound, true, Bars()},
        CompCase{"members", [] { return Gzip("ab") + Gzip("cd"); }, qel::kHistoryFileBound, true, "abcd"},
        CompCase{"large", [] { return Gzip(Large()); }, qel::kHistoryFileBound, true, Large()},
        CompCase{"atBound", [] { return Gzip(Bars()); }, Bars().size(), true, Bars()},
        CompCase{"empty", [] { return std::string(); }, qel::kHistoryFileBound, false, ""},
        CompCase{"truncated", [] { std::string z = Gzip(Large()); return z.substr(0, z.size() / 2); },
                 qel::kHistoryFileBound, false, ""},
        CompCase{"noTrailer", [] { std::string z = Gzip(Bars()); return z.substr(0, z.size() - 4); },
                 qel::kHistoryFileBound, false, ""},
        CompCase{"corrupt", [] { std::string z = Gzip(Large()); z[z.size() / 2] ^= 0x5A; z[z.size() / 2 + 1] ^= 0x33; return z; },
                 qel::kHistoryFileBound, false, ""},
        CompCase{"plainText", [] { return Bars(); }, qel::kHistoryFileBound, false, ""},
        CompCase{"trailingGarbage", [] { return Gzip(Bars()) + "garbage"; }, qel::kHistoryFileBound, false, ""},
        CompCase{"bomb", [] { return Gzip(std::string(4 << 20, '0')); }, 1 << 20, false, ""},
        CompCase{"overBound", [] { return Gzip(Bars()); }, Bars().size() - 1, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The bound is left to its default here, and the output must not even be created.
TEST(Comp, MissingInputFails) {
  fs::path folder = ScratchFolder("comp-missing");
  EXPECT_EQ(qel::Comp((folder / "none.gz").string(), (folder / "out").string()), 0);
  EXPECT_FALSE(fs::exists(folder / "out"));
}

}  // namespace
