/*
 * Turns SMTP reply codes into result indexes, and result and step indexes into readable text. A
 * result index is a row's position in one table, so the search by reply code and the lookup of a
 * name agree with each other. The formatted text joins a result's name with the step at which it
 * arose, and an index out of range gets a text of its own instead of a table read.
 */
#include "server/mail/smtp_command_result.h"

namespace {

// The row's position, not its code, is the result index. The code -1 marks results that no server
// reply stands for.
struct ResultEntry {
    int32_t code;
    const char* name;
};

// In index order.
constexpr ResultEntry kResults[] = {
    {211, "COMM_SMTP_COMMAND_RESULT_211_SYSTEM_STATUS"},
    {214, "COMM_SMTP_COMMAND_RESULT_214_HELP_MESSAGE"},
    {220, "COMM_SMTP_COMMAND_RESULT_220_SERVICE_READY"},
    {221, "COMM_SMTP_COMMAND_RESULT_221_SERVICE_CLOSING"},
    {235, "COMM_SMTP_COMMAND_RESULT_235_AUTHENTICATION_SUCCESSFUL"},
    {250, "COMM_SMTP_COMMAND_RESULT_250_OK"},
    {251, "COMM_SMTP_COMMAND_RESULT_251_WILL_FORWARD"},
    {334, "COMM_SMTP_COMMAND_RESULT_334_ENTER_AUTHENTICATION"},
    {354, "COMM_SMTP_COMMAND_RESULT_354_START_MAIL_INPUT"},
    {355, "COMM_SMTP_COMMAND_RESULT_355_START_MAIL_INPUT_AT_OFFSET"},
    {421, "COMM_SMTP_COMMAND_RESULT_421_SERVICE_NOT_AVAILABLE"},
    {432, "COMM_SMTP_COMMAND_RESULT_432_PASSWORD_REQUIRED"},
    {450, "COMM_SMTP_COMMAND_RESULT_450_MAILBOX_UNAVAILABLE"},
    {451, "COMM_SMTP_COMMAND_RESULT_451_ABORTED"},
    {452, "COMM_SMTP_COMMAND_RESULT_452_INSUFFICIENT_STORAGE"},
    {454, "COMM_SMTP_COMMAND_RESULT_454_TEMPORARY_AUTHENTICATION_FAILURE"},
    {455, "COMM_SMTP_COMMAND_RESULT_455_RECEIVED_FROM_FAILURE"},
    {500, "COMM_SMTP_COMMAND_RESULT_500_COMMAND_NOT_RECOGNIZED"},
    {501, "COMM_SMTP_COMMAND_RESULT_501_SYNTAX_ERROR_IN_COMMAND"},
    {502, "COMM_SMTP_COMMAND_RESULT_502_COMMAND_NOT_IMPLEMENTED"},
    {503, "COMM_SMTP_COMMAND_RESULT_503_BAD_COMMAND_SEQUENCE"},
    {504, "COMM_SMTP_COMMAND_RESULT_504_COMMAND_PARAMETER_NOT_IMPLEMENTED"},
    {530, "COMM_SMTP_COMMAND_RESULT_530_AUTHENTICATION_REQUIRED"},
    {534, "COMM_SMTP_COMMAND_RESULT_534_AUTHENTICATION_TOO_WEAK"},
    {535, "COMM_SMTP_COMMAND_RESULT_535_AUTHORIZATION_REJECTED"},
    {538, "COMM_SMTP_COMMAND_RESULT_538_ENCRYPTION_REQUIRED"},
    {550, "COMM_SMTP_COMMAND_RESULT_550_MAILBOX_NOT_FOUND"},
    {551, "COMM_SMTP_COMMAND_RESULT_551_USER_NOT_LOCAL"},
    {552, "COMM_SMTP_COMMAND_RESULT_552_EXCEEDED_STORAGE"},
    {553, "COMM_SMTP_COMMAND_RESULT_553_MAILBOX_NAME_NOT_ALLOWED"},
    {554, "COMM_SMTP_COMMAND_RESULT_554_TRANSACTION_FAILED"},
    {555, "COMM_SMTP_COMMAND_RESULT_555_RECIPIENT_ARGUMENT_INCORRECT"},
    {-1, "COMM_SMTP_COMMAND_RESULT_RBL_FAILURE"},
    {-1, "COMM_SMTP_COMMAND_RESULT_ATTACHMENT_PROCESSING_FAILURE"},
    {-1, "COMM_SMTP_COMMAND_RESULT_GENERAL_ERROR"},
};
constexpr int32_t kResultCount = static_cast<int32_t>(sizeof(kResults) / sizeof(kResults[0]));
// Catches a row added or removed without its constant, as the general error must stay last. Two
// swapped rows still pass and would give wrong names.
static_assert(kResultCount == COMM_SMTP_COMMAND_RESULT_GENERAL_ERROR + 1);

// Indexed by step. GetSMTPStepText admits 0 to COMM_SMTP_STEP_END, so a new step needs its text
// here at the same position.
constexpr const char* kStepTexts[] = {
    "Command = SMTP Socket Connection",
    "Command = SMTP Hellow",
    "Command = SMTP Start",
    "Command = SMTP Recipient Specification",
    "Command = SMTP Mail Body Specification",
    "Command = SMTP Attachment Specification",
    "Command = SMTP End",
};

}  // namespace

// Gives the first row with the code: 250 is found at index 5. An unlisted code such as 458 becomes
// index 30, the 554 result, although it is a 4xx reply; whether a failure is permanent must
// therefore be judged by the reply code, as CCommSMTPClient::IsPermanentFailure does.
int32_t MapSMTPReplyCode(int32_t code) {
    for (int32_t i = 0; i < kResultCount; ++i) {
        if (kResults[i].code == code) {
            return i;
        }
    }
    return COMM_SMTP_COMMAND_RESULT_554_TRANSACTION_FAILED;
}

CBrixString GetSMTPCommandResultName(int32_t result) {
    CBrixString text;
    if (result < 0 || result >= kResultCount) {
        text.Format("Unknown Result: %ld", result);
    } else {
        text = kResults[result].name;
    }
    return text;
}

CBrixString GetSMTPStepText(int32_t step) {
    CBrixString text;
    if (step < 0 || step > COMM_SMTP_STEP_END) {
        text.Format("Unknown Command %ld", step);
    } else {
        text = kStepTexts[step];
    }
    return text;
}

// Only 250 OK stands alone. Result 30 at step 2 gives
// "COMM_SMTP_COMMAND_RESULT_554_TRANSACTION_FAILED (Command = SMTP Start)".
CBrixString FormatSMTPCommandResultText(int32_t result, int32_t step) {
    CBrixString text = GetSMTPCommandResultName(result);
    if (result != COMM_SMTP_COMMAND_RESULT_250_OK) {
        text += " (";
        text += GetSMTPStepText(step);
        text += ")";
    }
    return text;
}
