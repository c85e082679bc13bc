// Int 2Fh: the chain of resident handlers, newest first, with registers untouched when no
// handler answers.
#include "pc/emu/multiplex.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/pc.h"

namespace emu {
namespace {

pc::Regs Sample() {
  pc::Regs regs;
  regs.ax = 0x5654;
  regs.bx = 0x5472;
  regs.cx = 0x6163;
  regs.dx = 0x1111;
  regs.si = 0x2222;
  regs.di = 0x0000;
  regs.es = 0x0000;
  return regs;
}

void ExpectSame(const pc::Regs& a, const pc::Regs& b) {
  EXPECT_EQ(a.ax, b.ax);
  EXPECT_EQ(a.bx, b.bx);
  EXPECT_EQ(a.cx, b.cx);
  EXPECT_EQ(a.dx, b.dx);
  EXPECT_EQ(a.si, b.si);
  EXPECT_EQ(a.di, b.di);
  EXPECT_EQ(a.es, b.es);
}

TEST(Multiplex, GivenNoHandlers_WhenCalled_ThenTheRegistersAreUnchanged) {
  Multiplex multiplex;
  pc::Regs regs = Sample();
  multiplex.Call(regs);
  ExpectSame(regs, Sample());
}

TEST(Multiplex, GivenTwoHandlersThatBothAnswer_ThenTheNewestAnswersAndTheOlderIsNotAsked) {
  Multiplex multiplex;
  std::vector<int> asked;
  multiplex.Install([&](pc::Regs& regs) {
    asked.push_back(1);
    regs.ax = 0x1111;
    return true;
  });
  multiplex.Install([&](pc::Regs& regs) {
    asked.push_back(2);
    regs.ax = 0x2222;
    return true;
  });
  pc::Regs regs = Sample();
  multiplex.Call(regs);
  EXPECT_EQ(regs.ax, 0x2222);
  EXPECT_EQ(asked, (std::vector<int>{2}));
}

TEST(Multiplex, GivenANewerHandlerThatPasses_ThenTheOlderAnswersWithTheCallersRegisters) {
  Multiplex multiplex;
  pc::Regs seen_by_older;
  multiplex.Install([&](pc::Regs& regs) {
    seen_by_older = regs;
    if (regs.ax != 0x5654) return false;
    regs.ax = 0x0000;
    regs.bx = 0x3F17;
    regs.cx = 0x1343;
    return true;
  });
  multiplex.Install([](pc::Regs& regs) {
    regs.ax = 0xDEAD;  // scribbles, then passes the call down
    regs.es = 0xBEEF;
    return false;
  });
  pc::Regs regs = Sample();
  multiplex.Call(regs);
  ExpectSame(seen_by_older, Sample());
  EXPECT_EQ(regs.ax, 0x0000);
  EXPECT_EQ(regs.bx, 0x3F17);
  EXPECT_EQ(regs.cx, 0x1343);
  EXPECT_EQ(regs.es, 0x0000);
}

TEST(Multiplex, GivenHandlersThatAllPass_ThenEveryOneIsAskedNewestFirstAndNothingChanges) {
  Multiplex multiplex;
  std::vector<int> asked;
  for (int id = 1; id <= 3; ++id) {
    multiplex.Install([&asked, id](pc::Regs& regs) {
      asked.push_back(id);
      regs.ax = static_cast<uint16_t>(id);
      return false;
    });
  }
  pc::Regs regs = Sample();
  multiplex.Call(regs);
  EXPECT_EQ(asked, (std::vector<int>{3, 2, 1}));
  ExpectSame(regs, Sample());
}

TEST(Multiplex, GivenAnEmptyHandler_WhenInstalled_ThenTheChainIsAsBefore) {
  Multiplex multiplex;
  multiplex.Install(nullptr);
  pc::Regs regs = Sample();
  multiplex.Call(regs);
  ExpectSame(regs, Sample());
}

TEST(Multiplex, GivenAHandlerThatInstallsAnotherWhileAnswering_ThenTheNewOneAnswersNextTime) {
  Multiplex multiplex;
  multiplex.Install([&](pc::Regs& regs) {
    regs.ax = 1;
    multiplex.Install([](pc::Regs& inner) {
      inner.ax = 2;
      return true;
    });
    return true;
  });
  pc::Regs regs = Sample();
  multiplex.Call(regs);
  EXPECT_EQ(regs.ax, 1);
  multiplex.Call(regs);
  EXPECT_EQ(regs.ax, 2);
}

}  // namespace
}  // namespace emu
