/*
 * Checks the result line and the time-stamped console line the program prints for a command. The
 * fixture registers the texts first, so that a reason has its wording when a line is formatted. A
 * result number becomes a reason through one of two mappings, and the reason goes with the
 * command's name into the formatter. The stamp test changes the time zone of the whole process and
 * puts it back at its end.
 */
#include "cli/console_report.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include "foundation/time/file_time.h"

namespace {

class ConsoleReportTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterCommandLineTexts(); }
};

TEST_F(ConsoleReportTest, ReasonsOfEveryResult) {
    struct Case {
        bool creation;
        int32_t result;
        const char* line;
    } cases[] = {
        {true, 1, "additem << Failed (Invalid Parameter) >>"},
        {true, 2, "additem << Failed (Unknown Command) >>"},
        {true, 3, "additem << Failed (General Error) >>"},
        {false, 1, "additem << Failed (Error Parameter 1) >>"},
        {false, 2, "additem << Failed (Error Parameter 2) >>"},
        {false, 3, "additem << Failed (Error Parameter 3) >>"},
        {false, 4, "additem << Failed (Error Parameter 4) >>"},
        {false, 5, "additem << Failed (Error Parameter 5) >>"},
        {false, 6, "additem << Failed (Error Parameter 6) >>"},
        {false, 7, "additem << Failed (Error Parameter 7) >>"},
        {false, 8, "additem << Failed (Error Parameter 8) >>"},
        {false, 9, "additem << Failed (Error Parameter 9) >>"},
        {false, 10, "additem << Failed (Error Parameter 10) >>"},
        {false, 11, "additem << Failed (Command Processing Failed) >>"},
        {false, 12, "additem << Failed (General Error) >>"},
        {false, 13, "additem << Failed (Password File Readable By Others) >>"},
        {false, 14, "additem << Failed (Password File Not Readable) >>"},
        {false, 99, "additem << Failed (General Error) >>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The same number reads differently by stage: 1 is an invalid parameter at creation but
        // names parameter 1 at execution, so the flag has to pick the mapping.
        int32_t reason =
            c.creation ? ReasonForCreationResult(c.result) : ReasonForExecutionResult(c.result);
        CBrixString line = FormatCommandResultLine("additem", reason);
        EXPECT_STREQ(line.GetAnsi(), c.line);
    }
    CBrixString success = FormatCommandResultLine("login", 0);
    EXPECT_STREQ(success.GetAnsi(), "login completed successfully");
    // A percent sign in the command's name must come out as typed, so the name may not act as a
    // format.
    CBrixString percent = FormatCommandResultLine("a%sb", kTextNotLoggedIn);
    EXPECT_STREQ(percent.GetAnsi(), "a%sb << Failed (Not Logged In) >>");
}

TEST_F(ConsoleReportTest, LineCarriesLocalTwelveHourStamp) {
    const char* old = getenv("TZ");
    // Copied before setenv, which may overwrite the string getenv returned.
    std::string saved = old == nullptr ? "" : old;
    setenv("TZ", "UTC", 1);
    tzset();
    // 2025-03-07 14:05:09 UTC as 100 ns units since 1601.
    const int64_t t = (1741356309LL + 11644473600LL) * 10000000LL;
    EXPECT_EQ(FormatConsoleLine(t, "login completed successfully"),
              "[03/07/2025 02:05:09 PM]: login completed successfully\n");
    // Fourteen hours before 14:05:09 is 00:05:09 of the same day, which a twelve-hour clock writes
    // as 12 AM.
    EXPECT_EQ(FormatConsoleLine(t - 14 * 3600LL * 10000000LL, "x"),
              "[03/07/2025 12:05:09 AM]: x\n");
    if (old == nullptr) {
        unsetenv("TZ");
    } else {
        setenv("TZ", saved.c_str(), 1);
    }
    tzset();
}

}  // namespace
