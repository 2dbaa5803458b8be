/*
 * Checks the fatal report text: a header naming the thread and file:line:column, then the message
 * on its own line, then a fixed backtrace note, each ending in a newline.
 */
#include "support/fatal_report.hpp"

#include <gtest/gtest.h>

namespace scribane {
namespace {

TEST(FatalReport, NamesThreadPlaceAndMessage) {
    EXPECT_EQ(fatal_report("main", "src/lib", 58, 10, "Erreur au démarrage de Scribane: no display"),
              "thread 'main' failed at src/lib:58:10:\nErreur au démarrage de Scribane: no display\n"
              "note: run with core dumps enabled (ulimit -c unlimited) to obtain a backtrace\n");
}

}  // namespace
}  // namespace scribane
