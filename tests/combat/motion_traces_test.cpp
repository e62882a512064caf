// Every motion of the three motion tables and every effect kind, traced tick by tick and
// held to the recorded traces in tests/combat/traces/; scripts/record-traces writes them
// again after a deliberate change.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "harness/in_dir.h"
#include "harness/motion_probe.h"
#include "harness/trace_compare.h"

namespace harness {
void PrintTo(const TraceFile& f, std::ostream* os) { *os << f.name; }
}  // namespace harness

namespace {

class MotionTraces : public ::testing::TestWithParam<harness::TraceFile> {};

TEST_P(MotionTraces, RunMatchesTheRecordedTrace) {
  const harness::TraceFile& f = GetParam();
  harness::InDir dir(std::string("motion-traces-") + f.name);
  const std::string expected = harness::ReadTextFile(harness::TracePath(f));
  ASSERT_FALSE(expected.empty()) << "no trace at " << harness::TracePath(f) << " (scripts/record-traces writes it)";
  const std::string actual = harness::TraceOf(f.table);
  const std::string difference = harness::FirstTraceDifference(expected, actual);
  EXPECT_TRUE(difference.empty()) << f.name << ", " << difference
                                  << "\n(after a deliberate change: scripts/record-traces, and say why in the commit)";
}

INSTANTIATE_TEST_SUITE_P(Tables, MotionTraces, ::testing::ValuesIn(harness::TraceFiles()),
                         [](const ::testing::TestParamInfo<harness::TraceFile>& info) {
                           std::string n = info.param.name;
                           return n.substr(0, n.find('.'));
                         });

// The comparison names the entry, the tick and the field, down to the part of a hit or spawn.
TEST(TraceComparison, NamesTheFirstDifference) {
  const std::string base =
      "== char0 motion 3\nstart: motion=3 f=100\n1: f=100.07\n2: f=100.14 hit=AP1,1,22,0.06,4,0 landed=1\n"
      "end: ticks=2 f=1\n== char0 motion 4\n1: f=103.07\n";
  struct Case {
    std::string actual;
    std::string says;
    // clang-format off
  } cases[] = {
      {base, ""},
      {"== char0 motion 3\nstart: motion=3 f=100\n1: f=100.07\n2: f=100.14 hit=AP1,1,23,0.06,4,0 landed=1\n"
       "end: ticks=2 f=1\n== char0 motion 4\n1: f=103.07\n",
       "line 4, entry char0 motion 3, tick 2: field hit power: expected 22, got 23"},
      {"== char0 motion 3\nstart: motion=3 f=100\n1: f=100.07\n2: f=100.14 hit=AP1,1,22,0.06,4,0\n"
       "end: ticks=2 f=1\n== char0 motion 4\n1: f=103.07\n",
       "tick 2: field landed: expected 1, got nothing"},
      {"== char0 motion 3\nstart: motion=3 f=100\n1: f=100.07\n2: f=100.14 hit=AP1,1,22,0.06,4,0 landed=1\n"
       "end: ticks=2 f=1\n== char0 motion 4\n1: f=103.08\n",
       "entry char0 motion 4, tick 1: field f: expected 103.07, got 103.08"},
      {"== char0 motion 3\nstart: motion=3 f=100\n1: f=100.07\n", "line 4, entry char0 motion 3: expected \"2: f=100.14"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string d = harness::FirstTraceDifference(base, c.actual);
    if (c.says.empty()) {
      EXPECT_EQ(d, "");
    } else {
      EXPECT_NE(d.find(c.says), std::string::npos) << d;
    }
  }
}

}  // namespace
