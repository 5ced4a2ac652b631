/*
 * Checks how the administrator program starts without a display, through the shared start fixture.
 */
#include <gtest/gtest.h>

#include "testing/desktop_program_start.h"

namespace {

using KorvaneAdministratorStartTest = DesktopProgramStartTest;

TEST_F(KorvaneAdministratorStartTest, WrongOptionsAndNoDisplayAreToldNotAborted) {
    ExpectStartsWithoutDisplay(KORVANE_ADMINISTRATOR_BINARY);
}

}  // namespace
