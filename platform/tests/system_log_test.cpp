/*
 * Pins down the text the system log produces and where it goes. The first test checks the
 * formatter alone: category, eight-digit hexadecimal event number, message. The second sends
 * events through the reporting call while stderr is captured, once with the echo on and once with
 * it off.
 */
#include "platform/system_log.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemLogTest, OneEventIsOneLine) {
    EXPECT_EQ(platform::FormatSystemLogMessage("Startup and Shutdown", 0x40020100u,
                                               "The Korvane Server was started successfully."),
              "Startup and Shutdown: event 0x40020100: The Korvane Server was started "
              "successfully.");
    // CR LF collapses to one space, as do a lone LF, CR or tab, while "%s" comes through
    // literally.
    EXPECT_EQ(platform::FormatSystemLogMessage("Server Operation", 0x80020110u,
                                               "configured\r\nSMTP server\nand\rmore\t%s"),
              "Server Operation: event 0x80020110: configured SMTP server and more %s");
}

TEST(SystemLogTest, EntriesCarryTheIdentAndCanBeEchoed) {
    platform::SetSystemLogEcho(true);
    testing::internal::CaptureStderr();
    platform::ReportSystemLogEvent(true, "Startup and Shutdown", 0xC0020104u,
                                   "The Korvane Server was unable to create a client TCP/IP "
                                   "socket. %n%n");
    std::string echoed = testing::internal::GetCapturedStderr();
    platform::SetSystemLogEcho(false);
    // The message spells the name with a space, so a match without one has to come from the
    // entry's ident.
    EXPECT_NE(echoed.find("KorvaneServer"), std::string::npos) << echoed;
    EXPECT_NE(echoed.find("Startup and Shutdown: event 0xC0020104: The Korvane Server was unable "
                          "to create a client TCP/IP socket. %n%n"),
              std::string::npos)
        << echoed;

    // With the echo off again, the same call must leave stderr empty.
    testing::internal::CaptureStderr();
    platform::ReportSystemLogEvent(false, "Startup and Shutdown", 0x40020101u, "stopped");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
